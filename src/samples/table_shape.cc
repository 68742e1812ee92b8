#include "samples/table_shape.h"

#include <csv.h>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "shell/format.h"

namespace korvale {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameInAnyCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Upper(x) == Upper(y); });
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The digits from `at` on; `at` moved past them.
size_t SkipDigits(std::string_view text, size_t& at) {
  const size_t start = at;
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at - start;
}

// Whether the text is a number as a spreadsheet writes one, the decimal
// mark `mark`; the text with a point for the mark when it is.
bool IsSpreadsheetNumber(std::string_view text, char mark, std::string& plain) {
  size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  size_t digits = SkipDigits(text, at);
  if (at < text.size() && text[at] == mark) {
    ++at;
    digits += SkipDigits(text, at);
  }
  if (digits == 0) return false;
  if (at < text.size() && (text[at] == 'E' || text[at] == 'e')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    if (SkipDigits(text, at) == 0) return false;
  }
  if (at != text.size()) return false;
  plain.assign(text);
  std::replace(plain.begin(), plain.end(), mark, '.');
  return true;
}

// Whether the text could be a whole number with commas between its
// thousands (1,234 or -12,345,678): a sheet in English writes them so, and
// then the comma is no decimal mark. A lone zero before the comma (0,125)
// never stands so.
bool ThousandsShaped(std::string_view text) {
  size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const size_t lead = SkipDigits(text, at);
  if (lead == 0 || lead > 3 || (lead == 1 && text[at - 1] == '0')) return false;
  size_t groups = 0;
  while (at < text.size() && text[at] == ',') {
    ++at;
    if (SkipDigits(text, at) != 3) return false;
    ++groups;
  }
  return groups > 0 && at == text.size();
}

// What the judgement needs of one row, gathered cell by cell as libcsv
// cuts them, so that a row of a million cells holds no more than this.
struct RowFacts {
  size_t filled = 0;              // the cells up to its last one that holds anything
  size_t cells = 0;               // its cells, empty ones after the last included
  bool first_cell_empty = true;
  // Some cell holds a comma that only a decimal mark would stand for: one
  // that could stand between thousands tells nothing.
  bool comma = false;
  bool point = false;             // some cell holds a point
  // Whether some cell is text, and some a number, with either decimal mark.
  bool text_by_point = false;
  bool number_by_point = false;
  bool text_by_comma = false;
  bool number_by_comma = false;

  bool Text(char mark) const { return mark == ',' ? text_by_comma : text_by_point; }
  bool Number(char mark) const { return mark == ',' ? number_by_comma : number_by_point; }
};

// The facts of the rows of a text as libcsv cuts them with `separator`,
// quotes removed; empty lines are no rows.
class RowSplitter {
 public:
  static std::vector<RowFacts> Split(std::string_view text, char separator) {
    RowSplitter splitter;
    csv_parser parser{};
    if (csv_init(&parser, 0) != 0) return {};
    csv_set_delim(&parser, static_cast<unsigned char>(separator));
    csv_parse(&parser, text.data(), text.size(), OnCell, OnRowEnd, &splitter);
    csv_fini(&parser, OnCell, OnRowEnd, &splitter);
    csv_free(&parser);
    return std::move(splitter.rows_);
  }

 private:
  static void OnCell(void* text, size_t length, void* self) {
    auto& splitter = *static_cast<RowSplitter*>(self);
    splitter.Take(std::string_view(static_cast<const char*>(text), length));
  }
  static void OnRowEnd(int, void* self) {
    auto& splitter = *static_cast<RowSplitter*>(self);
    splitter.row_.cells = splitter.cells_;
    splitter.rows_.push_back(splitter.row_);
    splitter.row_ = {};
    splitter.cells_ = 0;
  }

  void Take(std::string_view cell) {
    const size_t column = cells_++;
    const bool empty = TrimmedBlanks(cell).empty();
    if (column == 0) row_.first_cell_empty = empty;
    if (empty) return;
    row_.filled = column + 1;
    row_.comma = row_.comma || (cell.find(',') != std::string_view::npos &&
                                !ThousandsShaped(TrimmedBlanks(cell)));
    row_.point = row_.point || cell.find('.') != std::string_view::npos;
    Note(JudgeCell(cell, '.').kind, row_.text_by_point, row_.number_by_point);
    Note(JudgeCell(cell, ',').kind, row_.text_by_comma, row_.number_by_comma);
  }

  static void Note(CellValue::Kind kind, bool& text, bool& number) {
    text = text || kind == CellValue::kText;
    number = number || kind == CellValue::kNumber || kind == CellValue::kTooLarge;
  }

  std::vector<RowFacts> rows_;
  RowFacts row_;
  size_t cells_ = 0;
};

// The first line, and whether Excel's "sep=X" line names the separator.
bool SeparatorLine(std::string_view text, char& separator) {
  std::string_view line = text.substr(0, text.find('\n'));
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (line.size() != 5 || !SameInAnyCase(line.substr(0, 4), "SEP=")) return false;
  if (std::string_view(",;\t|").find(line[4]) == std::string_view::npos) return false;
  separator = line[4];
  return true;
}

constexpr std::array<char, 3> kSeparators = {',', ';', '\t'};

// How often each of kSeparators stands outside quotes in the row from
// `at`; `at` is moved to the row after it.
std::array<size_t, 3> SeparatorsInRow(std::string_view text, size_t& at) {
  std::array<size_t, 3> found{};
  bool quoted = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n') {
      ++at;
      break;
    }
    for (size_t k = 0; k < kSeparators.size(); ++k) found[k] += c == kSeparators[k];
  }
  return found;
}

// The separator found most often outside quotes in the first row (a comma
// on a tie), or none.
char MostFrequentSeparator(std::string_view text) {
  size_t at = 0;
  const std::array<size_t, 3> found = SeparatorsInRow(text, at);
  size_t best = 0;
  for (size_t k = 1; k < kSeparators.size(); ++k) {
    if (found[k] > found[best]) best = k;
  }
  return found[best] > 0 ? kSeparators[best] : '\0';
}

// The separator of the first row: of those that give the row below as many
// cells, or one more for R's row names, the most frequent; else the most
// frequent. A name may hold another separator unquoted (pandas writes
// "Weight, kg" so in a tab file), and the row below tells which one the
// file is written with.
char FirstRowSeparator(std::string_view text) {
  size_t at = 0;
  const std::array<size_t, 3> first = SeparatorsInRow(text, at);
  const std::array<size_t, 3> second = SeparatorsInRow(text, at);
  std::optional<size_t> best;
  for (size_t k = 0; k < kSeparators.size(); ++k) {
    const bool shared = first[k] > 0 && (second[k] == first[k] || second[k] == first[k] + 1);
    if (shared && (!best || first[k] > first[*best])) best = k;
  }
  return best ? kSeparators[*best] : MostFrequentSeparator(text);
}

// Whether the rows below the first write decimal commas: some cell holds a
// comma and none a point.
bool RowsWriteDecimalCommas(const std::vector<RowFacts>& rows) {
  bool comma = false;
  for (size_t r = 1; r < rows.size(); ++r) {
    if (rows[r].point) return false;
    comma = comma || rows[r].comma;
  }
  return comma;
}

// A first row of one cell over rows with commas: whether the commas, read
// as decimal marks, leave every row below one cell.
bool OneColumnOfDecimalCommas(std::string_view text) {
  std::vector<RowFacts> rows = RowSplitter::Split(text, ';');
  if (rows.empty() || rows.front().filled > 1) return false;
  bool comma = false;
  for (size_t r = 1; r < rows.size(); ++r) {
    if (rows[r].filled > 1) return false;
    comma = comma || rows[r].comma;
  }
  return comma;
}

// A first row without a separator over a second row of tabs (R's
// write.table of one column with tabs).
bool SecondRowSeparatesByTabs(std::string_view text) {
  size_t end = text.find('\n');
  if (end == std::string_view::npos) return false;
  std::string_view second = text.substr(end + 1);
  return MostFrequentSeparator(second) == '\t';
}

FirstRow JudgeFirstRow(const RowFacts& row, char decimal_mark) {
  if (row.Text(decimal_mark)) return FirstRow::kNames;
  return row.Number(decimal_mark) ? FirstRow::kInDoubt : FirstRow::kData;
}

}  // namespace

CellValue JudgeTrimmedCell(std::string_view text, char decimal_mark) {
  if (text == "." || SameInAnyCase(text, "NA") || SameInAnyCase(text, "NAN")) {
    return {CellValue::kMissing};
  }
  std::string plain;
  if (!IsSpreadsheetNumber(text, decimal_mark, plain)) return {CellValue::kText};
  ParsedNumber n = ParseNumber(plain);
  if (n.beyond_range) return {CellValue::kTooLarge};
  return {CellValue::kNumber, n.value};
}

TableShape JudgeTableShape(std::string_view first_rows, bool tab_named) {
  TableShape shape;
  std::string_view text = first_rows;
  char separator = '\0';
  if (SeparatorLine(text, separator)) {
    shape.separator_line = true;
    size_t end = text.find('\n');
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  } else if (tab_named) {
    separator = '\t';
  } else {
    separator = FirstRowSeparator(text);
  }
  const bool separator_plain = separator != '\0';
  if (separator == '\0' && OneColumnOfDecimalCommas(text)) {
    shape.one_column = true;
    separator = ';';
  } else if (separator == '\0' && SecondRowSeparatesByTabs(text)) {
    separator = '\t';
  }
  shape.separator = separator == '\0' ? ',' : separator;
  std::vector<RowFacts> rows = RowSplitter::Split(text, shape.separator);
  if (shape.separator == ';') {
    shape.decimal_mark = ',';
  } else if (shape.separator != ',') {
    shape.decimal_mark = RowsWriteDecimalCommas(rows) ? ',' : '.';
  }
  if (rows.empty()) return shape;
  const RowFacts& first = rows.front();
  shape.first_row = JudgeFirstRow(first, shape.decimal_mark);
  if (shape.first_row == FirstRow::kData) return shape;
  shape.named_cells = first.filled;
  const bool corner_empty = first.first_cell_empty;
  // R's write.table writes one cell fewer; a first row that ends in an
  // empty cell ("a,b,": a column left unnamed) is as long as its rows.
  const bool one_cell_fewer = (separator_plain || shape.separator == '\t') && rows.size() > 1 &&
                              rows[1].filled == first.cells + 1;
  shape.row_names = (corner_empty && shape.named_cells > 1) || one_cell_fewer;
  shape.row_names_unnamed = one_cell_fewer;
  if (one_cell_fewer) ++shape.named_cells;
  return shape;
}

bool HoldsATable(std::string_view first_rows) {
  const size_t end = first_rows.find('\n');
  if (end == std::string_view::npos) return false;
  std::string_view second = first_rows.substr(end + 1);
  second = second.substr(0, second.find('\n'));
  if (second.find('\t') != std::string_view::npos) return true;
  // The separator the table would be read with: the first row's.
  const char separator = FirstRowSeparator(first_rows);
  if (separator != ',' && separator != ';') return false;
  // Commas and semicolons also separate the fields of a hand-made sample
  // file ("2 1,1"): only a row of numbers as wide as the first row is a
  // table's.
  const std::vector<RowFacts> rows =
      RowSplitter::Split(first_rows.substr(0, end + 1 + second.size()), separator);
  if (rows.size() != 2 || rows[0].filled != rows[1].filled) return false;
  return !rows[1].Text(separator == ';' ? ',' : '.');
}

std::string ReadTableHead(const std::string& path) {
  LineReader file(path);
  std::string head;
  bool first_piece = true;
  auto take = [&](std::string_view piece, bool last) {
    if (first_piece && piece.starts_with(kByteOrderMark)) piece.remove_prefix(kByteOrderMark.size());
    first_piece = false;
    head.append(piece.substr(0, kJudgedBytes - std::min(head.size(), kJudgedBytes)));
    if (last) head += '\n';
  };
  for (size_t rows = 0; rows < kJudgedRows && head.size() < kJudgedBytes; ++rows) {
    if (!file.ReadLinePieces(take)) break;
  }
  return head;
}

std::string DescribeReading(const TableShape& shape) {
  if (shape.one_column) return "ONE COLUMN, DECIMAL COMMA";
  std::string reading;
  switch (shape.separator) {
    case ',': reading = "COMMA-SEPARATED"; break;
    case ';': reading = "SEMICOLON-SEPARATED"; break;
    case '\t': reading = "TAB-SEPARATED"; break;
    default: reading = std::string("SEPARATED BY ") + shape.separator; break;
  }
  if (shape.decimal_mark == ',') reading += ", DECIMAL COMMA";
  return reading;
}

}  // namespace korvale
