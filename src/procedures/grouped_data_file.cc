#include "procedures/grouped_data_file.h"

#include <optional>
#include <string_view>

#include "shell/format.h"

namespace korvale {
namespace {

// A grouped data file written by the system holds one number a line, and a
// hand-made one a few pairs a line; a longer line means another kind of
// file, and is never held in memory whole.
constexpr size_t kLongestLine = 4096;

UnusableGroupedFile NotGroupedData() { return {" IS NOT A GROUPED DATA FILE.", {}}; }

// The numbers after the title line, one after another along each line:
// each is read as far as it is a number and the next starts where it ends
// (unlike a sample file's fields, each a number and nothing else); blanks,
// commas and line ends (a carriage return anywhere counts as one) separate
// them. A line is held whole, and refused when it is longer than any line
// of a grouped data file.
class NumbersAlongLines {
 public:
  explicit NumbersAlongLines(LineReader& file) : file_(file) {}

  /// The next number, or nothing at the end of the data; UnusableGroupedFile
  /// for a field without a number or a line too long.
  std::optional<Single> Next() {
    for (;;) {
      size_t start = rest_.find_first_not_of(" \t,\r");
      if (start != std::string_view::npos) {
        rest_.remove_prefix(start);
        break;
      }
      if (!NextLine()) return std::nullopt;
    }
    ParsedNumber n = ParseNumber(rest_);
    if (!n.found) throw NotGroupedData();
    // Kept, it would be the largest single, a number the file does not hold.
    if (n.beyond_range) throw UnusableGroupedFile{" HOLDS A NUMBER TOO LARGE TO KEEP.", {}};
    rest_ = n.rest;
    return n.value;
  }

 private:
  bool NextLine() {
    line_.clear();
    std::optional<uint64_t> length =
        file_.ReadLinePieces([this](std::string_view piece, bool) {
          if (line_.size() <= kLongestLine) {
            line_.append(piece.substr(0, kLongestLine + 1 - line_.size()));
          }
        });
    if (!length) return false;
    if (*length > kLongestLine) throw NotGroupedData();
    line_.resize(*length);  // the line without its line end
    rest_ = line_;
    return true;
  }

  LineReader& file_;
  std::string line_;
  std::string_view rest_;
};

}  // namespace

bool IsEndLine(const IntervalLine& line) {
  return line.frequency == 0 &&
         (line.midpoint == 0 || line.midpoint == kIntervalEndMarker);
}

std::vector<IntervalLine> ReadIntervalLines(LineReader& file) {
  const UnusableGroupedFile no_end_line{
      " ENDS WITHOUT THE END LINE OF A GROUPED DATA FILE.", {}};
  NumbersAlongLines fields(file);
  std::vector<IntervalLine> lines;
  for (;;) {
    std::optional<Single> midpoint = fields.Next();
    if (!midpoint) break;
    // The data lines and the end line are all read; a further pair means
    // more data lines than the list holds.
    if (lines.size() > static_cast<size_t>(kMaxIntervalLines)) {
      throw UnusableGroupedFile{
          " HOLDS MORE THAN " + std::to_string(kMaxIntervalLines) + " INTERVALS.",
          std::to_string(kMaxIntervalLines) + " IS THE MOST YOU CAN HAVE."};
    }
    std::optional<Single> frequency = fields.Next();
    if (!frequency) throw no_end_line;
    lines.push_back({*midpoint, *frequency});
  }
  if (lines.empty() || !IsEndLine(lines.back())) throw no_end_line;
  lines.back() = {kIntervalEndMarker, 0};
  return lines;
}

void WriteIntervalLines(AtomicFileWriter& file, std::span<const IntervalLine> lines) {
  for (const IntervalLine& line : lines) {
    file.WriteLine(FormatFree(line.midpoint));
    file.WriteLine(FormatFree(line.frequency));
  }
}

TableCapacity GroupedTableCapacity() {
  TableCapacity capacity;
  capacity.max_columns = 2;
  capacity.max_rows = kMaxIntervalLines;
  capacity.columns_word = "COLUMNS";
  capacity.rows_word = "INTERVALS";
  capacity.same_cases = true;  // a midpoint without its frequency is left out
  return capacity;
}

std::vector<IntervalLine> ReadIntervalLines(SampleFileBody& body) {
  if (body.file) return ReadIntervalLines(*body.file);
  const TableColumns& columns = body.table->columns;
  if (columns.size() != 2) {
    throw UnusableTable{"FILE NOT USED: IT MUST HOLD TWO COLUMNS, MIDPOINT AND FREQUENCY.", {}};
  }
  std::vector<IntervalLine> lines;
  for (size_t l = 0; l < columns[0].size(); ++l) lines.push_back({columns[0][l], columns[1][l]});
  lines.push_back({kIntervalEndMarker, 0});
  return lines;
}

void WriteIntervalLines(SampleFileSink& sink, std::span<const IntervalLine> lines) {
  if (!sink.table) return WriteIntervalLines(sink.file, lines);
  TableColumns columns(2);
  for (const IntervalLine& line : lines.first(lines.empty() ? 0 : lines.size() - 1)) {
    columns[0].push_back(line.midpoint);
    columns[1].push_back(line.frequency);
  }
  const std::string names[] = {"INTERVAL", "FREQUENCY"};
  WriteTable(sink.file, *sink.table, names, columns);
}

}  // namespace korvale
