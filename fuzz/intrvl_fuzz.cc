// INTRVL's grouped data file: the bytes become the file, whose interval
// lines are read after its title line as the load does, saved and read
// again, and then loaded by INTRVL itself, whose report runs on whatever
// the load accepted.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "procedures/grouped_data_file.h"
#include "registry.h"
#include "shell/atomic_file_writer.h"
#include "shell/line_reader.h"
#include "shell/main_menu.h"

namespace {

using korvale::IntervalLine;
using korvale::fuzz::Require;

// The lines after the title, or nothing for a file the load refuses.
std::optional<std::vector<IntervalLine>> ReadLines(const std::string& path) {
  try {
    korvale::LineReader file(path);
    std::string title;
    if (!file.ReadLine(title, 255)) return std::nullopt;
    return korvale::ReadIntervalLines(file);
  } catch (const korvale::UnusableGroupedFile&) {
  } catch (const korvale::RunTimeError&) {
  }
  return std::nullopt;
}

// Saves the lines under a title, as INTRVL's save does, and returns the
// file's bytes.
std::string Save(const std::vector<IntervalLine>& lines, const std::string& path) {
  korvale::HostFileSystem disk;
  {
    korvale::AtomicFileWriter file(path, disk);
    file.WriteLine("SAVED AGAIN");
    korvale::WriteIntervalLines(file, lines);
    file.Commit();
  }
  return korvale::fuzz::ReadWholeFile(path);
}

// What the load promises: the end line last, with the marker, and no more
// lines than the list holds; and a list saved and loaded again is saved
// the same way (the first save may round the figures to free format, no
// later one changes them).
void CheckLines(const std::vector<IntervalLine>& lines) {
  Require(!lines.empty() && lines.size() <= korvale::kMaxIntervalLines + 1u,
          "interval lines outside the list's room");
  Require(lines.back() == IntervalLine{korvale::kIntervalEndMarker, 0},
          "the lines do not end with the end line");
  const std::string again = korvale::fuzz::ScratchFolder() + "/AGAIN.DAT";
  const std::string once = Save(lines, again);
  std::optional<std::vector<IntervalLine>> reloaded = ReadLines(again);
  Require(reloaded.has_value(), "a saved grouped data file cannot be loaded");
  Require(reloaded->size() == lines.size(), "a saved file loads another number of lines");
  Require(Save(*reloaded, again) == once, "a file saved twice changes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = korvale::fuzz::WriteInputFile("GROUPED.DAT", data, size);
  if (std::optional<std::vector<IntervalLine>> lines = ReadLines(path)) CheckLines(*lines);
  // Loaded: no to the view question, then the report. Refused: the next
  // answers go back to the disk question and decline it.
  const korvale::fuzz::Ending ending = korvale::fuzz::RunDialogue(
      " Y\n" + path + "\nN\n\nN\nN\n",
      [](korvale::System& sys) { korvale::RunProgram(sys, korvale::Programs(), 8); });
  Require(ending != korvale::fuzz::Ending::kSpaceBarsRanOut, "INTRVL paused without end");
  return 0;
}
