// A table from a spreadsheet (CSV or TSV), as every sample program and
// INTRVL load one: the bytes become the file under both names, read into
// the columns of sets of different capacities, written and read again; the
// set the load dialogue makes of it saved in each of the three forms and
// loaded again; and then loaded by the dialogues of a group program, a
// paired one and INTRVL, whose analyses run on whatever the load accepted.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "procedures/grouped_data_file.h"
#include "registry.h"
#include "samples/sample_entry.h"
#include "samples/sample_file.h"
#include "samples/sample_table.h"
#include "shell/main_menu.h"

namespace {

using korvale::TableColumns;
using korvale::TableShape;
using korvale::fuzz::Require;

TableShape Shape(int columns, int rows, bool paired) {
  TableShape shape;
  shape.max_columns = columns;
  shape.max_rows = rows;
  if (paired) shape.unequal_refusal = "FILE NOT USED: UNEQUAL.";
  return shape;
}

// The shapes of ANOVA1, CORREL, TTESTR and INTRVL.
const TableShape kShapes[] = {Shape(20, 500, false), Shape(10, 250, true),
                              Shape(2, 250, true), korvale::GroupedTableShape()};

// The columns read, or nothing for a table refused.
std::optional<TableColumns> Read(const std::string& path, const TableShape& shape) {
  try {
    return korvale::ReadTable(path, path, shape);
  } catch (const korvale::UnusableTable&) {
  } catch (const korvale::RunTimeError&) {
  }
  return std::nullopt;
}

// What a read promises: columns within the shape, the last one not empty,
// all of one length where they are paired; and the columns written as a
// table of either kind read back exactly under its name (every number in
// its shortest form reads back as the same single).
void CheckColumns(const TableColumns& columns, const TableShape& shape) {
  Require(!columns.empty() && columns.size() <= static_cast<size_t>(shape.max_columns),
          "columns outside the shape");
  Require(!columns.back().empty(), "an empty last column kept");
  for (const std::vector<korvale::Single>& column : columns) {
    Require(column.size() <= static_cast<size_t>(shape.max_rows), "rows outside the shape");
    Require(shape.unequal_refusal.empty() || column.size() == columns.front().size(),
            "paired columns of different lengths");
  }
  for (const char* name : {"AGAIN.CSV", "AGAIN.TSV"}) {
    const std::string again = korvale::fuzz::ScratchFolder() + "/" + name;
    {
      korvale::HostFileSystem disk;
      korvale::AtomicFileWriter file(again, disk);
      std::vector<std::string> names(columns.size(), "SAMPLE");
      korvale::WriteTable(file, korvale::SeparatorOf(name), names, columns);
      file.Commit();
    }
    std::optional<TableColumns> reread = Read(again, shape);
    Require(reread.has_value(), "a written table cannot be read");
    Require(*reread == columns, "a written table reads back other numbers");
  }
}

// The set a program loaded, saved by the save dialogue in each of the
// three forms and loaded again by the load dialogue: the same numbers.
void CheckSavedSet(const korvale::SampleSet& loaded) {
  for (const char* name : {"SAVED.DAT", "SAVED.CSV", "SAVED.TSV"}) {
    const std::string path = korvale::fuzz::ScratchFolder() + "/" + name;
    const bool own = !korvale::IsTableName(name);
    bool saved = false;
    korvale::fuzz::RunDialogue(
        "Y\n" + path + "\n" + (own ? "TITLE\n" : ""),
        [&](korvale::System& sys) {
          sys.samples = loaded;
          korvale::AskSaveData(sys);
        },
        [&](korvale::System& sys) { saved = sys.on_disk_flag; });
    Require(saved, "a loaded set cannot be saved");
    std::optional<korvale::SampleSet> again;
    korvale::fuzz::RunDialogue(
        path + "\n",
        [&](korvale::System& sys) {
          korvale::SetUpSampleSet(sys, loaded.label, loaded.max_samples, loaded.max_cases);
          sys.samples.paired = loaded.paired;
          if (korvale::LoadSampleSet(sys)) again = sys.samples;
        });
    Require(again.has_value(), "a saved set cannot be loaded");
    Require(again->scores == loaded.scores && again->sizes == loaded.sizes &&
                again->count == loaded.count,
            "a saved set loads back as other numbers");
  }
}

// Menu entries and the keys that bring each program to its file name;
// after a load the answers decline what is offered, after a refusal they
// name no file, go back to the disk question and decline it.
struct ProgramRun {
  int entry;
  const char* before;
  const char* after;
};
constexpr ProgramRun kPrograms[] = {
    {11, "\nY\n", "\nN\n\nN\nN\n"},      // ANOVA1
    {15, " 3\nY\n", "\nN\n\nN\nN\n"},    // TTESTR: 3 pairs
    {8, " Y\n", "\nN\n\nN\nN\n"},        // INTRVL
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const char* name : {"DATA.CSV", "DATA.TSV"}) {
    const std::string path = korvale::fuzz::WriteInputFile(name, data, size);
    for (const TableShape& shape : kShapes) {
      if (std::optional<TableColumns> columns = Read(path, shape)) CheckColumns(*columns, shape);
    }
  }
  const std::string path = korvale::fuzz::WriteInputFile("DATA.CSV", data, size);
  std::optional<korvale::SampleSet> loaded;
  korvale::fuzz::RunDialogue(path + "\n", [&](korvale::System& sys) {
    korvale::SetUpSampleSet(sys, "SAMPLE", 20, 500);
    if (korvale::LoadSampleSet(sys)) loaded = sys.samples;
  });
  if (loaded) CheckSavedSet(*loaded);
  for (const ProgramRun& run : kPrograms) {
    const korvale::fuzz::Ending ending = korvale::fuzz::RunDialogue(
        std::string(run.before) + path + run.after,
        [&](korvale::System& sys) { korvale::RunProgram(sys, korvale::Programs(), run.entry); });
    Require(ending != korvale::fuzz::Ending::kSpaceBarsRanOut, "a program paused without end");
  }
  return 0;
}
