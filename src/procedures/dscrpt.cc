#include "procedures/dscrpt.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "procedures/sample_statistics.h"
#include "samples/data_dialogue.h"
#include "samples/sample_entry.h"
#include "shell/chart.h"
#include "shell/screen_procedures.h"

namespace korvale {
namespace {

constexpr int kMaxScores = 250;
// The program holds one sample, but a file of several samples (the most any
// dialogue of the system writes is 20) is read whole and then refused as
// the wrong kind of file, not as a file too large.
constexpr int kLoadableSamples = 20;
// Before each row, a cursor past this row ends the page: twelve rows on
// screen lines 4 to 15.
constexpr int kLastTableRow = 15;

constexpr std::string_view kHeading1 = "                           CUMULATIVE  PERCENTILE";
constexpr std::string_view kHeading2 =
    "         SCORE  FREQUENCY  FREQUENCY      RANK     T-SCORE";
constexpr std::string_view kRowTemplate =
    "      #####.##     ####       #####        ##        ##";
constexpr std::string_view kMeanLine = "      THE MEAN =          #######.####";
constexpr std::string_view kStdDevLine = "      STANDARD DEVIATION = ######.####";
constexpr std::string_view kMedianLine = "      COMPUTED MEDIAN =   #######.####";

// The histogram of --charts: a bar for each score of the table while there
// are at most this many, else equal intervals.
constexpr size_t kMostScoreBars = 40;
constexpr std::string_view kScoreBarsTitle = "HISTOGRAM OF THE SCORES: THE FREQUENCY OF EACH SCORE";
constexpr std::string_view kBinnedTitle = "HISTOGRAM OF THE SCORES IN EQUAL INTERVALS (STURGES' RULE)";
constexpr std::string_view kHistogramLegend =
    "M = THE MEAN   D = THE COMPUTED MEDIAN   * = BOTH IN ONE COLUMN";

// "ENTER YOUR SAMPLE SIZE" until the size is at least 2 and fits the
// storage, then the scores and the review. A size below 2 is refused where
// it is typed, as the other programs refuse it: otherwise the scores typed
// after it would answer later questions and the report divide by zero.
void EnterSample(System& sys) {
  Console& con = sys.con;
  Single n;
  do {
    con.PrintLine("ENTER YOUR SAMPLE SIZE");
    n = con.AskNumber("");
  } while (!CheckSampleSize(sys, n));
  SampleSet& set = sys.samples;
  set.count = 1;
  set.sizes.assign(1, n);
  set.scores.assign(1, {});
  set.total_cases = n;
  EnterScores(sys);
}

// The disk question until the scores are in memory and reviewed: typed, or
// loaded from a file of one sample.
DataSource ObtainScores(System& sys) {
  DataDialogue dialogue{
      .type = [&sys] { EnterSample(sys); },
      // A file of several samples is refused as soon as it is read, before
      // anything of it is completed or kept.
      .check = [](const SampleSet& set) -> std::string {
        if (set.count == 1) return "";
        return "FILE NOT USED: IT MUST HOLD ONE SAMPLE OF UP TO 250 SCORES.";
      },
  };
  return ObtainSampleData(sys, dialogue);
}

void PrintHeading(Console& con) {
  con.PrintLine(kHeading1);
  con.PrintLine(kHeading2);
  con.LineEnd();
}

void PrintDistribution(System& sys, std::span<const FrequencyRow> rows,
                       const DistributionFigures& f) {
  Console& con = sys.con;
  Single n = rows.empty() ? 0 : rows.front().cumulative;
  con.ClearScreen();
  PrintHeading(con);
  Wide counted = 0;
  for (const FrequencyRow& row : rows) {
    counted += row.frequency;
    Single below = Keep(n - counted);
    Single rank = PercentileRank(row.frequency, below, n);
    Single t_score = TScore(row.score, f.mean, f.std_dev);
    if (con.screen().row() > kLastTableRow) {
      PrintPause(sys);
      PrintHeading(con);
    }
    con.PrintTemplate(kRowTemplate,
                      {row.score, row.frequency, row.cumulative, rank, t_score});
    con.LineEnd();
  }
  con.LineEnd();
  con.PrintTemplate(kMeanLine, {f.mean});
  con.LineEnd();
  con.PrintTemplate(kStdDevLine, {f.std_dev});
  con.LineEnd();
  con.PrintTemplate(kMedianLine, {f.median});
  con.LineEnd();
}

// The histogram page: the frequency table's own scores, or their equal
// intervals when there are too many for a bar each, with the mean and the
// median on the axis.
void ShowHistogram(System& sys, std::span<const FrequencyRow> rows,
                   const DistributionFigures& f) {
  if (rows.empty()) return;
  std::vector<HistogramBar> values;
  for (const FrequencyRow& row : rows) values.push_back({row.score, row.score, row.frequency});
  bool binned = values.size() > kMostScoreBars;
  std::vector<HistogramBar> bars =
      binned ? EqualBins(values, SturgesBins(rows.front().cumulative)) : values;
  const AxisMark marks[] = {{f.mean, 'M'}, {f.median, 'D'}};
  sys.con.ClearScreen();
  DrawHistogram(sys.con.screen(), binned ? kBinnedTitle : kScoreBarsTitle, bars, marks,
                kHistogramLegend);
  PrintPause(sys);
}

}  // namespace

std::vector<FrequencyRow> TabulateFrequencies(std::span<const Single> sorted) {
  std::vector<FrequencyRow> rows;
  for (Single x : sorted) {
    if (rows.empty() || x != rows.back().score) {
      rows.push_back({x, 1, 0});
    } else {
      rows.back().frequency += 1;
    }
  }
  Single cumulative = 0;
  for (size_t i = rows.size(); i-- > 0;) {
    cumulative += rows[i].frequency;
    rows[i].cumulative = cumulative;
  }
  return rows;
}

DistributionFigures DescribeDistribution(std::span<const FrequencyRow> rows) {
  // About the highest score, equal scores contribute exactly 0 and the
  // difference Q*N - T*T keeps the digits that large products would cancel.
  SeriesSums sums{.origin = rows.empty() ? 0 : rows.front().score};
  for (size_t i = rows.size(); i-- > 0;) sums.AddWeighted(rows[i].score, rows[i].frequency);
  DistributionFigures f;
  const SeriesDescription described = DescribeWeightedSeries(sums);
  f.std_dev = Keep(described.std_dev);
  f.mean = Keep(described.mean);
  // The median: counting down from the highest score, the row where the
  // running count first reaches half of N, interpolated in its unit
  // interval.
  Wide half = sums.weights / 2;
  Wide running = 0;
  for (const FrequencyRow& row : rows) {
    running += row.frequency;
    if (half > running) continue;
    Wide above = running - row.frequency;
    f.median = Keep((row.score + 0.5L) - (half - above) / row.frequency);
    break;
  }
  return f;
}

Single PercentileRank(Single frequency, Single below, Single n) {
  Single rank = Keep(Divide(frequency * 0.5L + below, n) * 100);
  return rank < 1 ? 1 : rank;
}

Single TScore(Single score, Single mean, Single std_dev) {
  return Keep(Divide((static_cast<Wide>(score) - mean) * 10, std_dev) + 50);
}

void RunDscrpt(System& sys) {
  ShowBanner(sys, {"  FREQUENCY DISTRIBUTION, PERCENTILES  ",
                   "        AND T-SCORE VALUES             "});
  sys.con.PrintLine(" ");
  sys.con.LineEnd();
  SetUpSampleSet(sys, "SAMPLE", kLoadableSamples, kMaxScores);
  // One sample: of a table, the column of scores the user names.
  sys.samples.table_use = TableUse::kOneSample;
  SampleSetRelease release(sys);
  if (ObtainScores(sys) == DataSource::kNeither) return;
  OfferSave(sys);
  // The figures count the scores the sample holds after the review (a size
  // of 3.5 holds three), sorted in the set itself so that the second save
  // writes them in that order.
  std::vector<Single>& scores = sys.samples.scores[0];
  SortDescending(scores);
  std::vector<FrequencyRow> rows = TabulateFrequencies(scores);
  DistributionFigures figures = DescribeDistribution(rows);
  PrintDistribution(sys, rows, figures);
  PrintPause(sys);
  if (sys.settings.charts) ShowHistogram(sys, rows, figures);
  OfferSave(sys);
}

}  // namespace korvale
