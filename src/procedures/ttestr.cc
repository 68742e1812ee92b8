#include "procedures/ttestr.h"

#include <optional>
#include <string>
#include <string_view>

#include "procedures/chart_pages.h"
#include "procedures/repeated_scores.h"
#include "procedures/sample_statistics.h"
#include "samples/data_dialogue.h"
#include "samples/sample_entry.h"
#include "shell/probabilities.h"
#include "shell/screen_procedures.h"

namespace korvale {
namespace {

constexpr int kTimes = 2;
constexpr int kMaxPairs = 250;
constexpr Single kMinPairs = 2;

// The pairs fit between 2 and the storage.
constexpr CountQuestion kPairCount = {
    .prompt = "ENTER YOUR SAMPLE SIZE",
    .least = AtLeast(kMinPairs),
    .most = AtMost(kMaxPairs),
    .too_few = "TOO FEW.  YOU MUST HAVE AT LEAST TWO PAIRS.",
    .too_many = "TOO MANY PAIRS.  250 IS THE MOST YOU CAN HAVE.",
};

constexpr std::string_view kHeader =
    "                            TIME 1       TIME 2   DIFFERENCE";
constexpr std::string_view kMeansRow =
    "          MEANS         ######.###   ######.###   ######.###";
constexpr std::string_view kStdDevRow =
    "          STD  DEV      #####.####   #####.####   #####.####";
constexpr std::string_view kStdErrorRow =
    "          STD  ERRORS   ####.#####   ####.#####   ####.#####";
constexpr std::string_view kTValueRow =
    "          T VALUE                                 ####.#####";

SeriesFigures KeepFigures(const SeriesDescription& f) {
  return {Keep(f.mean), Keep(f.std_dev), Keep(f.std_error)};
}

// The column where the second question of a pair is drawn.
constexpr int kSecondTimeColumn = 20;

// Where the second question of a pair goes: column 20 of the pair's row, or
// one blank after the first answer where that answer reaches column 20 (so
// that "1234.5" is not drawn over); at column 20 of the row below when the
// answer leaves no room for the question on its last row.
void LocateSecondTime(Console& con, int pair_row) {
  Screen& screen = con.screen();
  Console::AnswerEnd end = con.LastAnswerEnd();
  if (end.row < 1) end.row = screen.row();  // the pair's row scrolled off
  if (end.row == pair_row && end.col <= kSecondTimeColumn) {
    con.Locate(pair_row, kSecondTimeColumn);
  } else if (end.col == 1) {  // the answer filled its last row to the end
    con.Locate(end.row, kSecondTimeColumn);
  } else if (end.col + 3 <= kScreenCols) {
    con.Locate(end.row, end.col + 1);
  } else {
    con.Locate(screen.row(), kSecondTimeColumn);
  }
}

// One pair per row: the case number, the first time after the next zone,
// the second time at column 20 of the same row (followed up the screen
// when the first answer's line end scrolled it). An answer holding two
// numbers is the whole pair, as the screen asks: the second question is
// not drawn.
void EnterPairs(System& sys, Single n) {
  Console& con = sys.con;
  Screen& screen = con.screen();
  con.PrintLine("ENTER YOUR SCORES, ONE PAIR ON A LINE.");
  con.PrintText("    ");
  con.NextZone();
  con.PrintText("TIME 1");
  con.NextZone();
  con.PrintText("TIME 2");
  con.LineEnd();
  con.PrintText("CASE");
  con.NextZone();
  con.PrintText("VALUE");
  con.NextZone();
  con.PrintText("VALUE");
  con.LineEnd();
  std::vector<std::vector<Single>>& scores = sys.samples.scores;
  int pairs = LoopCount(n);
  for (int i = 1; i <= pairs; ++i) {
    int row = screen.row();
    uint64_t scrolls = screen.scroll_count();
    con.PrintNumber(static_cast<Single>(i));
    con.NextZone();
    // A pair is two numbers: a third would be dropped, so such an answer is
    // asked again.
    auto [first, second] =
        con.AskNumbersInRange("", Mark::kQuestion, Console::Numbers::kOneOrTwo);
    scores[0][i - 1] = first.value;
    if (second.found) {
      scores[1][i - 1] = second.value;
      continue;
    }
    row -= static_cast<int>(screen.scroll_count() - scrolls);
    LocateSecondTime(con, row);
    scores[1][i - 1] = con.AskNumber("");
  }
}

// Two times of the pairs typed; a file of two times of equal size.
RepeatedShape PairShape(Single typed_n) {
  return {.label = "TIME",
          .max_measures = kTimes,
          .max_cases = kMaxPairs,
          .measures = kTimes,
          .cases = typed_n,
          .file = {.fewest_measures = AtLeast(kTimes),
                   .most_measures = AtMost(kTimes),
                   .fewest_cases = kMinPairs,
                   .refusal =
                       "FILE NOT USED: IT MUST HOLD 2 TIMES OF EQUAL SIZE, 2 TO 250 CASES EACH."},
          .table_columns = kTimes};
}

// The sums of score(0) to score(n - 1) about `origin`, in that order.
template <typename ScoreOf>
SeriesSums SumSeries(size_t n, Wide origin, ScoreOf score) {
  SeriesSums sums{.origin = origin};
  for (size_t i = 0; i < n; ++i) sums.Add(score(i));
  return sums;
}

}  // namespace

PairedTTest ComputePairedTTest(std::span<const Single> first,
                               std::span<const Single> second, Single n) {
  // About the first pair, equal values sum to exactly 0, so a series
  // without variation has a standard deviation of 0, not the rounding
  // residue of its squares. The shift cancels only when the pairs summed
  // are the n of the divisors; a count that is not whole sums from 0.
  SeriesSums sums[3];
  if (!first.empty() && static_cast<Wide>(first.size()) == n) {
    sums[0].origin = ChooseOrigin(first);
    sums[1].origin = ChooseOrigin(second);
    sums[2].origin = sums[1].origin - sums[0].origin;  // the first pair's difference
  }
  // Each series in a pass of its own, its two sums in x87 registers (the
  // six sums and three origins of one pass do not fit the eight, and every
  // addition then went through memory), the three at once for a table's
  // millions of pairs. Each sum takes the same additions in case order.
  const size_t pairs = first.size();
  const size_t additions[] = {pairs, pairs, pairs};
  SumAtOnce(additions, [&](size_t s) {
    if (s == 0) sums[0] = SumSeries(pairs, sums[0].origin, [&](size_t i) { return first[i]; });
    if (s == 1) sums[1] = SumSeries(pairs, sums[1].origin, [&](size_t i) { return second[i]; });
    if (s == 2) {
      sums[2] = SumSeries(pairs, sums[2].origin, [&](size_t i) {
        return static_cast<Wide>(second[i]) - static_cast<Wide>(first[i]);
      });
    }
  });
  Wide wide_n = n;
  SeriesDescription difference = DescribeSeries(wide_n, sums[2]);
  PairedTTest result;
  result.first = KeepFigures(DescribeSeries(wide_n, sums[0]));
  result.second = KeepFigures(DescribeSeries(wide_n, sums[1]));
  result.difference = KeepFigures(difference);
  result.df = wide_n - 1;
  result.difference_mean = difference.mean;
  result.difference_std_dev = difference.std_dev;
  result.difference_std_error = difference.std_error;
  if (difference.std_error != 0) {
    result.wide_t = difference.mean / difference.std_error;
    result.t = Keep(*result.wide_t);
  }
  return result;
}

void PrintPairedTTestReport(System& sys, const PairedTTest& f) {
  Console& con = sys.con;
  con.ClearScreen();
  con.PrintLine(PrintableTitle(sys.data_title));
  SkipThreeLines(sys);
  con.PrintLine(kHeader);
  con.LineEnd();
  con.PrintTemplate(kMeansRow, {f.first.mean, f.second.mean, f.difference.mean});
  con.LineEnd();
  con.PrintTemplate(kStdDevRow,
                    {f.first.std_dev, f.second.std_dev, f.difference.std_dev});
  con.LineEnd();
  con.PrintTemplate(kStdErrorRow, {f.first.std_error, f.second.std_error,
                                   f.difference.std_error});
  con.LineEnd();
  con.PrintTemplate(kTValueRow, {f.t});
  con.LineEnd();
  if (sys.settings.p_values && f.wide_t) {
    // The d of the differences (d_z): their mean over their own standard
    // deviation, not over that of either time.
    PrintAddedLine(
        sys.con, ProbabilityLine(
                     "          D.F. = " + DegreesText(f.df), TwoSidedTProbability(*f.wide_t, f.df),
                     {EffectText("COHEN'S D_Z", CohensD(f.difference_mean, f.difference_std_dev))}));
    PrintAddedLine(sys.con, IntervalLine("          ", TInterval(f.difference_mean,
                                                                  f.difference_std_error, f.df)));
  }
  SkipThreeLines(sys);
  PrintPause(sys);
}

void RunTtestr(System& sys) {
  ShowBanner(sys, {"  T-TEST FOR CORRELATED MEANS  "});
  sys.con.LineEnd();
  sys.con.LineEnd();
  Single typed_n = AskCount(sys.con, kPairCount);
  const RepeatedScores data = ObtainRepeatedScores(
      sys, PairShape(typed_n), [&sys, typed_n] { EnterPairs(sys, typed_n); });
  if (data.source == DataSource::kNeither) return;
  // The pairs held as reviewed: a size of 2.5 asked for two pairs, and
  // two is the n of every figure.
  const size_t held = HeldCases(sys.samples);
  CaseScores cut;
  const CaseScores& pairs = CaseScoresOf(sys.samples, kTimes, held, cut);
  PairedTTest figures = OfferSaveOnError(sys, [&] {
    return ComputePairedTTest(pairs[0], pairs[1], static_cast<Single>(held));
  });
  PrintPairedTTestReport(sys, figures);
  if (sys.settings.charts) ShowSampleIntervals(sys, pairs, "TIME");
  OfferSave(sys);
}

}  // namespace korvale
