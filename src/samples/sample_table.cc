#include "samples/sample_table.h"

#include <csv.h>
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <utility>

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

// libcsv's cell buffer grows through this, which refuses to pass the
// longest cell; the parse then stops with CSV_ENOMEM at that cell.
void* GrowCellBuffer(void* buffer, size_t size) {
  if (size > kLongestCell + 1) return nullptr;
  return std::realloc(buffer, size);
}

// Blanks around an unquoted cell are not part of it; the separator, even a
// tab, never counts as a blank.
int IsCellBlank(unsigned char c) { return c == ' '; }

std::string At(uint64_t row, size_t column) {
  return "ROW " + std::to_string(row) + ", COLUMN " + std::to_string(column + 1);
}

// The refusals of a cell and of a row as the table was read (`reading`,
// from DescribeReading), so that a user who sees a number there, or a row
// of the names' length, knows the reading to change.
UnusableTable NotANumberAsRead(const std::string& reading, uint64_t row, size_t column) {
  return {"READ AS " + reading + ": " + At(row, column) + " IS NOT A NUMBER.", {}};
}

UnusableTable RowPastTheNames(const std::string& reading, uint64_t row, size_t cells,
                              size_t named_cells) {
  return {"READ AS " + reading + ": ROW " + std::to_string(row) + " HOLDS " +
              std::to_string(cells) + " CELLS, THE FIRST ROW " + std::to_string(named_cells) + ".",
          {}};
}

// A quarter of a mebibyte of scores, a mapping of its own, given back to
// the system the moment it is freed. The C library's allocator would take
// blocks of this size from its heap once it has freed a larger mapping
// (the line reader's buffer of a table read before), and a heap keeps what
// is freed: a column's blocks would then stand whole beside the vector
// they are copied into, twice the memory of its scores.
constexpr size_t kBlockScores = size_t{1} << 16;
constexpr size_t kBlockBytes = kBlockScores * sizeof(Single);

struct UnmapBlock {
  void operator()(Single* block) const { munmap(block, kBlockBytes); }
};
using ScoreBlock = std::unique_ptr<Single[], UnmapBlock>;

ScoreBlock MapBlock() {
  void* block = mmap(nullptr, kBlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) throw std::bad_alloc();
  return ScoreBlock(static_cast<Single*>(block));
}

// A column's numbers as they stream in, kept in blocks of a fixed size, so
// that growing never copies what is held: a vector that doubles holds its
// old and its new storage at once, three times the numbers at the worst
// moment. Take moves them into one vector of exactly their count, freeing
// each block as soon as it has been copied, so that the two copies never
// stand whole side by side (untouched reserved pages take no memory).
class ScoreColumn {
 public:
  ScoreColumn() = default;
  // A column moved from holds nothing, and no place in a block it gave up.
  ScoreColumn(ScoreColumn&& other) noexcept { *this = std::move(other); }
  ScoreColumn& operator=(ScoreColumn&& other) noexcept {
    blocks_ = std::move(other.blocks_);
    size_ = std::exchange(other.size_, 0);
    next_ = std::exchange(other.next_, nullptr);
    block_end_ = std::exchange(other.block_end_, nullptr);
    return *this;
  }

  size_t size() const { return size_; }

  void push_back(Single x) {
    if (next_ == block_end_) [[unlikely]] NewBlock();
    *next_++ = x;
    ++size_;
  }

  std::vector<Single> Take() {
    std::vector<Single> scores;
    scores.reserve(size_);
    for (ScoreBlock& block : blocks_) {
      const size_t n = std::min(kBlockScores, size_ - scores.size());
      scores.insert(scores.end(), block.get(), block.get() + n);
      block.reset();
    }
    blocks_.clear();
    size_ = 0;
    next_ = block_end_ = nullptr;
    return scores;
  }

 private:
  [[gnu::noinline]] void NewBlock() {
    blocks_.push_back(MapBlock());
    next_ = blocks_.back().get();
    block_end_ = next_ + kBlockScores;
  }

  std::vector<ScoreBlock> blocks_;
  size_t size_ = 0;
  Single* next_ = nullptr;  // where the next score goes in the last block
  Single* block_end_ = nullptr;
};

// The rows of a table as its readers walk them: the sep= line
// and the row of names passed by, the names kept, the column of row names
// no column of data. Cells of data rows go to the reader as file positions
// from 1, with their judgement.
class TableRows {
 public:
  /// The names of the first `most_named` columns of data are kept (the
  /// columns a survey lists, or more that a reader holds), and those of
  /// the file positions `named_too` (columns chosen) wherever they lie.
  explicit TableRows(const TableShape& shape, size_t most_named = kMostListedColumns,
                     std::span<const size_t> named_too = {})
      : shape_(shape),
        reading_(DescribeReading(shape)),
        names_row_(shape.first_row == FirstRow::kNames),
        label_columns_(names_row_ && shape.row_names ? 1 : 0),
        most_named_(most_named),
        named_too_(named_too),
        row_(shape.separator_line ? 0 : 1) {}

  bool refused() const { return refusal_.has_value(); }
  /// Whether the reader wants no more of the file (a reader of its first
  /// rows alone says so once it has them).
  bool done() const { return refused(); }
  const UnusableTable& refusal() const { return *refusal_; }
  void Refuse(UnusableTable why) {
    if (!refusal_) refusal_ = std::move(why);
  }
  void RefuseCurrentCell() { Refuse(NotANumber(row_, column_)); }

 protected:
  // The data cell at `position` (from 1, the row names' column excepted),
  // or none: a cell of the sep= line, of the row of names or of row names.
  // (Inline, as every cell of a table comes this way: the names and the
  // cells past them, once a table, out of line.)
  [[gnu::always_inline]] std::optional<size_t> DataPosition(const char* text, size_t length) {
    const size_t column = column_++;
    const std::string_view cell = text == nullptr ? std::string_view() : std::string_view(text, length);
    if (row_ == 0) return std::nullopt;
    if (names_row_ && !names_done_) [[unlikely]] {
      TakeNameCell(column, cell);
      return std::nullopt;
    }
    if (column < label_columns_) return std::nullopt;
    if (names_row_ && column >= shape_.named_cells && PastTheNames(column, cell)) return std::nullopt;
    cell_ = cell;
    return column + 1;
  }
  std::string_view cell() const { return cell_; }
  [[gnu::always_inline]] CellValue Judged() const { return JudgeCell(cell_, shape_.decimal_mark); }

  // Whether the row just ended was a row of data (not the sep= line or the
  // names); the next row begins.
  bool EndOfDataRow() {
    if (row_cells_past_names_ > 0) {
      Refuse(RowPastTheNames(reading_, row_, row_cells_past_names_, shape_.named_cells));
      row_cells_past_names_ = 0;
    }
    const bool data = row_ > 0 && !(names_row_ && !names_done_);
    if (row_ > 0 && names_row_ && !names_done_) names_done_ = true;
    ++row_;
    column_ = 0;
    return data;
  }
  uint64_t row() const { return row_; }
  // The name of the column at `position` from the row of names, if any.
  std::string NameOf(size_t position) const {
    const size_t sample = position - 1 - label_columns_;
    if (sample < names_.size()) return names_[sample];
    for (const auto& [at, name] : names_past_) {
      if (at == sample) return name;
    }
    return {};
  }
  size_t label_columns() const { return label_columns_; }
  bool names_row() const { return names_row_; }

  UnusableTable NotANumber(uint64_t row, size_t column) const {
    return NotANumberAsRead(reading_, row, column);
  }

 private:
  [[gnu::noinline]] void TakeNameCell(size_t column, std::string_view cell) {
    const size_t over_row_names = shape_.row_names_unnamed ? 0 : label_columns_;
    if (column >= over_row_names) KeepName(column - over_row_names, cell);
  }

  // Whether a cell past the names holds anything: the row is then refused
  // at its end, where the count of its cells is known.
  [[gnu::noinline]] bool PastTheNames(size_t column, std::string_view cell) {
    if (JudgeCell(cell, shape_.decimal_mark).kind == CellValue::kEmpty) return false;
    row_cells_past_names_ = column + 1;
    return true;
  }

  // Names past the columns kept are not kept, however long the row, but
  // for those of columns named too.
  void KeepName(size_t sample, std::string_view cell) {
    if (sample < most_named_) {
      if (names_.size() <= sample) names_.resize(sample + 1);
      names_[sample] = std::string(TrimmedBlanks(cell));
    } else if (std::find(named_too_.begin(), named_too_.end(), sample + 1 + label_columns_) !=
               named_too_.end()) {
      names_past_.emplace_back(sample, std::string(TrimmedBlanks(cell)));
    }
  }

  const TableShape& shape_;
  const std::string reading_;
  const bool names_row_;
  const size_t label_columns_;
  const size_t most_named_;
  const std::span<const size_t> named_too_;
  bool names_done_ = false;
  std::vector<std::string> names_;
  std::vector<std::pair<size_t, std::string>> names_past_;  // of columns named too
  uint64_t row_;
  size_t column_ = 0;
  size_t row_cells_past_names_ = 0;  // a row longer than the names: its cells to its last value
  std::string_view cell_;
  std::optional<UnusableTable> refusal_;
};

// Builds the columns from libcsv's cells as they stream by; the rows, the
// names and the refusal are kept as every reader of a table keeps them
// (TableRows). libcsv calls back from C, which no exception may cross: the
// first refusal is kept, everything after it ignored, and the reader
// throws it once the parse call has returned.
class TableBuilder : public TableRows {
 public:
  TableBuilder(const TableShape& shape, const TableCapacity& capacity,
               std::span<const size_t> chosen = {})
      : TableRows(shape, std::max(kMostListedColumns, static_cast<size_t>(std::max(capacity.max_columns, 0))),
                  chosen),
        capacity_(capacity),
        chosen_(chosen),
        places_(PlacesOf(chosen)) {
    row_values_.resize(static_cast<size_t>(std::max(capacity.max_columns, 0)));
  }

  static void OnCell(void* text, size_t length, void* self) {
    static_cast<TableBuilder*>(self)->TakeCell(static_cast<const char*>(text), length);
  }
  static void OnRowEnd(int, void* self) { static_cast<TableBuilder*>(self)->EndRow(); }

  /// The table, once the whole file has been given.
  Table Finish() {
    if (refused()) return {};
    Table table = capacity_.same_cases ? CompleteCases() : SeparateSamples();
    if (refused()) return {};
    if (names_row()) {
      for (size_t c = 0; c < table.columns.size(); ++c) {
        table.names.push_back(NameOf(chosen_.empty() ? c + 1 + label_columns() : chosen_[c]));
      }
    }
    return table;
  }

 private:
  // A column of a separate sample as it is read: its numbers, the data row
  // after its last number, and the cells marked missing since then.
  struct SampleColumn {
    ScoreColumn numbers;
    uint64_t next_row = 0;
    uint64_t marked_since = 0;
  };

  void TakeCell(const char* text, size_t length) {
    if (refused()) return;
    const std::optional<size_t> position = DataPosition(text, length);
    if (!position) return;
    const CellValue value = Judged();
    if (value.kind == CellValue::kEmpty) return;
    // The cell of nearly every table: a number kept in a column read.
    const size_t sample = SampleOf(*position);
    if (value.kind == CellValue::kNumber && sample < static_cast<size_t>(capacity_.max_columns))
        [[likely]] {
      if (capacity_.same_cases) return TakeRowValue(sample, value);
      return TakeSampleValue(sample, value);
    }
    TakeOtherCell(*position - 1, sample, value);
  }

  // A cell with a value that is not a number kept: in a column not read,
  // not a number, or past the columns held.
  [[gnu::noinline]] void TakeOtherCell(size_t column, size_t sample, const CellValue& value) {
    if (sample == kNotRead) return;
    if (value.kind == CellValue::kText) return Refuse(NotANumber(row(), column));
    if (value.kind == CellValue::kTooLarge) {
      return Refuse({"FILE NOT USED: " + At(row(), column) + " HOLDS A NUMBER TOO LARGE TO KEEP.",
                     {}});
    }
    if (sample >= static_cast<size_t>(capacity_.max_columns)) {
      if (value.kind == CellValue::kNumber) Refuse(TooMany(capacity_.max_columns, capacity_.columns_word));
      return;
    }
    if (capacity_.same_cases) return TakeRowValue(sample, value);
    TakeSampleValue(sample, value);
  }

  static constexpr size_t kNotRead = SIZE_MAX;
  // The most file positions the places of the columns chosen are kept
  // for; a column chosen past them (none a survey lists) is searched for.
  static constexpr size_t kMostPlaced = kMostListedColumns + 2;

  // Where each chosen column goes among the columns read, by its file
  // position: worked out once, not searched for at every cell.
  static std::vector<size_t> PlacesOf(std::span<const size_t> chosen) {
    std::vector<size_t> places;
    for (size_t at = chosen.size(); at-- > 0;) {  // a column chosen twice goes first where first named
      if (chosen[at] >= kMostPlaced) continue;
      if (places.size() <= chosen[at]) places.resize(chosen[at] + 1, kNotRead);
      places[chosen[at]] = at;
    }
    return places;
  }

  // The column of the table that the cell at file `position` (from 1, the
  // row names' column counted) goes to: its place among the data, or among
  // the columns chosen; kNotRead for a column not chosen.
  [[gnu::always_inline]] size_t SampleOf(size_t position) const {
    if (chosen_.empty()) return position - 1 - label_columns();
    if (position < places_.size()) return places_[position];
    if (position < kMostPlaced) return kNotRead;
    const auto found = std::find(chosen_.begin(), chosen_.end(), position);
    return found == chosen_.end() ? kNotRead : static_cast<size_t>(found - chosen_.begin());
  }

  void TakeSampleValue(size_t sample, const CellValue& value) {
    if (columns_.size() <= sample) columns_.resize(sample + 1);
    SampleColumn& kept = columns_[sample];
    if (value.kind == CellValue::kMissing) {
      ++kept.marked_since;
      return;
    }
    // Every row since the column's last number lacked a value in it.
    left_out_ += data_row_ - kept.next_row;
    kept.marked_since = 0;
    kept.next_row = data_row_ + 1;
    if (kept.numbers.size() == static_cast<size_t>(capacity_.max_rows)) {
      return Refuse(TooMany(capacity_.max_rows, capacity_.rows_word));
    }
    if (!Hold(1)) return;
    kept.numbers.push_back(value.value);
  }

  // Whether `more` numbers fit the capacity's numbers of all columns
  // together; refused otherwise.
  bool Hold(size_t more) {
    if (capacity_.max_scores > 0 && held_ + more > static_cast<size_t>(capacity_.max_scores)) {
      Refuse(TooMany(capacity_.max_scores, "SCORES"));
      return false;
    }
    held_ += more;
    return true;
  }

  void TakeRowValue(size_t sample, const CellValue& value) {
    row_holds_cell_ = true;
    if (value.kind != CellValue::kNumber) return;
    row_values_[sample] = value.value;
    row_width_ = std::max(row_width_, sample + 1);
  }

  void EndRow() {
    if (refused()) return;
    if (!EndOfDataRow() || refused()) return;
    if (capacity_.same_cases) EndCase();
    ++data_row_;
  }

  // A row of the same cases: kept when it holds a value in every column
  // used so far. A row that reaches a column first leaves out every row
  // kept before it, none of which holds that column.
  void EndCase() {
    const size_t width = row_width_;
    const bool holds_cell = row_holds_cell_ || width > 0;
    row_holds_cell_ = false;
    row_width_ = 0;
    if (!holds_cell) return;  // an empty line is no case
    if (width > cases_.size()) {
      left_out_ += kept_cases_;
      held_ -= kept_cases_ * cases_.size();
      kept_cases_ = 0;
      cases_.clear();
      cases_.resize(width);
    }
    const bool complete = width == cases_.size() &&
                          std::all_of(row_values_.begin(), row_values_.begin() + width,
                                      [](const std::optional<Single>& x) { return x.has_value(); });
    if (!complete) {
      ++left_out_;
    } else if (kept_cases_ == static_cast<uint64_t>(capacity_.max_rows)) {
      Refuse(TooMany(capacity_.max_rows, capacity_.rows_word));
    } else if (Hold(width)) {
      for (size_t c = 0; c < width; ++c) cases_[c].push_back(*row_values_[c]);
      ++kept_cases_;
    }
    std::fill(row_values_.begin(), row_values_.begin() + width, std::nullopt);
  }

  Table CompleteCases() {
    Table table;
    table.rows_left_out = true;
    table.left_out = left_out_;
    if (cases_.empty()) {
      Refuse({"FILE NOT USED: IT HOLDS NO NUMBERS.", {}});
      return table;
    }
    if (kept_cases_ == 0) {
      Refuse({"FILE NOT USED: NO ROW HOLDS A VALUE IN EVERY COLUMN.", {}});
      return table;
    }
    for (ScoreColumn& column : cases_) table.columns.push_back(column.Take());
    return table;
  }

  Table SeparateSamples() {
    Table table;
    size_t filled = 0;
    for (size_t c = 0; c < columns_.size(); ++c) {
      left_out_ += columns_[c].marked_since;
      if (columns_[c].numbers.size() != 0) filled = c + 1;
    }
    if (filled == 0) {
      Refuse({"FILE NOT USED: IT HOLDS NO NUMBERS.", {}});
      return table;
    }
    for (size_t c = 0; c < filled; ++c) table.columns.push_back(columns_[c].numbers.Take());
    table.left_out = left_out_;
    return table;
  }

  static UnusableTable TooMany(int most, const std::string& what) {
    return {" HOLDS MORE THAN " + std::to_string(most) + " " + what + ".",
            std::to_string(most) + " IS THE MOST YOU CAN HAVE.", true};
  }

  const TableCapacity& capacity_;
  const std::span<const size_t> chosen_;  // the columns read; empty: every one
  const std::vector<size_t> places_;      // of the columns chosen, by file position
  uint64_t data_row_ = 0;    // the data row being read, from 0
  uint64_t left_out_ = 0;
  size_t held_ = 0;          // numbers kept in all columns
  // Separate samples.
  std::vector<SampleColumn> columns_;
  // The same cases: the row being read, and the rows kept.
  std::vector<std::optional<Single>> row_values_;
  size_t row_width_ = 0;
  bool row_holds_cell_ = false;
  std::vector<ScoreColumn> cases_;  // a column each of the columns used so far
  uint64_t kept_cases_ = 0;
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

  /// Parses the bytes into a builder of cells; false when libcsv stopped
  /// (a cell past the longest).
  template <typename Builder>
  bool Parse(std::string_view bytes, Builder& builder) {
    size_t done = csv_parse(&parser_, bytes.data(), bytes.size(), Builder::OnCell,
                            Builder::OnRowEnd, &builder);
    return done == bytes.size();
  }
  template <typename Builder>
  void Finish(Builder& builder) {
    csv_fini(&parser_, Builder::OnCell, Builder::OnRowEnd, &builder);
  }

 private:
  csv_parser parser_{};
};

// Forwards libcsv's cells to a builder and notes each row libcsv ends: a
// line whose line end ends no row lies within a quoted cell, which the
// next line goes on with.
template <typename Builder>
struct RowEndWatch {
  Builder& builder;
  bool row_ended = false;
  static void OnCell(void* text, size_t length, void* self) {
    Builder::OnCell(text, length, &static_cast<RowEndWatch*>(self)->builder);
  }
  static void OnRowEnd(int c, void* self) {
    auto& watch = *static_cast<RowEndWatch*>(self);
    watch.row_ended = true;
    Builder::OnRowEnd(c, &watch.builder);
  }
};

// Feeds the table at `path` to a builder of its cells (TableBuilder and
// the builders of a long table), until the file ends or the builder has
// refused it. A row that holds a quote goes to libcsv, the reader of RFC
// 4180, in the pieces the reader holds, its line end as one LF (a CR LF
// or a CR alike): a quoted cell may hold separators and run over lines. A
// line that holds no quote and begins a row, as nearly every line of a
// table of numbers does, is cut at its separators here: libcsv takes
// every byte through its state machine and its test for blanks, which
// was most of the time a table took to read, where such a row needs only
// a search for the next separator. Its cells reach the builder as libcsv
// would give them (blanks around a cell trimmed, an empty cell as none, a
// line of blanks a row without a cell, a cell past the longest stopping
// the read), so that every builder sees the same cells either way.
template <typename Builder>
class TableStream {
 public:
  TableStream(const TableShape& shape, Builder& builder)
      : parser_(static_cast<unsigned char>(shape.separator)),
        separator_(shape.separator),
        watch_{builder} {}

  void Read(const std::string& path) {
    LineReader file(path);
    bool first_piece = true;
    auto first_line = [&](std::string_view piece, bool last) {
      if (first_piece && piece.starts_with(kByteOrderMark)) piece.remove_prefix(kByteOrderMark.size());
      first_piece = false;
      TakePiece(piece, last);
    };
    auto take_piece = [this](std::string_view piece, bool last) { TakePiece(piece, last); };
    auto take_line = [this](std::string_view line) { TakeLine(line); };
    bool more = file.ReadLinePieces(first_line).has_value();
    while (more && !done()) {
      if (file.ReadBufferedLines(take_line) == 0) more = file.ReadLinePieces(take_piece).has_value();
    }
    if (!done()) parser_.Finish(watch_);
  }

 private:
  // The builder wants no more of the file: it has refused it, or holds
  // all it reads of it.
  bool done() const { return watch_.builder.done(); }

  void TakePiece(std::string_view piece, bool last) {
    if (done()) return;
    watch_.row_ended = false;
    if (!parser_.Parse(piece, watch_) || (last && !parser_.Parse("\n", watch_))) {
      watch_.builder.RefuseCurrentCell();
    }
    if (last) between_rows_ = watch_.row_ended;
  }

  void TakeLine(std::string_view line) {
    if (done()) return;
    if (between_rows_ && std::memchr(line.data(), '"', line.size()) == nullptr) return CutRow(line);
    TakePiece(line, true);
  }

  void CutRow(std::string_view line) {
    const char* at = line.data();
    const char* const end = at + line.size();
    while (at < end && *at == ' ') ++at;
    if (at < end) {
      for (;;) {
        const void* found = std::memchr(at, separator_, static_cast<size_t>(end - at));
        const char* const cut = found != nullptr ? static_cast<const char*>(found) : end;
        // libcsv holds a cell, from its first character to the separator
        // (its blanks at the end included), in a buffer of the longest
        // cell and one byte, and stops at the next byte after it is full.
        if (static_cast<size_t>(cut - at) > kLongestCell) return watch_.builder.RefuseCurrentCell();
        const char* last = cut;
        while (last > at && last[-1] == ' ') --last;
        Builder::OnCell(last == at ? nullptr : const_cast<char*>(at), static_cast<size_t>(last - at),
                        &watch_.builder);
        if (cut == end) break;
        at = cut + 1;
        while (at < end && *at == ' ') ++at;
      }
    }
    Builder::OnRowEnd('\n', &watch_.builder);
  }

  CsvParser parser_;
  const char separator_;
  RowEndWatch<Builder> watch_;
  bool between_rows_ = true;  // libcsv has ended every row it began
};

template <typename Builder>
void StreamTable(const std::string& path, const TableShape& shape, Builder& builder) {
  TableStream<Builder>(shape, builder).Read(path);
}

// The distinct values of a column, by text where it holds text and by
// number otherwise, kept only up to one more than any naming column may
// name. A text is kept as its hash, so that a column of long cells holds
// no more than a column of short ones; only the count is wanted.
struct DistinctValues {
  std::vector<size_t> texts;
  std::vector<Single> numbers;
  void Add(std::string_view text, const CellValue& value) {
    if (texts.size() <= kMostNamedSamples) {
      const size_t hash = std::hash<std::string_view>()(text);
      if (std::find(texts.begin(), texts.end(), hash) == texts.end()) texts.push_back(hash);
    }
    if (value.kind == CellValue::kNumber && numbers.size() <= kMostNamedSamples &&
        std::find(numbers.begin(), numbers.end(), value.value) == numbers.end()) {
      numbers.push_back(value.value);
    }
  }
};

// The columns of a whole table: what each holds, for the layout question.
class ColumnSurveyor : public TableRows {
 public:
  ColumnSurveyor(const TableShape& shape, uint64_t most_rows)
      : TableRows(shape), most_rows_(most_rows) {}

  static void OnCell(void* text, size_t length, void* self) {
    static_cast<ColumnSurveyor*>(self)->TakeCell(static_cast<const char*>(text), length);
  }
  static void OnRowEnd(int, void* self) { static_cast<ColumnSurveyor*>(self)->EndRow(); }

  // A survey of the first rows reads no further than them: the load of a
  // table that fits its program would otherwise read the file twice.
  bool done() const { return refused() || rows_ >= most_rows_; }

  std::vector<SurveyedColumn> Finish() {
    std::vector<SurveyedColumn> columns;
    for (size_t c = 0; c < columns_.size(); ++c) {
      Column& seen = columns_[c];
      SurveyedColumn column;
      column.position = c + 1 + label_columns();
      column.name = NameOf(column.position);
      column.text = seen.text;
      column.values = seen.values;
      column.numbers = seen.numbers;
      column.distinct = seen.text ? seen.distinct.texts.size() : seen.distinct.numbers.size();
      columns.push_back(std::move(column));
    }
    // Columns past the last one with a value or a name are no columns.
    while (!columns.empty() && columns.back().values == 0 && columns.back().name.empty()) {
      columns.pop_back();
    }
    return columns;
  }

 private:
  struct Column {
    bool text = false;
    uint64_t values = 0;
    uint64_t numbers = 0;
    DistinctValues distinct;
  };

  void TakeCell(const char* text, size_t length) {
    if (refused() || rows_ >= most_rows_) return;
    std::optional<size_t> position = DataPosition(text, length);
    // Columns past the most listed are not kept: a row of a million cells
    // holds no more than a row of a thousand.
    if (!position || *position > kMostListedColumns) return;
    const size_t c = *position - 1 - label_columns();
    if (columns_.size() <= c) columns_.resize(c + 1);
    const CellValue value = Judged();
    if (value.kind == CellValue::kEmpty || value.kind == CellValue::kMissing) return;
    Column& column = columns_[c];
    ++column.values;
    if (value.kind == CellValue::kNumber) ++column.numbers;
    column.text = column.text || value.kind != CellValue::kNumber;
    column.distinct.Add(TrimmedBlanks(cell()), value);
  }

  void EndRow() {
    if (refused()) return;
    if (EndOfDataRow()) ++rows_;
  }

  const uint64_t most_rows_;
  uint64_t rows_ = 0;
  std::vector<Column> columns_;
};

// A long table's scores, each into the sample its row's names name: the
// level of one factor, or the cell of a level of each of two.
class LongTableBuilder : public TableRows {
 public:
  LongTableBuilder(const TableShape& shape, const TableCapacity& capacity, const LongLayout& layout)
      : TableRows(shape), capacity_(capacity), layout_(layout) {
    factors_.resize(layout.second_naming != 0 ? 2 : layout.naming != 0 ? 1 : 0);
  }

  static void OnCell(void* text, size_t length, void* self) {
    static_cast<LongTableBuilder*>(self)->TakeCell(static_cast<const char*>(text), length);
  }
  static void OnRowEnd(int, void* self) { static_cast<LongTableBuilder*>(self)->EndRow(); }

  Table Finish() {
    if (refused()) return {};
    if (factors_.empty()) return OneColumn();
    if (cells_.empty()) {
      Refuse({factors_.size() == 1
                  ? "FILE NOT USED: NO ROW HOLDS BOTH A SCORE AND A NAME."
                  : "FILE NOT USED: NO ROW HOLDS A SCORE AND A LEVEL OF EACH FACTOR.",
              {}});
      return {};
    }
    // Each factor's levels in order: numbers ascending, text in the order
    // it first appears. The samples are the cells in that order, the first
    // factor's level changing slowest (A1B1, A1B2, ..., A2B1, ...).
    std::vector<std::vector<size_t>> orders;
    size_t cells = 1;
    for (const Factor& factor : factors_) {
      orders.push_back(factor.Order());
      cells *= factor.levels.size();
    }
    if (cells > static_cast<size_t>(capacity_.max_columns)) {
      Refuse(NamesTooMany());
      return {};
    }
    Table table;
    std::vector<size_t> at(factors_.size(), 0);
    for (size_t n = 0; n < cells; ++n) {
      LevelKey key{};
      std::string name;
      for (size_t f = 0; f < factors_.size(); ++f) {
        key[f] = orders[f][at[f]];
        name += (f > 0 ? " " : "") + factors_[f].levels[key[f]].name;
      }
      auto cell = std::find_if(cells_.begin(), cells_.end(),
                               [&](const Cell& c) { return c.key == key; });
      if (cell == cells_.end()) {
        Refuse({"FILE NOT USED: NO ROW HOLDS A SCORE OF " + name + ".", {}});
        return {};
      }
      table.names.push_back(name);
      table.long_sizes.push_back(cell->scores.size());
      table.columns.push_back(cell->scores.Take());
      for (size_t f = factors_.size(); f-- > 0;) {
        if (++at[f] < factors_[f].levels.size()) break;
        at[f] = 0;
      }
    }
    for (const Factor& factor : factors_) table.levels.push_back(factor.levels.size());
    table.long_form = true;
    table.rows_left_out = true;
    table.left_out = left_out_;
    return table;
  }

 private:
  struct Level {
    std::string name;     // as the file first writes it
    bool number = false;  // named by a number: `value`
    Single value = 0;
  };
  // The levels a naming column has named so far.
  struct Factor {
    std::vector<Level> levels;
    bool text = false;
    std::vector<size_t> Order() const {
      std::vector<size_t> order(levels.size());
      for (size_t l = 0; l < order.size(); ++l) order[l] = l;
      if (!text) {
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return levels[a].value < levels[b].value; });
      }
      return order;
    }
  };
  // A level of each factor (the second 0 for one factor).
  using LevelKey = std::array<size_t, 2>;
  struct Cell {
    LevelKey key;
    ScoreColumn scores;
  };

  UnusableTable NamesTooMany() const {
    return {" NAMES MORE THAN " + std::to_string(capacity_.max_columns) + " " +
                capacity_.columns_word + ".",
            std::to_string(capacity_.max_columns) + " IS THE MOST YOU CAN HAVE.", true};
  }

  void TakeCell(const char* text, size_t length) {
    if (refused()) return;
    std::optional<size_t> position = DataPosition(text, length);
    if (!position) return;
    if (*position == layout_.scores) {
      score_ = Judged();
      if (score_.kind == CellValue::kText) return Refuse(NotANumber(row(), *position - 1));
      if (score_.kind == CellValue::kTooLarge) {
        return Refuse({"FILE NOT USED: " + At(row(), *position - 1) +
                           " HOLDS A NUMBER TOO LARGE TO KEEP.",
                       {}});
      }
    }
    for (size_t f = 0; f < factors_.size(); ++f) {
      if (*position == (f == 0 ? layout_.naming : layout_.second_naming)) {
        row_names_[f].assign(TrimmedBlanks(cell()));
        row_values_[f] = Judged();
      }
    }
  }

  // The one column of scores where no column names samples: its name, and
  // what was left out of it as a separate sample's column is.
  Table OneColumn() {
    Table table;
    if (one_.size() == 0) {
      Refuse({"FILE NOT USED: IT HOLDS NO NUMBERS.", {}});
      return table;
    }
    if (std::string name = NameOf(layout_.scores); !name.empty()) table.names.push_back(name);
    table.columns.push_back(one_.Take());
    table.left_out = left_out_ + missing_since_;
    return table;
  }

  // A row of the one column: a score kept, a missing value counted, empty
  // cells left out only when a score follows them (at the foot they only
  // end the column).
  void TakeOneScore(const CellValue& score) {
    if (score.kind == CellValue::kMissing) ++missing_since_;
    if (score.kind == CellValue::kEmpty) ++empty_since_;
    if (score.kind != CellValue::kNumber) return;
    left_out_ += missing_since_ + empty_since_;
    missing_since_ = empty_since_ = 0;
    if (!Hold()) return;
    one_.push_back(score.value);
  }

  // Whether one more score fits the numbers the capacity holds.
  bool Hold() {
    if (capacity_.max_scores > 0 && held_ == static_cast<size_t>(capacity_.max_scores)) {
      Refuse({" HOLDS MORE THAN " + std::to_string(capacity_.max_scores) + " SCORES.",
              std::to_string(capacity_.max_scores) + " IS THE MOST YOU CAN HAVE.", true});
      return false;
    }
    ++held_;
    return true;
  }

  void EndRow() {
    if (refused()) return;
    const bool data = EndOfDataRow();
    const CellValue score = score_;
    score_ = {};
    // The row's names stay in row_names_ (the next row's cells replace
    // them), so that a row of a million costs no copy of its names.
    const CellValue values[2] = {row_values_[0], row_values_[1]};
    row_values_[0] = row_values_[1] = CellValue{};
    if (!data) return;
    if (factors_.empty()) return TakeOneScore(score);
    const bool has_score = score.kind == CellValue::kNumber;
    bool all_named = true, any_named = false;
    for (size_t f = 0; f < factors_.size(); ++f) {
      const CellValue& value = values[f];
      const bool named = value.kind != CellValue::kEmpty && value.kind != CellValue::kMissing;
      all_named = all_named && named;
      any_named = any_named || named;
    }
    if (!has_score && !any_named && score.kind == CellValue::kEmpty) return;  // an empty line
    if (!has_score || !all_named) {
      ++left_out_;
      return;
    }
    LevelKey key{};
    for (size_t f = 0; f < factors_.size(); ++f) {
      std::optional<size_t> level = LevelOf(factors_[f], row_names_[f], values[f]);
      if (!level) return;
      key[f] = *level;
    }
    if (!Hold()) return;
    auto cell = std::find_if(cells_.begin(), cells_.end(), [&](const Cell& c) { return c.key == key; });
    if (cell == cells_.end()) {
      cells_.push_back({key, {}});
      cell = cells_.end() - 1;
    }
    cell->scores.push_back(score.value);
  }

  // The level a name names, a new one for a name not seen before; none
  // (and the table refused) past the samples the program holds. A column
  // of numbers names by number (1 and 1.0 are one level); any text makes
  // it a column of names.
  std::optional<size_t> LevelOf(Factor& factor, const std::string& name, const CellValue& value) {
    const bool number = value.kind == CellValue::kNumber;
    factor.text = factor.text || !number;
    for (size_t l = 0; l < factor.levels.size(); ++l) {
      const Level& level = factor.levels[l];
      if (number ? level.number && level.value == value.value : level.name == name) return l;
    }
    if (factor.levels.size() == static_cast<size_t>(capacity_.max_columns)) {
      Refuse(NamesTooMany());
      return std::nullopt;
    }
    factor.levels.push_back({name, number, number ? value.value : 0});
    return factor.levels.size() - 1;
  }

  const TableCapacity& capacity_;
  const LongLayout layout_;
  std::vector<Factor> factors_;
  CellValue score_;
  std::string row_names_[2];
  CellValue row_values_[2];
  std::vector<Cell> cells_;
  ScoreColumn one_;  // the scores where no column names samples
  uint64_t missing_since_ = 0, empty_since_ = 0;
  uint64_t left_out_ = 0;
  size_t held_ = 0;
};

}  // namespace

bool IsTableName(std::string_view typed) {
  std::string_view name = TrimmedBlanks(typed);
  return EndsWithInAnyCase(name, ".CSV") || EndsWithInAnyCase(name, ".TSV");
}

TableSeparator SeparatorOf(std::string_view typed) {
  return EndsWithInAnyCase(TrimmedBlanks(typed), ".TSV") ? TableSeparator::kTab : TableSeparator::kComma;
}

TableShape JudgeTableFile(const std::string& path, std::string_view typed) {
  return JudgeTableShape(ReadTableHead(path), SeparatorOf(typed) == TableSeparator::kTab);
}

Table ReadTable(const std::string& path, const TableShape& shape, const TableCapacity& capacity) {
  return ReadTable(path, shape, capacity, {});
}

Table ReadTable(const std::string& path, const TableShape& shape, const TableCapacity& capacity,
                std::span<const size_t> chosen) {
  TableBuilder builder(shape, capacity, chosen);
  StreamTable(path, shape, builder);
  Table table = builder.Finish();
  if (builder.refused()) throw builder.refusal();
  return table;
}

std::string ColumnKind(const SurveyedColumn& column) {
  // A column of missing values only neither holds scores nor names any.
  if (column.values == 0) return "EMPTY";
  if (column.distinct > kMostNamedSamples) return column.text ? "MORE THAN 20 NAMES" : "NUMBERS";
  const std::string count = std::to_string(column.distinct);
  if (column.text) return count + " NAMES";
  // A few values, each standing for several cases: a group's code.
  if (column.distinct < column.values) return count + " CODES";
  return "NUMBERS";
}

std::vector<SurveyedColumn> SurveyTable(const std::string& path, const TableShape& shape,
                                        uint64_t most_rows) {
  ColumnSurveyor surveyor(shape, most_rows);
  StreamTable(path, shape, surveyor);
  if (surveyor.refused()) throw surveyor.refusal();
  return surveyor.Finish();
}

Table ReadLongTable(const std::string& path, const TableShape& shape,
                    const TableCapacity& capacity, const LongLayout& layout) {
  LongTableBuilder builder(shape, capacity, layout);
  StreamTable(path, shape, builder);
  Table table = builder.Finish();
  if (builder.refused()) throw builder.refusal();
  return table;
}

std::string ShortestNumber(Single x) {
  // -0 reads back as 0, as every number the system reads: written so.
  if (x == 0) x = 0;
  char text[32];
  std::to_chars_result end = std::to_chars(text, text + sizeof text, x);
  return std::string(text, end.ptr);
}

namespace {

// A header cell is quoted when it holds a separator of any kind the reader
// judges by (so that its first row shows only the one the table uses), a
// quote or a line end; its quotes are doubled.
std::string HeaderCell(std::string_view name) {
  if (name.find_first_of(",;\t\"\r\n") == std::string_view::npos) return std::string(name);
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
    row += HeaderCell(names[c]);
  }
  file.WriteLine(row);
  // A table of millions of scores is millions of rows: they go to the
  // writer a block at a time, not a write of the disk a row.
  constexpr size_t kBlock = 64 * 1024;
  std::string block;
  block.reserve(kBlock + 256);
  size_t rows = 0;
  for (const std::vector<Single>& column : columns) rows = std::max(rows, column.size());
  for (size_t r = 0; r < rows; ++r) {
    for (size_t c = 0; c < columns.size(); ++c) {
      if (c > 0) block += between;
      if (r < columns[c].size()) block += ShortestNumber(columns[c][r]);
    }
    block += "\r\n";
    if (block.size() >= kBlock) {
      file.Write(block);
      block.clear();
    }
  }
  if (!block.empty()) file.Write(block);
}

}  // namespace korvale
