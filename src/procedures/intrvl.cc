#include "procedures/intrvl.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "procedures/sample_statistics.h"
#include "samples/data_dialogue.h"
#include "samples/review_edit.h"
#include "samples/sample_entry.h"
#include "samples/table_dialogue.h"
#include "shell/chart.h"
#include "shell/screen_procedures.h"

namespace korvale {

void SortIntervals(std::vector<IntervalLine>& lines) {
  std::stable_sort(lines.begin(), lines.end(),
                   [](const IntervalLine& a, const IntervalLine& b) {
                     return a.midpoint > b.midpoint;
                   });
}

size_t IntervalLineCount(std::span<const IntervalLine> lines) {
  size_t count = 0;
  while (count < lines.size() && lines[count].midpoint >= kIntervalEndMarker) ++count;
  return count;
}

GroupedFigures ComputeGroupedFigures(std::span<const IntervalLine> data_lines) {
  // A frequency below 0 is no count of scores; the figures would mean
  // nothing (a negative variance, a negative sample size).
  for (const IntervalLine& line : data_lines) {
    if (line.frequency < 0) throw RunTimeError(kInvalidArgument, "A FREQUENCY BELOW 0");
  }
  // About the first midpoint: the deviations are exact in the wide
  // significand for midpoints of like size.
  SeriesSums deviations{.origin = data_lines.empty() ? 0 : data_lines.front().midpoint};
  WideSum sum, squares;
  for (const IntervalLine& line : data_lines) {
    Wide m = line.midpoint;
    Wide f = line.frequency;
    sum.Add(f * m);
    squares.Add((m * f) * m);
    deviations.AddWeighted(m, f);
  }
  GroupedFigures g;
  g.frequency_sum = deviations.weights;
  g.midpoint_sum = sum.value();
  g.midpoint_square_sum = squares.value();
  const Wide big_n = g.frequency_sum;
  // Never below 0 for frequencies of 0 and more: a value below is the
  // rounding residue of the difference.
  Wide numerator = std::max<Wide>(
      0, big_n * deviations.sum_squares - deviations.total * deviations.total);
  g.deviation_square_sum = Divide(numerator, big_n);
  g.variance = Divide(g.deviation_square_sum, big_n);
  const SeriesDescription described = DescribeWeightedSeries(deviations);
  g.std_dev = described.std_dev;
  g.std_error = described.std_error;
  g.mean = described.mean;
  return g;
}

namespace {

constexpr std::string_view kSampleSizeRow = "    SAMPLE SIZE =              #####";
constexpr std::string_view kSumRow = "    SUM OF SCORES =   #########.####";
constexpr std::string_view kSquareSumRow = "    SUM X SQ =    #############.####";
constexpr std::string_view kDeviationRow = "    SUM x SQ =        #########.####";
constexpr std::string_view kVarianceRow = "    THE VARIANCE =    #########.####";
constexpr std::string_view kMeanRow = "    THE MEAN =           ######.####";
constexpr std::string_view kStdDevRow = "    STANDARD DEVIATION = ######.####";
constexpr std::string_view kStdErrorRow = "    THE STANDARD ERROR = ######.####";
constexpr std::string_view kHistogramTitle = "HISTOGRAM OF THE GROUPED FREQUENCIES";
constexpr std::string_view kHistogramLegend = "M = THE MEAN";

// The table goes on on a fresh page once a row has passed this one.
constexpr int kLastTableRow = 12;

Single Count(size_t n) { return static_cast<Single>(n); }

// The data lines of a sorted list: those before the end line.
std::span<const IntervalLine> DataLines(const std::vector<IntervalLine>& lines) {
  return std::span<const IntervalLine>(lines).first(IntervalLineCount(lines) - 1);
}

void PrintIntervalCount(Console& con, size_t data_lines, std::string_view words) {
  con.PrintText(" ");
  con.NextZone();
  con.PrintNumber(Count(data_lines));
  con.PrintLine(words);
}

// Pairs until 0, 0, which becomes the end line. A pair with only one of the
// two numbers 0 is a data line.
std::vector<IntervalLine> TypeIntervals(System& sys) {
  Console& con = sys.con;
  con.PrintLine("ENTER YOUR DATA,  MIDPOINT OF INTERVAL AND FREQUENCY ON A LINE.");
  con.PrintLine("AFTER YOUR LAST SCORE, ENTER A ZERO FOR INTERVAL AND");
  con.PrintLine("                       A ZERO FOR FREQUENCY.");
  std::vector<IntervalLine> lines;
  for (;;) {
    auto [midpoint, frequency] = con.AskTwoNumbers("");
    if (midpoint == 0 && frequency == 0) break;
    if (lines.size() == static_cast<size_t>(kMaxIntervalLines)) {
      con.PrintLine("TOO MANY INTERVALS. " + std::to_string(kMaxIntervalLines) +
                    " IS THE MOST YOU CAN HAVE.");
      con.PrintLine("ENTER A ZERO FOR INTERVAL AND FREQUENCY TO END.");
      continue;
    }
    lines.push_back({midpoint, frequency});
  }
  lines.push_back({kIntervalEndMarker, 0});
  SortIntervals(lines);
  return lines;
}

// The lines of a grouped data file; nothing when the user gives no name,
// to go back to the disk question. A file whose lines cannot be used is
// reported by the load dialogue and the name asked again; only the title
// of a file taken heads the report.
std::optional<std::vector<IntervalLine>> LoadIntervals(System& sys) {
  Console& con = sys.con;
  std::vector<IntervalLine> lines;
  std::string left_out;
  // Of a table holding more than the two columns, the user names them.
  SampleSetRelease release(sys);
  sys.samples.table_use = TableUse::kIntervals;
  sys.samples.table_columns = {.fewest = 2, .most = 2};
  std::optional<NamedFile> file =
      LoadSampleBody(sys, GroupedTableCapacity(), [&](SampleFileBody& body) {
        lines = ReadIntervalLines(body);
        if (body.table) left_out = LeftOutLine(*body.table);
        return std::string();
      });
  if (!file) return std::nullopt;
  sys.data_title = std::move(file->title);
  sys.on_disk_flag = true;
  // A file of the system is in order already; a hand-made one is put in
  // order like typed lines.
  SortIntervals(lines);
  // In sight of the load's first lines, however many columns it skipped.
  file->shown.PrintLine(sys, PrintableTitle(sys.data_title));
  if (!left_out.empty()) file->shown.PrintLine(sys, left_out);
  file->shown.MakeRoom(sys);
  PrintIntervalCount(con, IntervalLineCount(lines) - 1, " INTERVALS  ");
  // The review question clears the screen: the title and the count stay
  // until the user has seen them, as the other load messages do.
  WaitSpaceBar(sys);
  return lines;
}

void ListIntervals(System& sys, const std::vector<IntervalLine>& lines) {
  Console& con = sys.con;
  con.LineEnd();
  con.PrintLine("LINE       INTERVAL       FREQUENCY");
  std::span<const IntervalLine> data = DataLines(lines);
  for (size_t l = 1; l <= data.size(); ++l) {
    con.PrintNumber(Count(l));
    con.NextZone();
    con.PrintNumber(data[l - 1].midpoint);
    con.NextZone();
    con.PrintNumber(data[l - 1].frequency);
    con.LineEnd();
  }
  con.LineEnd();
}

// The line number of a change, asked until it names a data line, so that
// the end line keeps its marker. None when there is no data line at all.
std::optional<size_t> AskLineNumber(System& sys, size_t data_lines) {
  Console& con = sys.con;
  if (data_lines == 0) {
    con.PrintLine("THERE ARE NO INTERVALS TO CHANGE.");
    return std::nullopt;
  }
  for (;;) {
    con.PrintLine("INPUT LINE NUMBER");
    Single answer = con.AskNumber("");
    // Compared as a number first: an answer far beyond any line has no
    // whole number to round to.
    if (answer > -1 && answer < Count(data_lines) + 1) {
      int32_t l = WholeNumber(answer);
      if (l >= 1 && static_cast<size_t>(l) <= data_lines) return l;
    }
    con.PrintLine("THE LINE NUMBER MUST BE FROM 1 TO " + std::to_string(data_lines) +
                  ".");
  }
}

void ChangeIntervals(System& sys, std::vector<IntervalLine>& lines) {
  Console& con = sys.con;
  for (;;) {
    YesNo answer = AskChangeValues(sys);
    if (answer == YesNo::kNo) return;
    if (answer != YesNo::kYes) continue;
    std::optional<size_t> l = AskLineNumber(sys, IntervalLineCount(lines) - 1);
    if (!l) continue;
    con.PrintLine("ENTER NEW VALUES FOR INTERVAL AND FREQUENCY");
    auto [midpoint, frequency] = con.AskTwoNumbers("");
    lines[*l - 1] = {midpoint, frequency};
    sys.on_disk_flag = false;
    SortIntervals(lines);
  }
}

void ReviewIntervals(System& sys, std::vector<IntervalLine>& lines) {
  for (;;) {
    const YesNo answer = AskViewOrEdit(sys);
    if (answer == YesNo::kNo) return;
    if (answer != YesNo::kYes) continue;
    ListIntervals(sys, lines);
    ChangeIntervals(sys, lines);
  }
}

// The disk question until the lines are in memory and reviewed: typed, or
// loaded from a grouped data file. The question is asked again after a
// neither answer.
std::vector<IntervalLine> ObtainIntervals(System& sys) {
  std::vector<IntervalLine> lines;
  DataDialogue dialogue{
      .type =
          [&] {
            lines = TypeIntervals(sys);
            ReviewIntervals(sys, lines);
          },
      .load =
          [&] {
            std::optional<std::vector<IntervalLine>> loaded = LoadIntervals(sys);
            if (!loaded) return false;
            lines = *std::move(loaded);
            ReviewIntervals(sys, lines);
            return true;
          },
      .after_neither = AfterNeither::kAskAgain,
  };
  ObtainSampleData(sys, dialogue);
  return lines;
}

// The title line through the sample module, then the lines and the end
// line. A write that fails is reported by the save dialogue and the name
// asked again; an empty name leaves the lines unsaved. Only a title saved
// heads the report.
void SaveIntervals(System& sys, const std::vector<IntervalLine>& lines) {
  Console& con = sys.con;
  const size_t line_count = IntervalLineCount(lines);
  std::optional<NamedFile> file = SaveSampleBody(sys, [&](SampleFileSink& sink) {
    WriteIntervalLines(sink, std::span<const IntervalLine>(lines).first(line_count));
  });
  if (!file) return;
  sys.data_title = std::move(file->title);
  sys.on_disk_flag = true;
  con.PrintText("YOUR DATA HAS BEEN SAVED AS FILE = ");
  con.NextZone();
  con.PrintLine(file->typed_name);
  PrintIntervalCount(con, line_count - 1, " INTERVALS");
  PrintPause(sys);
}

// A neither answer asks again a line lower.
void OfferToSaveBeforeComputing(System& sys, const std::vector<IntervalLine>& lines) {
  for (;;) {
    sys.con.LineEnd();
    if (sys.on_disk_flag) return;  // the lines are on disk: nothing is asked
    const YesNo answer = AskSaveQuestion(sys);
    if (answer == YesNo::kYes) SaveIntervals(sys, lines);
    if (answer != YesNo::kNeither) return;
  }
}

void OfferToSaveAtTheEnd(System& sys, const std::vector<IntervalLine>& lines) {
  if (sys.on_disk_flag) return;
  for (;;) {
    const YesNo answer = AskSaveQuestion(sys);
    if (answer == YesNo::kYes) SaveIntervals(sys, lines);
    if (answer != YesNo::kNeither) return;
  }
}

// The table of the data lines, paged below row 12 without its heading again.
void PrintIntervalTable(System& sys, std::span<const IntervalLine> data) {
  Console& con = sys.con;
  con.ClearScreen();
  con.LineEnd();
  con.PrintLine("INTERVAL");
  con.PrintLine("MIDPOINT   FREQUENCY    FREQ x INTERVAL   F x I x I");
  con.LineEnd();
  for (const IntervalLine& line : data) {
    Single fm = Keep(static_cast<Wide>(line.frequency) * line.midpoint);
    Single fmm = Keep(static_cast<Wide>(line.midpoint) * fm);
    con.PrintNumber(line.midpoint);
    con.NextZone();
    con.PrintNumber(line.frequency);
    con.NextZone();
    con.PrintNumber(fm);
    con.NextZone();
    con.PrintNumber(fmm);
    con.LineEnd();
    if (con.screen().row() > kLastTableRow) PrintPause(sys);
  }
}

void PrintFigure(Console& con, std::string_view row, Wide value) {
  con.PrintTemplate(row, {Keep(value)});
  con.LineEnd();
}

void PrintFigures(System& sys, const GroupedFigures& g) {
  Console& con = sys.con;
  con.PrintLine(" ");
  con.PrintLine(" ");
  PrintFigure(con, kSampleSizeRow, g.frequency_sum);
  PrintFigure(con, kSumRow, g.midpoint_sum);
  PrintFigure(con, kSquareSumRow, g.midpoint_square_sum);
  PrintFigure(con, kDeviationRow, g.deviation_square_sum);
  PrintFigure(con, kVarianceRow, g.variance);
  con.LineEnd();
  PrintFigure(con, kMeanRow, g.mean);
  PrintFigure(con, kStdDevRow, g.std_dev);
  PrintFigure(con, kStdErrorRow, g.std_error);
  SkipThreeLines(sys);
  PrintPause(sys);
}

// The histogram of --charts: each interval's frequency as a bar as wide as
// the nearest two midpoints are apart (the class width), centred on its
// midpoint, with the mean on the axis.
void ShowGroupedHistogram(System& sys, std::span<const IntervalLine> data,
                          const GroupedFigures& g) {
  if (data.empty()) return;
  Wide width = 0;
  for (size_t i = 1; i < data.size(); ++i) {
    Wide gap = static_cast<Wide>(data[i - 1].midpoint) - data[i].midpoint;
    if (gap > 0 && (width == 0 || gap < width)) width = gap;
  }
  std::vector<HistogramBar> bars;
  for (const IntervalLine& line : data) {
    bars.push_back({line.midpoint - width / 2, line.midpoint + width / 2, line.frequency});
  }
  const AxisMark marks[] = {{g.mean, 'M'}};
  sys.con.ClearScreen();
  DrawHistogram(sys.con.screen(), kHistogramTitle, bars, marks, kHistogramLegend);
  PrintPause(sys);
}

void RunIntrvlDialogue(System& sys) {
  std::vector<IntervalLine> lines = ObtainIntervals(sys);
  OfferToSaveBeforeComputing(sys, lines);
  std::span<const IntervalLine> data = DataLines(lines);
  PrintIntervalTable(sys, data);
  const GroupedFigures figures = ComputeGroupedFigures(data);
  PrintFigures(sys, figures);
  if (sys.settings.charts) ShowGroupedHistogram(sys, data, figures);
  OfferToSaveAtTheEnd(sys, lines);
}

}  // namespace

void RunIntrvl(System& sys) {
  ShowBanner(sys, {"  MEAN AND S.D. FROM GROUPED DATA  "});
  SetUpSampleSet(sys, "SAMPLE", 0, 0);
  SampleSetRelease release(sys);
  RunIntrvlDialogue(sys);
}

}  // namespace korvale
