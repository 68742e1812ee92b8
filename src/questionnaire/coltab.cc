#include "questionnaire/coltab.h"

#include <sys/stat.h>


#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "questionnaire/block_tally.h"
#include "questionnaire/questionnaire_file.h"
#include "shell/atomic_file_writer.h"
#include "shell/file_names.h"
#include "shell/format.h"
#include "shell/screen_procedures.h"

namespace korvale {
namespace {

constexpr size_t kPositionWidth = 4;
constexpr size_t kCountWidth = 5;
// The progress count is drawn once this many records have been read since
// it was last drawn (a power of two).
constexpr uint64_t kProgressEvery = 4096;

constexpr std::string_view kStartPrompt =
    "ENTER STARTING POSITION ON DATA RECORD FOR TABULATIONS  ";
constexpr std::string_view kEndPrompt =
    "ENTER ENDING POSTION ON DATA RECORD FOR TABULATIONS     ";



/// The characters of the median field of the percent line.
constexpr size_t kMedianWidth = 4;

/// The text form of a number: its free format without the trailing blank.
std::string TextForm(Single x) {
  std::string s = FormatFree(x);
  s.pop_back();
  return s;
}

/// The text preceded by blanks to the width (a longer text is kept whole).
std::string RightIn(std::string_view text, size_t width) {
  std::string s;
  if (text.size() < width) s.assign(width - text.size(), ' ');
  s += text;
  return s;
}
std::string LeftIn(std::string_view text, size_t width) {
  std::string s(text);
  if (s.size() < width) s.append(width - s.size(), ' ');
  return s;
}

/// The widths of the table's fields. A table whose position numbers reach
/// 1000 or whose counts reach 10000 widens the field concerned in every line,
/// headers included, so that the columns stay under one another and every
/// number keeps a blank before it. A table too wide for the screen is shown
/// there in two tiers (codes 0 to 5, then codes 6 to 9, OTHER and TOTAL),
/// each line split at the same column; the report file keeps its lines whole.
struct Layout {
  size_t position_width = kPositionWidth;
  size_t count_width = kCountWidth;

  size_t width() const { return position_width + 1 + 12 * count_width + 3; }
  bool tiers() const { return width() > static_cast<size_t>(kScreenCols); }
  /// The first tier of a line: the position field and codes 0 to 5.
  std::string FirstTier(const std::string& line) const {
    return line.substr(0, std::min(line.size(), Split()));
  }
  /// The second tier: the rest, under the first tier's code columns.
  std::string SecondTier(const std::string& line) const {
    return std::string(position_width + 1, ' ') +
           (line.size() > Split() ? line.substr(Split()) : std::string());
  }

 private:
  size_t Split() const { return position_width + 1 + 6 * count_width; }
};

/// The heading line of the table: labels of the position field and of the
/// code columns 0..9, OTHER and TOTAL (one and two extra blanks before the
/// last two).
std::string HeaderLine(const Layout& layout, std::string_view position,
                       const std::array<std::string_view, 12>& labels) {
  std::string line = LeftIn(position, layout.position_width + 1);
  for (int k = 0; k < 12; ++k) {
    if (k == 10) line += ' ';
    if (k == 11) line += "  ";
    line += RightIn(labels[k], layout.count_width);
  }
  return line;
}

std::string FirstHeader(const Layout& layout) {
  return HeaderLine(layout, "POSI-",
                    {"CODE", "CODE", "CODE", "CODE", "CODE", "CODE", "CODE", "CODE",
                     "CODE", "CODE", "OTHER", "TOTAL"});
}
std::string SecondHeader(const Layout& layout) {
  return HeaderLine(layout, "TION",
                    {"(0)", "(1)", "(2)", "(3)", "(4)", "(5)", "(6)", "(7)", "(8)",
                     "(9)", "CODE", "(0-9)"});
}

uint64_t TotalOf(const Counts& c) {
  uint64_t total = 0;
  for (int k = 0; k < kCodes; ++k) total += c[k];
  return total;
}

/// The counts line: the position, then the counts of codes 0..9, OTHER and
/// TOTAL, a count of 0 shown as a blank.
std::string CountsLine(const Layout& layout, Single position, const Counts& c) {
  std::string line = RightIn(TextForm(position), layout.position_width) + ' ';
  const uint64_t total = TotalOf(c);
  for (int k = 0; k < 12; ++k) {
    if (k == 10) line += ' ';
    if (k == 11) line += "  ";
    const uint64_t n = k == 11 ? total : c[k];
    line += RightIn(n == 0 ? std::string(" ") : CountText(n), layout.count_width);
  }
  return line;
}

/// The median code: the codes are intervals of width 1 centred on each
/// code, and the median is interpolated inside the interval where the
/// cumulative count reaches half of TOTAL. 0 when no record holds a code.
Wide MedianCode(const Counts& c, uint64_t total) {
  if (total == 0) return 0;
  const Wide half = static_cast<Wide>(total) / 2;
  Wide cum = 0;
  Wide m = -0.5L;
  int k = 0;
  while (k < kCodes - 1 && static_cast<Wide>(c[k]) + cum < half) {
    cum += static_cast<Wide>(c[k]);
    m += 1;
    ++k;
  }
  return m + Divide(half - cum, static_cast<Wide>(c[k]));
}

/// A rounded figure of `units` / 10^decimals written as free format writes
/// it: a blank or a minus sign, no 0 before the point, no trailing zeros of
/// the decimals (250 with 2 decimals is " 2.5", 25 is " .25", 100 is " 1").
std::string DecimalText(Wide units, int decimals) {
  const bool negative = units < 0;
  const uint64_t magnitude = static_cast<uint64_t>(std::fabs(units));
  uint64_t scale = 1;
  for (int d = 0; d < decimals; ++d) scale *= 10;
  std::string fraction = std::to_string(magnitude % scale + scale).substr(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  const uint64_t whole = magnitude / scale;
  std::string text = negative ? "-" : " ";
  if (whole != 0 || fraction.empty()) text += std::to_string(whole);
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

/// The median as the table shows it, in a field of four characters: kept
/// in single precision, like every figure of the table, then rounded
/// (halves up) to as many decimals as fit: two below 1 (" .25", "-.25"),
/// one from 1 on (3.29 is " 3.3", 4.57 " 4.6"), so that no digit is cut
/// off the rounded figure. A median of 0 is " 0" and two blanks.
std::string MedianText(const Counts& c, uint64_t total) {
  const Wide kept = Keep(MedianCode(c, total));
  std::string text;
  for (int decimals = 2; decimals >= 0; --decimals) {
    const Wide scale = decimals == 2 ? 100 : decimals == 1 ? 10 : 1;
    text = DecimalText(std::floor(kept * scale + 0.5L), decimals);
    if (text.size() <= kMedianWidth) break;
  }
  if (text == " 0") text += "   ";
  return text.substr(0, kMedianWidth);
}

/// The percent line: the whole percentage of each code among the coded
/// answers (blank where the count is 0), then the median.
std::string PercentLine(const Layout& layout, const Counts& c) {
  std::string line(layout.position_width + 1, ' ');
  const uint64_t total = TotalOf(c);
  for (int k = 0; k < kCodes; ++k) {
    if (c[k] == 0 || total == 0) {
      line.append(layout.count_width, ' ');
      continue;
    }
    const uint64_t percent = 100 * c[k] / total;  // the whole part, exactly
    line += RightIn(CountText(percent) + '%', layout.count_width);
  }
  line += " MEDIAN";
  line += "  ";
  line += MedianText(c, total);
  return line;
}

/// Prints a line of the table and ends it; a line that filled its row
/// exactly has already moved the cursor on, so no empty row follows it.
void PrintRow(Console& con, std::string_view text) {
  con.PrintText(text);
  if (text.empty() || con.screen().col() != 1) con.LineEnd();
}

/// Prints lines of the table on the screen: whole, or tier by tier.
void PrintLines(Console& con, const Layout& layout, const std::string& first,
                const std::string& second) {
  if (!layout.tiers()) {
    PrintRow(con, first);
    PrintRow(con, second);
    return;
  }
  PrintRow(con, layout.FirstTier(first));
  PrintRow(con, layout.FirstTier(second));
  PrintRow(con, layout.SecondTier(first));
  PrintRow(con, layout.SecondTier(second));
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

/// One run of the program: its answers, its files and its table.
class ColtabRun {
 public:
  explicit ColtabRun(System& sys) : sys_(sys), con_(sys.con) {}

  /// The questions, the tally and the table; returns at the Ending.
  void Tabulate();
  /// Closes the data file and puts the report file in place.
  void CloseFiles();
  /// The error report of the run, ended by the space-bar wait.
  void ReportError(const RunTimeError& error);
  /// Closes the data file and drops the unfinished report file.
  void AbandonFiles();

 private:
  bool AskForReport();
  std::string ChooseReportName();
  void CreateReport(const std::string& name);
  bool AskPositions();
  void Tally();
  void ShowProgress();
  void PrintTable();
  void PrintPageHeading(const Layout& layout);
  void WriteReportHeading(const Layout& layout);
  Layout ChooseLayout() const;
  Single PositionOf(int p) const { return Keep(static_cast<Wide>(start_) + p - 1); }

  System& sys_;
  Console& con_;
  int step_ = kStepCreateReport;
  std::string data_name_;
  std::optional<QuestionnaireReader> data_;
  std::optional<AtomicFileWriter> report_;
  bool report_written_ = false;  // a table has gone to the report
  Single start_ = 0;   // ST
  Single np_ = 0;      // NP
  int rows_ = 0;       // positions tabulated: p = 1 to NP
  std::vector<Counts> tally_;  // TallyTable, one row per position
  uint64_t records_ = 0;       // NR
};

void ColtabRun::Tabulate() {
  tally_.assign(kColtabMaxPositions, Counts{});
  SkipThreeLines(sys_);
  data_name_ = con_.AskText("ENTER NAME OF INPUT DATA FILE   ", Mark::kNone);
  const bool with_report = AskForReport();
  if (with_report) {
    step_ = kStepCreateReport;
    CreateReport(ChooseReportName());
  }
  step_ = kStepOpenData;
  data_.emplace(data_name_);
  step_ = kStepAskPositions;
  if (!AskPositions()) return;
  step_ = kStepTally;
  Tally();
  PrintTable();
}

bool ColtabRun::AskForReport() {
  con_.LineEnd();
  con_.PrintText("DO YOU WANT THE TABULATONS SAVED IN A FILE ");
  Key key = ReadKeyEchoClear(sys_);
  return key == 'Y' || key == 'y';
}

// The derived name, unless it is the data file itself: the data file must
// never be replaced by its own report, so the report then takes the whole
// name with ".TAB" added, and the screen says so.
std::string ColtabRun::ChooseReportName() {
  std::string name = ReportFileName(data_name_);
  std::string data_path;
  try {
    data_path = ResolveFileName(data_name_);
  } catch (const RunTimeError&) {
    return name;  // a name that is no file cannot be the report's
  }
  bool moved = false;
  for (int tries = 0; tries < 8 && SameFile(ResolveFileName(name), data_path); ++tries) {
    name += ".TAB";
    moved = true;
  }
  if (SameFile(ResolveFileName(name), data_path)) throw RunTimeError(kBadFileName, name);
  if (moved) {
    con_.PrintText("REPORT FILE IS ");
    con_.PrintLine(name);
  }
  return name;
}

void ColtabRun::CreateReport(const std::string& name) {
  report_.emplace(ResolveFileName(name), sys_.files);
}

bool ColtabRun::AskPositions() {
  for (;;) {
    con_.LineEnd();
    start_ = con_.AskNumber(kStartPrompt, Mark::kNone);
    con_.LineEnd();
    const Single end = con_.AskNumber(kEndPrompt, Mark::kNone);
    np_ = Keep(static_cast<Wide>(end) - start_ + 1);
    if (np_ >= kColtabMaxPositions + 1) {
      con_.PrintNumber(np_);
      con_.NextZone();
      con_.PrintLine("TOO MANY!! ");
      continue;
    }
    if (np_ <= 0) {
      con_.PrintLine("TOO FEW!!");
      return false;
    }
    rows_ = LoopCount(np_);
    return true;
  }
}

void ColtabRun::Tally() {
  con_.ClearScreen();
  con_.PrintText("TABULATIONS FROM ");
  con_.PrintText(data_name_);
  con_.PrintText(", STARTING ");
  con_.PrintNumber(start_);
  con_.PrintText(" FOR ");
  con_.PrintNumber(np_);
  con_.PrintText(" POSITIONS");
  con_.LineEnd();
  std::fill(tally_.begin(), tally_.end(), Counts{});
  con_.LineEnd();
  con_.PrintLine("STARTING TALLY ROUTINE");
  records_ = 0;

  // The character positions of the rows. A position below 1 (or one too
  // large for a position) cannot be taken from a record: that error comes
  // with the first record read, so an empty file still gives its table.
  std::vector<int64_t> positions(rows_);
  std::optional<int> bad_position;
  for (int p = 1; p <= rows_; ++p) {
    try {
      positions[p - 1] = WholeNumber(PositionOf(p));
      if (positions[p - 1] < 1) bad_position = kInvalidArgument;
    } catch (const RunTimeError& e) {
      bad_position = e.code();
    }
  }
  const int64_t first = rows_ > 0 && !bad_position ? positions.front() : 1;
  const int64_t last = rows_ > 0 && !bad_position ? positions.back() : 1;
  // A range of less than one position (1 to .5) tabulates none, and keeps
  // no character.
  const PositionRange kept_range{first, rows_ > 0 ? last - first + 1 : 0};
  data_->KeepPositions({kept_range});
  std::vector<size_t> offsets(rows_);
  for (int p = 0; p < rows_ && !bad_position; ++p) {
    offsets[p] = static_cast<size_t>(positions[p] - first);
  }

  // A whole start position gives one position per row, side by side: the
  // common case, tallied straight along the kept characters.
  bool side_by_side = true;
  for (int p = 0; p < rows_; ++p) side_by_side = side_by_side && offsets[p] == size_t(p);
  const size_t rows = static_cast<size_t>(rows_);
  Counts* const tally = tally_.data();
  BlockTally block(rows);
  uint64_t shown = 0;  // the count last drawn
  // The count is drawn for the first record and then every few thousand:
  // the screen cannot show a million changes, and drawing each one would
  // cost more than the tally.
  auto show_progress_when_due = [&] {
    if (records_ - shown >= kProgressEvery || (shown == 0 && records_ > 0)) {
      ShowProgress();
      shown = records_;
    }
  };
  const bool whole_lines = side_by_side && !bad_position;
  // A line of at least whole_length characters holds every position
  // tabulated, from its character `skipped` on.
  const size_t skipped = static_cast<size_t>(kept_range.first - 1);
  const size_t whole_length = skipped + rows;
  // A record counted where it lies is read past its kept characters, as far
  // as the reader's buffer allows a line to be.
  static_assert(BlockTally::kReadsPastKept <= LineReader::kReadSlack);
  try {
    while (!data_->AtEnd()) {
      // Most records lie whole in the reader's buffer and are counted
      // straight from it; a record across the buffer's end, and every
      // record of a tabulation whose positions are not side by side, is
      // read on its own.
      if (whole_lines) {
        records_ += data_->ReadBufferedRecords([&](std::string_view line) {
          if (line.size() >= whole_length) {
            block.AddInPlace(line.data() + skipped);
          } else {
            block.AddCopy(QuestionnaireReader::KeptIn(line, kept_range));
          }
        });
        // Records counted in place lie in the reader's buffer, which the
        // next read replaces.
        block.CopyRowsInPlace();
        show_progress_when_due();
        if (data_->AtEnd()) break;
      }
      data_->ReadRecord();
      ++records_;
      if (bad_position && rows > 0) throw RunTimeError(*bad_position);
      const std::string_view kept = data_->Kept();
      if (side_by_side) {
        block.AddCopy(kept.substr(0, rows));
      } else {
        for (size_t p = 0; p < rows; ++p) {
          const size_t o = offsets[p];
          ++tally[p][o < kept.size() ? kColumnOf[static_cast<unsigned char>(kept[o])]
                                     : kOther];
        }
      }
      show_progress_when_due();
    }
  } catch (const RunTimeError&) {
    // The error report follows the count of the records read, exactly.
    ShowProgress();
    throw;
  }
  block.AddTo(tally);
  if (records_ > 0) ShowProgress();
  con_.LineEnd();
  con_.PrintLine("TALLY COMPLETED");
}

// The progress line ends like any printed line, so "TALLY COMPLETED" comes
// after an empty row below it.
void ColtabRun::ShowProgress() {
  con_.Locate(5, 30);
  con_.PrintText("RECORD ");
  // NR in free format, built where it is printed: nothing allocated or
  // copied for each record.
  char text[24];
  text[0] = ' ';
  char* end = std::to_chars(text + 1, text + sizeof text - 1, records_).ptr;
  *end++ = ' ';
  con_.PrintText(std::string_view(text, static_cast<size_t>(end - text)));
  con_.LineEnd();
}

Layout ColtabRun::ChooseLayout() const {
  Layout layout;
  for (int p = 1; p <= rows_; ++p) {
    layout.position_width =
        std::max(layout.position_width, TextForm(PositionOf(p)).size());
    const Counts& c = tally_[p - 1];
    const uint64_t largest = std::max(*std::max_element(c.begin(), c.end()), TotalOf(c));
    layout.count_width = std::max(layout.count_width, CountText(largest).size());
  }
  return layout;
}

void ColtabRun::PrintPageHeading(const Layout& layout) {
  con_.ClearScreen();
  con_.PrintText("TABULATIONS FOR  ***");
  con_.PrintText(data_name_);
  con_.PrintText("***, ");
  con_.PrintText(CountFree(records_));
  con_.PrintText(" RECORDS    ");
  con_.LineEnd();
  PrintLines(con_, layout, FirstHeader(layout), SecondHeader(layout));
}

void ColtabRun::WriteReportHeading(const Layout& layout) {
  report_->WriteLine("TABULATIONS FOR DATA FILE ***" + data_name_ + "***, " +
                     CountFree(records_) + " RECORDS    " + " ");
  report_->WriteLine(FirstHeader(layout));
  report_->WriteLine(SecondHeader(layout));
}

// Six positions to a screen page: the line counter starts at 4 below the
// heading and its two header lines, each position adds an empty row, its
// counts line and its percent line, and the page pauses once the counter
// passes 20. The counter takes the heading as one row, as it is but for a
// long data file name. (A table shown in two tiers has four header rows and
// five rows per position, and three positions go to a page.)
void ColtabRun::PrintTable() {
  const Layout layout = ChooseLayout();
  const int rows_per_position = layout.tiers() ? 5 : 3;
  const int first_counter = layout.tiers() ? 6 : 4;
  const int last_row = 23 - rows_per_position;
  int line_counter = 0;
  for (int p = 1; p <= rows_; ++p) {
    const Counts& c = tally_[p - 1];
    const std::string counts = CountsLine(layout, PositionOf(p), c);
    const std::string percent = PercentLine(layout, c);
    if (p == 1 || line_counter > last_row) {
      PrintPageHeading(layout);
      line_counter = first_counter;
    }
    con_.LineEnd();
    PrintLines(con_, layout, counts, percent);
    line_counter += rows_per_position;
    if (line_counter > last_row) PrintPause(sys_);
    if (report_) {
      step_ = kStepWriteReport;
      if (p == 1) WriteReportHeading(layout);
      report_written_ = true;
      report_->WriteLine(" ");
      report_->WriteLine(counts);
      report_->WriteLine(percent);
    }
  }
}

// An earlier report is replaced only by a tabulation: a run that ended
// before its table (too few positions) leaves it, or its absence, as it was.
void ColtabRun::CloseFiles() {
  data_.reset();
  step_ = kStepCloseReport;
  if (report_ && report_written_) report_->Commit();
  report_.reset();
}

void ColtabRun::AbandonFiles() {
  data_.reset();
  report_.reset();  // an uncommitted report leaves the old file in place
}

void ColtabRun::ReportError(const RunTimeError& error) {
  if (con_.screen().col() != 1) con_.LineEnd();
  con_.PrintText("ERROR NUMBER =");
  con_.PrintNumber(static_cast<Single>(error.code()));
  con_.NextZone();
  con_.PrintText("  LINE ");
  con_.PrintNumber(static_cast<Single>(step_));
  con_.LineEnd();
  con_.PrintText(CountFree(records_));
  con_.PrintLine(" CASES PROCESSED.  PROGRAM TERMINATED.");
  WaitSpaceBar(sys_);
}

}  // namespace

std::string ReportFileName(std::string_view data_name) {
  std::string name(data_name);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  const size_t file_start = name.find_last_of("/\\:");
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && (file_start == std::string::npos || dot > file_start)) {
    return name.substr(0, dot + 1) + "TAB";
  }
  return name + ".TAB";
}

void RunColtab(System& sys) {
  ShowBanner(sys, {"  SINGLE COLUMN TABULATION PROGRAM  "});
  ColtabRun run(sys);
  try {
    run.Tabulate();
    run.CloseFiles();
  } catch (const RunTimeError& error) {
    run.ReportError(error);
    run.AbandonFiles();
  }
  PrintPause(sys);
}

}  // namespace korvale
