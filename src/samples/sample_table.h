#pragma once
// Tables of numbers as spreadsheets export them (CSV and TSV): one column a
// sample, one row a case. Read through libcsv, fed the file line by line, so
// that neither a line nor the file is ever held whole; only the numbers the
// program can hold are kept, at four bytes a number: a column grows in
// blocks that are never copied while it grows, and becomes one vector of
// exactly its length only at the end of the file, a block freed as soon as
// it has been moved.
//
// A table is told from the system's own sample files by its name alone
// (IsTableName); the load and save dialogues make that choice, and the
// programs never see which kind of file their data came from.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/atomic_file_writer.h"
#include "shell/line_reader.h"
#include "shell/numbers.h"

namespace korvale {

/// The numbers of a table, column by column (a column a sample), each
/// column as long as its filled cells.
using TableColumns = std::vector<std::vector<Single>>;

/// Whether a typed name is a table's: it ends in .CSV or .TSV, in any
/// letter case (blanks around the name do not count).
bool IsTableName(std::string_view typed);

/// What separates the cells of a table as it is written: a tab for a name
/// ending in .TSV, a comma otherwise, so that a saved table reads back
/// under the name it was saved as.
enum class TableSeparator : char { kComma = ',', kTab = '\t' };
TableSeparator SeparatorOf(std::string_view typed);

/// What a program can hold of a table, and the words of its capacity
/// messages ("THE FILE X HOLDS MORE THAN 20 SAMPLES.").
struct TableShape {
  int max_columns = 0;
  int max_rows = 0;
  /// The numbers of all columns together at most ("THE FILE X HOLDS MORE
  /// THAN 10000000 SCORES."); 0 when only max_rows limits them.
  int max_scores = 0;
  std::string columns_word = "SAMPLES";              ///< what a column is, plural
  std::string rows_word = "CASES IN ONE SAMPLE";      ///< what the rows of one column are
  /// For samples that hold the same cases, the refusal of columns of
  /// different lengths ("FILE NOT USED: EVERY VARIABLE MUST HOLD THE SAME
  /// NUMBER OF CASES."); empty when columns may differ.
  std::string unequal_refusal;
};

/// Why a table cannot be used. With `names_file` the words follow "THE FILE
/// <name>" (as the refusals of the system's own files do); otherwise `what`
/// is a line of its own ("FILE NOT USED: ROW 7, COLUMN 2 IS NOT A NUMBER.").
/// `more` is an optional second line.
struct UnusableTable {
  std::string what;
  std::string more;
  bool names_file = false;
};

/// Reads the table at `path` (the typed name was a table's: `typed` tells
/// TSV from CSV). The separator is a tab for a .TSV name; for a .CSV name a
/// comma, or a semicolon when the first line holds semicolons and no comma,
/// and then a comma in a cell is its decimal point. Quoting follows RFC
/// 4180; lines end in CR LF, LF or CR; a UTF-8 byte order mark is skipped;
/// the data end at the first Ctrl-Z, as in every file of the system. A first
/// row with a cell that is not a number is a header and is skipped. Empty
/// cells at the foot of a column make it shorter; columns left of a filled
/// one count even when empty, columns with nothing to their right do not.
///
/// Throws UnusableTable for a cell that is not a number or lies beyond
/// single range, an empty cell above a filled one, more columns or rows than
/// the shape holds (read no further), columns of different lengths where
/// the shape is paired, and a table without a number. Raises the run-time
/// errors of the file (53, 70, 57) as LineReader does.
TableColumns ReadTable(const std::string& path, std::string_view typed, const TableShape& shape);

/// Writes a header row of `names`, then one row per case: the numbers of
/// every column in the shortest form that reads back as the same single
/// value, the cells of shorter columns left empty. Cells separated by
/// `separator` (a name holding it, a quote or a line end is quoted), lines
/// ended by CR LF. Raises what the writer raises (61 for a full disk).
void WriteTable(AtomicFileWriter& file, TableSeparator separator,
                std::span<const std::string> names, const TableColumns& columns);

/// The shortest text that reads back as exactly `x` (3.68, -0.5, 1e+20).
std::string ShortestNumber(Single x);

}  // namespace korvale
