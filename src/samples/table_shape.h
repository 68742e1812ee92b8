#pragma once
// The shape of a table from a spreadsheet, judged from its first rows: how
// its cells are separated, how its numbers write their decimals, whether its
// first row names the columns and its first column names the rows. A pure
// judgement of text: it opens no file and asks nothing. The load dialogue
// hands it the first rows of a file (ReadTableHead), says what it judged and
// asks only where the text leaves the shape in doubt; the reader
// (samples/sample_table.h) then reads every row as the shape says. This is
// the one place where a table's shape is decided: a question about the
// table's layout is asked by the dialogue on top of this judgement, never
// judged again by a program.
//
// A cell is a number only as a spreadsheet writes one (JudgeCell); empty
// cells, NA, NaN and a lone dot hold no value (missing), as R, Excel, SAS
// and Stata write them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/line_reader.h"
#include "shell/numbers.h"

namespace korvale {

/// What the first row of a table is.
enum class FirstRow {
  kData,     ///< numbers (or cells without a value) to be read as data
  kNames,    ///< a cell of text: the row names the columns
  kInDoubt,  ///< every cell a number (years, say): only the user can tell
};

/// How a table is read: the judgement of JudgeTableShape, the first row
/// settled by the dialogue where it was in doubt.
struct TableShape {
  char separator = ',';     ///< ',', ';' or '\t'
  char decimal_mark = '.';  ///< '.' or ','
  /// No separator in the first row and the comma a decimal mark: a single
  /// column (a German sheet of one column writes 2,3 for 2.3).
  bool one_column = false;
  /// Excel's first line "sep=;" named the separator and is no row.
  bool separator_line = false;
  FirstRow first_row = FirstRow::kData;
  /// Whether the first column names the rows, once the first row is taken
  /// as names: its first cell is empty (R's write.csv, a pandas index) or
  /// it holds one cell fewer than the first row below it (R's write.table).
  bool row_names = false;
  /// The first row holds no cell over the row names (R's write.table): its
  /// first cell names the first sample.
  bool row_names_unnamed = false;
  /// The cells of the first row as names, the column of row names
  /// included: the table's count of columns, which no row may pass with a
  /// value. 0 when the first row is not names.
  size_t named_cells = 0;
};

/// How much of a file the judgement takes: its first rows, cut to so many
/// bytes.
constexpr size_t kJudgedRows = 50;
constexpr size_t kJudgedBytes = 64 * 1024;

/// Judges the shape from `first_rows`, the text of a table's first rows
/// (lines ended by LF, a byte order mark already removed). `tab_named`: the
/// file's name says tabs (.TSV). The separator is a "sep=" first line's,
/// else the tab for a .TSV, else the one of tab, semicolon and comma found
/// most often outside quotes in the first row (a comma on a tie) among those
/// that stand as often in the second row, or once more (R's row names): a
/// name may hold another separator unquoted ("Weight, kg" in a tab file).
/// Where none does, the most frequent in the first row. A
/// semicolon table writes decimal commas; a tab table writes them when its
/// rows hold commas and no point; a comma table writes points. A comma that
/// may stand between thousands (1,234) is no sign of decimal commas. A first row
/// of one cell over rows that hold commas is one column of decimal commas
/// when the commas read so give every row one cell; a first row of one cell
/// over rows of tabs is tab-separated. The first row is names when any cell
/// of it is text, in doubt when its cells are numbers, and data when it
/// holds no value at all. A first row one cell shorter than the row below
/// it leaves the first column to row names only where the separator is
/// plain (in the first row, a sep= line or a tab): a comma the first row
/// never showed gives the row more cells than the names, a refusal.
TableShape JudgeTableShape(std::string_view first_rows, bool tab_named);

/// Whether a file under a name that is not a table's holds a table rather
/// than a sample data file, judged from its first rows: its second line,
/// where a sample data file holds its one count, holds a tab (a
/// spreadsheet's "Text (tab delimited)", R's write.table), or commas or
/// semicolons between numbers, as many cells as the first line holds. A
/// file the system writes never does, nor a hand-made sample file whose
/// fields the blanks and commas separate ("2 1,1").
bool HoldsATable(std::string_view first_rows);

/// The first rows of the table at `path` for JudgeTableShape: at most
/// kJudgedRows lines and kJudgedBytes bytes, each line ended by LF, the
/// byte order mark removed, nothing after a Ctrl-Z. Raises the file's
/// run-time errors as LineReader does (53, 70).
std::string ReadTableHead(const std::string& path);

/// How the shape reads, in the words the load screen and the refusals use:
/// "COMMA-SEPARATED", "SEMICOLON-SEPARATED, DECIMAL COMMA",
/// "TAB-SEPARATED", "TAB-SEPARATED, DECIMAL COMMA", "ONE COLUMN, DECIMAL
/// COMMA".
std::string DescribeReading(const TableShape& shape);

/// What one cell of a table holds.
struct CellValue {
  enum Kind {
    kEmpty,     ///< nothing, or blanks
    kMissing,   ///< NA, NaN or a lone dot: a value not there
    kNumber,    ///< `value`
    kText,      ///< anything else (1e, 1d3, 1.234 where the comma is the decimal mark)
    kTooLarge,  ///< a number beyond single range
  } kind = kEmpty;
  Single value = 0;
};

/// The text without the blanks around it, as every reader of tables and
/// of names typed takes it (a tab is no blank). Inline: JudgeCell trims
/// every cell of a table with it.
[[gnu::always_inline]] inline std::string_view TrimmedBlanks(std::string_view text) {
  const char* from = text.data();
  const char* to = from + text.size();
  while (from < to && *from == ' ') ++from;
  while (to > from && to[-1] == ' ') --to;
  return {from, static_cast<size_t>(to - from)};
}

/// The value of a plain decimal (a sign, digits, at most one `mark`, no
/// exponent) whose digits make a whole number m <= 2^24 and whose fraction
/// has k <= 10 digits: m and 10^k are then both exact in single, so the one
/// correctly rounded division m / 10^k is the single nearest the decimal,
/// the value the full reading gives (Clinger's fast path). None for every
/// other text, which JudgeTrimmedCell judges.
[[gnu::always_inline]] inline std::optional<Single> PlainDecimal(std::string_view text, char mark) {
  // Ten to the powers a single holds exactly: 5^10 < 2^24, 5^11 is not.
  static constexpr float kExactPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                                1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  constexpr size_t kMostExactPower = 10;
  // Every whole number up to 2^24 is exact in single.
  constexpr uint64_t kMostExactMantissa = uint64_t{1} << 24;
  // Nineteen digits, leading zeros and all, fit 64 bits.
  constexpr size_t kMostDigits = 19;
  const char* at = text.data();
  const char* const end = at + text.size();
  const bool negative = at < end && *at == '-';
  if (at < end && (*at == '-' || *at == '+')) ++at;
  uint64_t mantissa = 0;
  const char* const whole = at;
  for (; at < end && static_cast<unsigned char>(*at - '0') <= 9; ++at) mantissa = mantissa * 10 + (*at - '0');
  size_t digits = static_cast<size_t>(at - whole);
  size_t fraction = 0;
  if (at < end && *at == mark) {
    const char* const after_mark = ++at;
    for (; at < end && static_cast<unsigned char>(*at - '0') <= 9; ++at) {
      mantissa = mantissa * 10 + (*at - '0');
    }
    fraction = static_cast<size_t>(at - after_mark);
    digits += fraction;
  }
  if (at != end || digits == 0 || digits > kMostDigits || fraction > kMostExactPower ||
      mantissa > kMostExactMantissa) {
    return std::nullopt;
  }
  // The sign goes on before the division, which rounds either sign alike;
  // -0 reads as 0, as the full reading gives it.
  // (The mantissa is within 2^24 here: converted as a 32-bit number, which
  // takes one instruction where 64 unsigned bits take a branch.)
  const Single whole_number = static_cast<Single>(static_cast<int32_t>(mantissa));
  return (negative && mantissa != 0 ? -whole_number : whole_number) / kExactPowersOfTen[fraction];
}

/// JudgeCell of a cell whose blanks around it are gone, by the full
/// reading.
CellValue JudgeTrimmedCell(std::string_view text, char decimal_mark);

/// Judges a cell (its quotes already removed) as a spreadsheet writes
/// numbers: blanks around it, an optional sign, digits with at most one
/// `decimal_mark`, an optional exponent E or e with an optional sign and
/// digits. The value is what the system's own number reading gives the same
/// digits, rounded to single. Inline, a short plain decimal by PlainDecimal:
/// a table of a million rows spends most of its judging on cells like 51.3.
[[gnu::always_inline]] inline CellValue JudgeCell(std::string_view cell, char decimal_mark) {
  const std::string_view text = TrimmedBlanks(cell);
  if (text.empty()) return {};
  if (const std::optional<Single> plain = PlainDecimal(text, decimal_mark)) {
    return {CellValue::kNumber, *plain};
  }
  return JudgeTrimmedCell(text, decimal_mark);
}

}  // namespace korvale
