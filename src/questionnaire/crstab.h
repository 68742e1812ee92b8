#pragma once
// CRSTAB: cross-tabulation of a questionnaire data file. The codes 1 to 9 at
// one position of the records form the groups (the columns, codes pooled
// into fewer groups on request); for each item of a run of positions a table
// gives the count of every item code in every group, the column
// percentages, the chi-square contribution of each cell, the group totals,
// the cases included and left out, and the total chi square.

#include "shell/system.h"

namespace korvale {

/// The tables have room for 9 groups, 9 codes to a group and 9 item codes
/// (rows); larger answers are refused where they are typed.
constexpr int kCrstabMost = 9;

/// The most items tallied in one pass over the data file: a run of more
/// items reads the file once for each such batch, so memory stays bounded
/// whatever number of items is asked for.
constexpr int kCrstabItemsPerPass = 256;

/// Numbers printed after "AT LINE NUMBER " in the error report: the step of
/// the run that failed.
enum CrstabStep : int {
  kCrstabOpenData = 1,     ///< opening the data file
  kCrstabReadRecords = 2,  ///< reading the records (a position that cannot be taken)
  kCrstabPrintTable = 3,   ///< working out and printing a table (no case included)
};

/// Main-menu entry 4. Every run-time error from the opening of the data
/// file on is reported in the program's own words, on a line of its own,
/// then the space-bar wait and the return to the menu. All the items of a
/// batch are tallied in one pass over the file, then their tables are
/// printed in turn, each followed by the print pause; the figures are those
/// of one reading per item. A table too long for one screen goes on over
/// screens, each under the table's title, GROUPS and LABELS lines.
void RunCrstab(System& sys);

}  // namespace korvale
