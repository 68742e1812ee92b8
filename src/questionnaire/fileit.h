#pragma once
// FILEIT: builds and edits a questionnaire data file. The user names the
// file and states the record length; an existing file is loaded, a missing
// one gives an empty table; then records are typed, shown, marked for
// deletion and corrected under a position ruler, and the table is written
// back (or abandoned).

#include <string>

#include "shell/system.h"

namespace korvale {

/// The most records the table holds.
constexpr int kFileitMaxRecords = 350;
/// The most positions of a record.
constexpr int kFileitMaxLength = 240;
/// Positions typed or shown on one row.
constexpr int kFileitSliceLength = 60;

/// Numbers printed after "LINE " in the error report: the step of the run
/// that failed. Steps 1 to 6 are the procedures of the procedure menu (5 is
/// also the save offered while entering data).
enum FileitStep : int {
  kFileitStepEnter = 1,    ///< ENTER DATA
  kFileitStepDisplay = 2,  ///< DISPLAY DATA
  kFileitStepDelete = 3,   ///< DELETE RECORDS
  kFileitStepCorrect = 4,  ///< CORRECT RECORDS
  kFileitStepWrite = 5,    ///< writing the file
  kFileitStepAbort = 6,    ///< ABORT
  kFileitStepLoad = 7,     ///< opening and reading the data file
};

/// The label line of the position ruler: "POSITION 1", then the numbers 2 to
/// 20 each ending at position 10 times the number; 200 characters.
std::string RulerLabels();
/// The dot line of the ruler: "....:....0" 20 times.
std::string RulerDots();

/// The new text of a record after a change typed for position p (1..L) of a
/// record of length L: the old text's first p - 1 characters (padded with
/// blanks to p - 1 when the old text is shorter, so the change always starts
/// at position p), the change cut to L - p + 1 characters, then the old
/// text's characters after the change up to position L.
std::string ApplyChange(const std::string& old_text, int p, const std::string& change,
                        int length);

/// Main-menu entry 2. Every run starts with an empty table; every run-time
/// error after the file name is known is reported in the program's own
/// words and leads back to the procedure menu. A file is rewritten only
/// once the whole new file is written: after "DISK FULL" the old file is
/// as it was. Ends at the main menu display after a write or an abort.
void RunFileit(System& sys);

}  // namespace korvale
