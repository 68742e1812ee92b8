#include "shell/documentation.h"

#include <filesystem>
#include <memory>
#include <optional>

#include "shell/format.h"
#include "shell/line_reader.h"
#include "shell/screen_procedures.h"

#ifndef KORVALE_DATA_DIR
#define KORVALE_DATA_DIR "/usr/local/share/korvale"
#endif

namespace korvale {
namespace {

constexpr const char* kFileName = "MANTXT.DOC";
// A documentation line is at most a screen row; a longer one is kept to the
// longest text the system handles anywhere, so no line is ever held whole.
constexpr size_t kLongestLine = 255;

bool IsPageMarker(const std::string& line) { return line.starts_with(".PAGE"); }
bool IsPauseMarker(const std::string& line) { return line.starts_with("*****"); }

// The documentation file opened afresh, or null when no place has it.
std::unique_ptr<LineReader> OpenDocumentation(std::span<const std::string> places) {
  for (const std::string& place : places) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(place, ec)) continue;
    try {
      return std::make_unique<LineReader>(place);
    } catch (const RunTimeError&) {
      // Not readable here: try the next place.
    }
  }
  return nullptr;
}

void PrintTitleLine(System& sys) {
  Console& con = sys.con;
  con.SetColours(kBlack, kWhite);
  PrintCentered(sys, " STATISTICAL PROGRAM DOCUMENTS ", 1);
  con.SetColours(kWhite, kBlack);
}

// Where the file was looked for, then the space bar; the main menu follows.
void ReportMissingFile(System& sys, std::span<const std::string> places) {
  Console& con = sys.con;
  con.LineEnd();
  con.PrintLine("THE DOCUMENTATION FILE MANTXT.DOC CANNOT BE FOUND. IT WAS LOOKED FOR AS:");
  for (const std::string& place : places) con.PrintLine("  " + place);
  WaitSpaceBar(sys);
}

// A message about the document asked for, then the space bar (which clears
// the screen) so that the title and the index come again.
void ReportDocumentTrouble(System& sys, std::string_view message) {
  sys.con.LineEnd();
  sys.con.PrintLine(message);
  WaitSpaceBar(sys);
}

// Prints the index lines up to the first page marker. False when the file
// ends first (a file without documents).
bool PrintIndex(System& sys, LineReader& file) {
  std::string line;
  while (file.ReadLine(line, kLongestLine)) {
    if (IsPageMarker(line)) return true;
    sys.con.PrintLine(line);
  }
  return false;
}

// Reads past `number` page markers; false when the file ends first (a
// number that names no document: too large, negative or not whole).
bool SkipToDocument(LineReader& file, Single number) {
  std::string line;
  for (Wide counter = 0; counter != number; counter += 1) {
    if (counter > number) return false;
    do {
      if (!file.ReadLine(line, kLongestLine)) return false;
    } while (!IsPageMarker(line));
  }
  return true;
}

// Shows the document the file is positioned at: pause markers wait for the
// space bar, the page marker ends it. False when the file ends first.
bool ShowDocument(System& sys, LineReader& file) {
  std::string line;
  while (file.ReadLine(line, kLongestLine)) {
    if (IsPageMarker(line)) return true;
    if (IsPauseMarker(line)) {
      WaitSpaceBar(sys);
    } else {
      sys.con.PrintLine(line);
    }
  }
  return false;
}

std::string NumberText(Single number) {
  std::string text = FormatFree(number);
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// The index and the question, again after 99; the number answered (never 99).
// Nothing when the file cannot be opened.
std::optional<Single> AskDocumentNumber(System& sys, std::span<const std::string> places) {
  Console& con = sys.con;
  for (;;) {
    std::unique_ptr<LineReader> file = OpenDocumentation(places);
    if (!file) return std::nullopt;
    con.LineEnd();
    PrintIndex(sys, *file);
    con.Locate(23, 8);
    Single number = con.AskNumber("...ENTER THE DOCUMENT NUMBER OR ENTER A ZERO TO EXIT...");
    file.reset();
    con.LineEnd();
    if (number != 99) return number;
  }
}

}  // namespace

std::vector<std::string> DocumentationPlaces() {
  std::vector<std::string> places = {kFileName};
  // The build puts the file beside the program it builds, so korvale run
  // from its build folder (or from anywhere, by its path) has its own.
  std::error_code ec;
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && program.has_parent_path()) {
    places.push_back((program.parent_path() / kFileName).string());
  }
  places.push_back(std::string(KORVALE_DATA_DIR) + "/" + kFileName);
  return places;
}

void ShowDocumentation(System& sys) {
  std::vector<std::string> places = DocumentationPlaces();
  ShowDocumentationFrom(sys, places);
}

void ShowDocumentationFrom(System& sys, std::span<const std::string> places) {
  Console& con = sys.con;
  for (;;) {
    PrintTitleLine(sys);
    std::optional<Single> number = AskDocumentNumber(sys, places);
    if (!number) return ReportMissingFile(sys, places);
    if (*number == 0) return;
    std::unique_ptr<LineReader> file = OpenDocumentation(places);
    if (!file) return ReportMissingFile(sys, places);
    // Past the last document's closing marker nothing is left: that number
    // names no document either.
    if (!SkipToDocument(*file, *number) || file->AtEnd()) {
      ReportDocumentTrouble(sys, "THERE IS NO DOCUMENT " + NumberText(*number) +
                                     ". THE INDEX LISTS THE DOCUMENTS BY NUMBER.");
      continue;
    }
    con.ClearScreen();
    bool closed = ShowDocument(sys, *file);
    file.reset();
    if (!closed) {
      ReportDocumentTrouble(sys, "END OF THE DOCUMENTATION FILE: THIS DOCUMENT HAS NO .PAGE LINE.");
      continue;
    }
    WaitSpaceBar(sys);
  }
}

}  // namespace korvale
