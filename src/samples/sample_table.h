#pragma once
// Tables of numbers as spreadsheets export them (CSV and TSV): one column a
// sample, one row a case. Read line by line, so that neither a line nor the
// file is ever held whole: a row that holds a quote through libcsv, the
// reader of RFC 4180, and a row without one (nearly every row of a table of
// numbers) cut at its separators by the reader itself, into the very cells
// libcsv would give, each judged a number at one division where it can be
// (samples/table_shape.h, JudgeCell). Only the numbers the program can
// hold are kept, at four bytes a number: a column grows in blocks that are
// never copied while it grows, and becomes one vector of exactly its length
// only at the end of the file, a block freed as soon as it has been moved.
//
// A table's shape (separator, decimal mark, names) is judged apart
// (samples/table_shape.h); the load and save dialogues tell a table from
// the system's own sample files, and the programs never see which kind of
// file their data came from.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/atomic_file_writer.h"
#include "shell/line_reader.h"
#include "samples/table_shape.h"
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
struct TableCapacity {
  int max_columns = 0;
  int max_rows = 0;
  /// The numbers of all columns together at most ("THE FILE X HOLDS MORE
  /// THAN 10000000 SCORES."); 0 when only max_rows limits them.
  int max_scores = 0;
  std::string columns_word = "SAMPLES";              ///< what a column is, plural
  std::string rows_word = "CASES IN ONE SAMPLE";      ///< what the rows of one column are
  /// The columns hold the same cases (pairs, variables of one case, a
  /// midpoint and its frequency): a row without a value in a column used is
  /// left out whole (complete cases). Otherwise each column is a sample of
  /// its own, and a cell without a value is left out of its column alone.
  bool same_cases = false;
};

/// Why a table cannot be used. With `names_file` the words follow "THE FILE
/// <name>" (as the refusals of the system's own files do); otherwise `what`
/// is a line of its own ("READ AS COMMA-SEPARATED: ROW 7, COLUMN 2 IS NOT A
/// NUMBER."). `more` is an optional second line.
struct UnusableTable {
  std::string what;
  std::string more;
  bool names_file = false;
};

/// A table read: its columns, their names, and what was left out.
struct Table {
  TableColumns columns;
  /// The columns' names from a first row of names, one per column (empty
  /// for a column it does not name); none without such a row. For a long
  /// table, the values that name the samples.
  std::vector<std::string> names;
  /// Read as a long table (ReadLongTable): a column of scores split into
  /// samples by the values of a naming column, and the scores each holds
  /// (kept for the load screen when the columns have moved into the set).
  bool long_form = false;
  std::vector<size_t> long_sizes;
  /// The levels each naming column names, of a long table.
  std::vector<size_t> levels;
  /// Cells without a value that were left out: of their columns (separate
  /// samples), or whole rows (same cases, `rows_left_out`).
  uint64_t left_out = 0;
  bool rows_left_out = false;
};

/// The shape of the table file at `path` as JudgeTableShape judges its
/// first rows (`typed`, the name as typed, tells a .TSV). Raises the file's
/// run-time errors (53, 70).
TableShape JudgeTableFile(const std::string& path, std::string_view typed);

/// Reads the table at `path` as `shape` says, within `capacity`: quoting
/// follows RFC 4180 (libcsv's); lines end in CR LF, LF or CR; a UTF-8
/// byte order mark is skipped; the data end at the first Ctrl-Z, as in
/// every file of the system. A first row of names is no data (a first row
/// in doubt is read as data); a column of row names is no sample. Empty
/// cells at the foot of a column of a separate sample make it shorter;
/// every other cell without a value (empty, NA, NaN, a lone dot) is left
/// out and counted (Table::left_out). Columns left of a filled one count
/// even when empty, columns with no number do not.
///
/// Throws UnusableTable for a cell that is not a number as the shape reads
/// (the refusal says how it read: "READ AS SEMICOLON-SEPARATED, DECIMAL
/// COMMA: ROW 2, COLUMN 1 IS NOT A NUMBER.") or lies beyond single range, a
/// row with values past the first row's names, more columns or rows than
/// the capacity holds (read no further), and a table without a number or,
/// of the same cases, without a row complete. Raises the run-time errors of
/// the file (53, 70, 57) as LineReader does.
Table ReadTable(const std::string& path, const TableShape& shape, const TableCapacity& capacity);
/// The same of the columns `chosen` alone (file positions from 1, the row
/// names' column counted), each a column of the table in the order given;
/// every other cell is passed by, text or not.
Table ReadTable(const std::string& path, const TableShape& shape, const TableCapacity& capacity,
                std::span<const size_t> chosen);

/// The most samples a naming column of a long table may name: the most any
/// program's screens hold.
constexpr size_t kMostNamedSamples = 20;

/// A column of a table as a pass over the whole file finds it.
struct SurveyedColumn {
  size_t position = 0;    ///< in the file, from 1, as the messages count
  std::string name;       ///< from a first row of names; empty without one
  bool text = false;      ///< a cell holds text: the column can name samples only
  uint64_t values = 0;    ///< cells with a value
  uint64_t numbers = 0;   ///< of them, the cells holding a number
  /// Distinct values (by text in a column of text, by number otherwise),
  /// counted up to kMostNamedSamples + 1.
  size_t distinct = 0;
};

/// The kind of a surveyed column as the layout question lists it: NUMBERS,
/// "3 NAMES" (text: it can only name samples), "3 CODES" (numbers of a few
/// values that repeat, as a group's code), "MORE THAN 20 NAMES", "EMPTY"
/// (missing values only).
std::string ColumnKind(const SurveyedColumn& column);

/// The most columns a survey lists: a column past them cannot be chosen.
constexpr size_t kMostListedColumns = 1000;

/// The columns of the table at `path` read as `shape` says, every row of
/// it (or its first `most_rows` data rows), the column of row names left
/// out, up to kMostListedColumns. Throws UnusableTable for a row that passes the names; raises the
/// file's run-time errors.
std::vector<SurveyedColumn> SurveyTable(const std::string& path, const TableShape& shape,
                                        uint64_t most_rows = UINT64_MAX);

/// Which columns of a long table (one row a case) hold what, as file
/// positions from 1: the scores, and the column whose values name the
/// samples (0: none, the scores are one sample).
struct LongLayout {
  size_t scores = 0;
  size_t naming = 0;
  /// The column naming the levels of a second factor (ANOVA2's B), the
  /// first naming those of A; 0 for one factor. The samples are then the
  /// cells of a level of each, A's changing slowest.
  size_t second_naming = 0;
  /// Or, where none names samples, the columns chosen as the data, each a
  /// column of the table in the order named (ReadTable).
  std::vector<size_t> chosen;
};

/// Reads a long table: the scores of column `layout.scores`, each into the
/// sample that the row's value in `layout.naming` names. The distinct
/// values are the samples, numbers in ascending order, text in the order
/// it first appears (Table::names, long_form). A row without a score or
/// without a name is left out (Table::rows_left_out). Without a naming
/// column the scores are one sample, named by their column and left out of
/// as a separate sample's column is. Throws UnusableTable
/// for a score that is not a number, more samples than the capacity's
/// columns ("THE FILE X NAMES MORE THAN 20 SAMPLES."), more numbers than it
/// holds; raises the file's run-time errors.
Table ReadLongTable(const std::string& path, const TableShape& shape,
                    const TableCapacity& capacity, const LongLayout& layout);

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
