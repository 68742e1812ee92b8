#pragma once
// COLTAB: single column tabulation of a questionnaire data file. For each
// position of a range it counts the records holding each code 0 to 9 and
// those holding anything else, and prints the counts, the percentage of each
// code among the coded answers and the median code, on the screen and, on
// request, into a tabulation report file.

#include <string>
#include <string_view>

#include "shell/system.h"

namespace korvale {

/// The most positions one run tabulates.
constexpr int kColtabMaxPositions = 120;

/// Numbers printed after "  LINE " in the error report: the step of the run
/// that failed.
enum ColtabStep : int {
  kStepCreateReport = 1,  ///< creating the tabulation report file
  kStepOpenData = 2,      ///< opening the data file
  kStepAskPositions = 3,  ///< taking the start and end positions
  kStepTally = 4,         ///< reading and tallying the records
  kStepWriteReport = 5,   ///< writing the table into the report file
  kStepCloseReport = 6,   ///< closing (putting in place) the report file
};

/// Main-menu entry 3. Reads the data file once; every run-time error after
/// the banner is reported in the program's own words, and the run always
/// ends at the print pause and returns to the menu. The report file is put
/// in place only when the run ends normally; after an error an earlier
/// report of the same name stays as it was.
void RunColtab(System& sys);

/// The report file name of a data file: everything up to and including the
/// last "." of the file name (not of a folder before it) followed by "TAB",
/// or the name and ".TAB" when it has no ".": "B:SURVEY" and "B:SURVEY.DAT"
/// both give "B:SURVEY.TAB". Trailing blanks of the typed name are dropped.
std::string ReportFileName(std::string_view data_name);

}  // namespace korvale
