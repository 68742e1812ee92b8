#include "samples/sample_table.h"

#include <csv.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <system_error>

#include "shell/format.h"

namespace korvale {
namespace {

// No number is this long: a longer cell is refused as not a number, and
// libcsv is never let to grow its cell buffer past it, however long a
// quoted cell runs on.
constexpr size_t kLongestCell = 4096;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool EndsWithInAnyCase(std::string_view text, std::string_view ending) {
  if (text.size() < ending.size()) return false;
  text.remove_prefix(text.size() - ending.size());
  return std::equal(text.begin(), text.end(), ending.begin(), [](char a, char b) {
    return (a >= 'a' && a <= 'z' ? a - 'a' + 'A' : a) == b;
  });
}

std::string_view Trimmed(std::string_view typed) {
  size_t start = typed.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  return typed.substr(start, typed.find_last_not_of(' ') + 1 - start);
}

// libcsv's cell buffer grows through this, which refuses to pass the
// longest cell; the parse then stops with CSV_ENOMEM at that cell.
void* GrowCellBuffer(void* buffer, size_t size) {
  if (size > kLongestCell + 1) return nullptr;
  return std::realloc(buffer, size);
}

// Blanks around an unquoted cell are not part of it; the separator, even a
// tab, never counts as a blank.
int IsCellBlank(unsigned char c) { return c == ' '; }

// Whether the first line holds a semicolon and no comma: the export of a
// spreadsheet that writes a decimal comma. Read through once, in pieces.
bool FirstLineSeparatesBySemicolons(const std::string& path) {
  LineReader file(path);
  bool semicolon = false, comma = false;
  file.ReadLinePieces([&](std::string_view piece, bool) {
    semicolon = semicolon || piece.find(';') != std::string_view::npos;
    comma = comma || piece.find(',') != std::string_view::npos;
  });
  return semicolon && !comma;
}

std::string At(uint64_t row, size_t column) {
  return "ROW " + std::to_string(row) + ", COLUMN " + std::to_string(column + 1);
}

UnusableTable NotANumber(uint64_t row, size_t column) {
  return {"FILE NOT USED: " + At(row, column) + " IS NOT A NUMBER.", {}};
}

// A column's numbers as they stream in, kept in blocks of a fixed size, so
// that growing never copies what is held: a vector that doubles holds its
// old and its new storage at once, three times the numbers at the worst
// moment. Take moves them into one vector of exactly their count, freeing
// each block as soon as it has been copied, so that the two copies never
// stand whole side by side (untouched reserved pages take no memory).
class ScoreColumn {
 public:
  size_t size() const { return size_; }

  void push_back(Single x) {
    if (size_ % kBlockScores == 0) {
      blocks_.push_back(std::make_unique_for_overwrite<Single[]>(kBlockScores));
    }
    blocks_.back()[size_ % kBlockScores] = x;
    ++size_;
  }

  std::vector<Single> Take() {
    std::vector<Single> scores;
    scores.reserve(size_);
    for (std::unique_ptr<Single[]>& block : blocks_) {
      const size_t n = std::min(kBlockScores, size_ - scores.size());
      scores.insert(scores.end(), block.get(), block.get() + n);
      block.reset();
    }
    blocks_.clear();
    size_ = 0;
    return scores;
  }

 private:
  // A quarter of a mebibyte: big enough that a block is its own mapping,
  // given back to the system when it is freed.
  static constexpr size_t kBlockScores = size_t{1} << 16;
  std::vector<std::unique_ptr<Single[]>> blocks_;
  size_t size_ = 0;
};

// What one cell holds.
struct Cell {
  enum Kind { kEmpty, kNumber, kText, kTooLarge } kind = kEmpty;
  Single value = 0;
};

// Builds the columns from libcsv's cells as they stream by. libcsv calls
// back from C, which no exception may cross: the first refusal is kept,
// everything after it ignored, and the reader throws it once the parse
// call has returned.
class TableBuilder {
 public:
  TableBuilder(const TableShape& shape, bool decimal_comma)
      : shape_(shape), decimal_comma_(decimal_comma) {}

  static void OnCell(void* text, size_t length, void* self) {
    static_cast<TableBuilder*>(self)->TakeCell(static_cast<const char*>(text), length);
  }
  static void OnRowEnd(int, void* self) { static_cast<TableBuilder*>(self)->EndRow(); }

  bool refused() const { return refusal_.has_value(); }
  const UnusableTable& refusal() const { return *refusal_; }
  void Refuse(UnusableTable why) {
    if (!refusal_) refusal_ = std::move(why);
  }
  /// The cell at which the parse stopped (a cell too long for any number).
  void RefuseCurrentCell() { Refuse(NotANumber(row_, column_)); }

  /// The columns, once the whole table has been given.
  TableColumns Finish() {
    if (!refusal_ && first_row_pending_) ApplyFirstRowAsData();
    if (refusal_) return {};
    columns_.resize(filled_columns_);
    if (columns_.empty()) {
      Refuse({"FILE NOT USED: IT HOLDS NO NUMBERS.", {}});
      return {};
    }
    if (!shape_.unequal_refusal.empty()) {
      for (const ScoreColumn& column : columns_) {
        if (column.size() != columns_.front().size()) {
          Refuse({shape_.unequal_refusal, {}});
          return {};
        }
      }
    }
    TableColumns columns;
    columns.reserve(columns_.size());
    for (ScoreColumn& column : columns_) columns.push_back(column.Take());
    return columns;
  }

 private:
  Cell Judge(const char* text, size_t length) const {
    if (text == nullptr) return {};
    std::string cell(Trimmed(std::string_view(text, length)));
    if (cell.empty()) return {};
    if (decimal_comma_) std::replace(cell.begin(), cell.end(), ',', '.');
    // A comma is never part of a number (ParseNumber would take one after
    // the digits as the end of an answer).
    if (cell.find(',') != std::string::npos) return {Cell::kText};
    ParsedNumber n = ParseNumber(cell);
    if (!n.found || !n.rest.empty()) return {Cell::kText};
    if (n.beyond_range) return {Cell::kTooLarge};
    return {Cell::kNumber, n.value};
  }

  void TakeCell(const char* text, size_t length) {
    if (refusal_) return;
    const size_t column = column_++;
    Cell cell = Judge(text, length);
    if (first_row_pending_) {
      // The first row is a header when any cell of it is not a number, so
      // its numbers wait for the row's end (those past the columns held
      // are only noted).
      if (cell.kind == Cell::kText) header_ = true;
      if (column == 0) corner_empty_ = cell.kind == Cell::kEmpty;
      if (cell.kind == Cell::kEmpty || header_) return;
      if (column < static_cast<size_t>(shape_.max_columns)) {
        first_row_.push_back({column, cell});
      } else {
        first_row_too_wide_ = true;
      }
      return;
    }
    if (column < label_columns_) return;
    Place(column, cell);
  }

  void EndRow() {
    if (refusal_) return;
    if (first_row_pending_) {
      if (header_) {
        first_data_row_ = 2;
        // A header with nothing above the first column: that column names
        // the rows (R's write.csv, a pandas index, a sheet's row labels),
        // and is no sample.
        if (corner_empty_) label_columns_ = 1;
      } else {
        ApplyFirstRowAsData();
      }
      first_row_pending_ = false;
      first_row_ = {};
    }
    ++row_;
    column_ = 0;
  }

  void ApplyFirstRowAsData() {
    first_row_pending_ = false;
    for (const auto& [column, cell] : first_row_) {
      Place(column, cell);
      if (refusal_) return;
    }
    if (first_row_too_wide_) Refuse(TooMany(shape_.max_columns, shape_.columns_word));
  }

  // A cell of a data row, `column` counted in the file as the messages
  // count it. An empty one needs nothing: the column is as long as its
  // numbers, and a number below a gap finds the gap by its length.
  void Place(size_t column, const Cell& cell) {
    if (cell.kind == Cell::kEmpty) return;
    if (cell.kind == Cell::kText) return Refuse(NotANumber(row_, column));
    if (cell.kind == Cell::kTooLarge) {
      return Refuse({"FILE NOT USED: " + At(row_, column) + " HOLDS A NUMBER TOO LARGE TO KEEP.",
                     {}});
    }
    const size_t sample = column - label_columns_;
    if (sample >= static_cast<size_t>(shape_.max_columns)) {
      return Refuse(TooMany(shape_.max_columns, shape_.columns_word));
    }
    if (columns_.size() <= sample) columns_.resize(sample + 1);
    ScoreColumn& kept = columns_[sample];
    if (kept.size() < row_ - first_data_row_) {
      return Refuse({"FILE NOT USED: " + At(first_data_row_ + kept.size(), column) +
                         " IS EMPTY, WITH A NUMBER BELOW IT.",
                     {}});
    }
    if (kept.size() == static_cast<size_t>(shape_.max_rows)) {
      return Refuse(TooMany(shape_.max_rows, shape_.rows_word));
    }
    if (shape_.max_scores > 0 && held_ == static_cast<size_t>(shape_.max_scores)) {
      return Refuse(TooMany(shape_.max_scores, "SCORES"));
    }
    kept.push_back(cell.value);
    ++held_;
    filled_columns_ = std::max(filled_columns_, sample + 1);
  }

  static UnusableTable TooMany(int most, const std::string& what) {
    return {" HOLDS MORE THAN " + std::to_string(most) + " " + what + ".",
            std::to_string(most) + " IS THE MOST YOU CAN HAVE.", true};
  }

  const TableShape& shape_;
  const bool decimal_comma_;
  std::vector<ScoreColumn> columns_;
  size_t filled_columns_ = 0;
  size_t held_ = 0;  // numbers kept in all columns
  uint64_t row_ = 1;             // the row being read, the header counted
  uint64_t first_data_row_ = 1;  // 2 after a header
  size_t column_ = 0;            // the cell being read in its row, from 0
  bool first_row_pending_ = true;
  bool header_ = false;
  bool corner_empty_ = false;  // the first row's first cell is empty
  size_t label_columns_ = 0;   // 1 when the first column names the rows
  std::vector<std::pair<size_t, Cell>> first_row_;
  bool first_row_too_wide_ = false;  // a number past the columns held
  std::optional<UnusableTable> refusal_;
};

// A libcsv parser, freed on every way out.
class CsvParser {
 public:
  explicit CsvParser(unsigned char separator) {
    // Every line end is reported, so that an empty line is a row of empty
    // cells (it ends every column), as a spreadsheet wrote it.
    if (csv_init(&parser_, CSV_REPALL_NL | CSV_EMPTY_IS_NULL) != 0) {
      throw RunTimeError(kOutOfMemory);
    }
    csv_set_delim(&parser_, separator);
    csv_set_space_func(&parser_, IsCellBlank);
    csv_set_realloc_func(&parser_, GrowCellBuffer);
  }
  ~CsvParser() { csv_free(&parser_); }
  CsvParser(const CsvParser&) = delete;
  CsvParser& operator=(const CsvParser&) = delete;

  /// Parses the bytes; false when libcsv stopped (a cell past the longest).
  bool Parse(std::string_view bytes, TableBuilder& builder) {
    size_t done = csv_parse(&parser_, bytes.data(), bytes.size(), TableBuilder::OnCell,
                            TableBuilder::OnRowEnd, &builder);
    return done == bytes.size();
  }
  void Finish(TableBuilder& builder) {
    csv_fini(&parser_, TableBuilder::OnCell, TableBuilder::OnRowEnd, &builder);
  }

 private:
  csv_parser parser_{};
};

}  // namespace

bool IsTableName(std::string_view typed) {
  std::string_view name = Trimmed(typed);
  return EndsWithInAnyCase(name, ".CSV") || EndsWithInAnyCase(name, ".TSV");
}

TableSeparator SeparatorOf(std::string_view typed) {
  return EndsWithInAnyCase(Trimmed(typed), ".TSV") ? TableSeparator::kTab : TableSeparator::kComma;
}

TableColumns ReadTable(const std::string& path, std::string_view typed, const TableShape& shape) {
  const bool tabs = SeparatorOf(typed) == TableSeparator::kTab;
  const bool semicolons = !tabs && FirstLineSeparatesBySemicolons(path);
  TableBuilder builder(shape, semicolons);
  CsvParser parser(tabs ? '\t' : semicolons ? ';' : ',');
  LineReader file(path);
  bool first_piece = true;
  bool stopped = false;
  // Each line goes to libcsv in the pieces the reader holds, its line end
  // as one LF (a CR LF or a CR alike): a quoted cell may run over lines.
  auto feed = [&](std::string_view piece, bool last) {
    if (first_piece && piece.starts_with(kByteOrderMark)) piece.remove_prefix(kByteOrderMark.size());
    first_piece = false;
    if (stopped || builder.refused()) return;
    stopped = !parser.Parse(piece, builder) || (last && !parser.Parse("\n", builder));
    if (stopped) builder.RefuseCurrentCell();
  };
  while (!builder.refused() && file.ReadLinePieces(feed)) {
  }
  if (!builder.refused()) parser.Finish(builder);
  TableColumns columns = builder.Finish();
  if (builder.refused()) throw builder.refusal();
  return columns;
}

std::string ShortestNumber(Single x) {
  // -0 reads back as 0, as every number the system reads: written so.
  if (x == 0) x = 0;
  char text[32];
  std::to_chars_result end = std::to_chars(text, text + sizeof text, x);
  return std::string(text, end.ptr);
}

namespace {

// A header cell is quoted when it holds the separator, a quote or a line
// end; its quotes are doubled.
std::string HeaderCell(std::string_view name, char separator) {
  const char needs_quotes[] = {separator, '"', '\r', '\n', '\0'};
  if (name.find_first_of(needs_quotes) == std::string_view::npos) return std::string(name);
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

}  // namespace

void WriteTable(AtomicFileWriter& file, TableSeparator separator,
                std::span<const std::string> names, const TableColumns& columns) {
  const char between = static_cast<char>(separator);
  std::string row;
  for (size_t c = 0; c < names.size(); ++c) {
    if (c > 0) row += between;
    row += HeaderCell(names[c], between);
  }
  file.WriteLine(row);
  size_t rows = 0;
  for (const std::vector<Single>& column : columns) rows = std::max(rows, column.size());
  for (size_t r = 0; r < rows; ++r) {
    row.clear();
    for (size_t c = 0; c < columns.size(); ++c) {
      if (c > 0) row += between;
      if (r < columns[c].size()) row += ShortestNumber(columns[c][r]);
    }
    file.WriteLine(row);
  }
}

}  // namespace korvale
