#include "procedures/group_analysis.h"

#include <algorithm>
#include <string_view>

#include "procedures/ttesti.h"
#include "samples/data_dialogue.h"
#include "samples/sample_entry.h"
#include "shell/probabilities.h"
#include "shell/screen_procedures.h"

namespace korvale {
namespace {

constexpr std::string_view kSampleHeader =
    "         GROUP     CASES          MEAN       STD DEV     STD ERROR";
constexpr std::string_view kSampleRow =
    "            ##   #######   #######.###  #######.####  ######.#####";
constexpr std::string_view kTotalRow =
    "         TOTAL  ########   #######.###  #######.####  ######.#####";
constexpr std::string_view kSummaryHeader =
    "  ANOVA SUMMARY       SUM OF SQRS    D.F.     MEAN SQ.    F RATIO";
constexpr std::string_view kBetweenRow =
    "  BETWEEN GROUPS   ###########.##  ######  ######.####  ####.####";
constexpr std::string_view kWithinRow =
    "  WITHIN GROUPS    ###########.##  ######  ######.####";
constexpr std::string_view kSummaryTotalRow =
    "  TOTAL          #############.##  ###### ";

/// Rows of the sample table before the screen is full: the pause comes
/// after the 16th row and, the counter running on, after every later one.
constexpr int kRowsBeforePause = 15;

/// How many samples of the set take part: as many as counted, never more
/// than the set holds.
size_t SamplesOf(const SampleSet& set) {
  return std::min<size_t>(LoopCount(set.count),
                          std::min(set.sizes.size(), set.scores.size()));
}

/// The scores of sample j (from 0) that its size counts, never more than
/// the set holds.
std::span<const Single> ScoresOf(const SampleSet& set, size_t j) {
  return std::span(set.scores[j].data(),
                   std::min<size_t>(LoopCount(set.sizes[j]), set.scores[j].size()));
}

/// The samples of the set, summed. Each sample counts the scores it holds:
/// a size of 2.5 asked for two scores, and two is its number of cases in
/// every figure.
std::vector<GroupSummary> SumSamples(const SampleSet& set) {
  size_t k = SamplesOf(set);
  std::vector<GroupSummary> groups;
  groups.reserve(k);
  for (size_t j = 0; j < k; ++j) {
    std::span<const Single> scores = ScoresOf(set, j);
    groups.push_back(SumScores(static_cast<Single>(scores.size()), scores,
                               ChooseOrigin(set, j)));
  }
  return groups;
}

void PrintTotalRow(System& sys, const OverallFigures& overall) {
  sys.con.LineEnd();
  sys.con.PrintTemplate(kTotalRow, {Keep(overall.cases), Keep(overall.mean),
                                    Keep(overall.std_dev), Keep(overall.std_error)});
  sys.con.LineEnd();
}

void PrintSummary(System& sys, const AnovaSummary& a) {
  Console& con = sys.con;
  SkipThreeLines(sys);
  con.PrintLine(kSummaryHeader);
  con.LineEnd();
  con.PrintTemplate(kBetweenRow, {Keep(a.ss_between), Keep(a.df_between),
                                  Keep(a.ms_between), Keep(a.f_ratio)});
  con.LineEnd();
  con.PrintTemplate(kWithinRow,
                    {Keep(a.ss_within), Keep(a.df_within), Keep(a.ms_within)});
  con.LineEnd();
  con.LineEnd();
  con.PrintTemplate(kSummaryTotalRow, {Keep(a.ss_total), Keep(a.df_total)});
  con.LineEnd();
  if (sys.settings.p_values) {
    PrintAddedLine(sys, ProbabilityLine("  BETWEEN GROUPS",
                                        FProbability(a.f_ratio, a.df_between, a.df_within),
                                        {EffectText("ETA SQUARED",
                                                    EtaSquared(a.ss_between, a.ss_total))}));
  }
  con.LineEnd();
}

/// The total row, then after a pause the analysis-of-variance summary.
void ReportAnova(System& sys, std::span<const GroupSummary> groups) {
  RunTotals totals = SumOverSamples(groups);
  OverallFigures overall = ComputeOverall(totals);
  PrintTotalRow(sys, overall);
  PrintPause(sys);
  bool within_varies = std::any_of(groups.begin(), groups.end(),
                                   [](const GroupSummary& g) { return g.std_dev > 0; });
  // The samples held, not the count as typed: a count of 2.5 holds two.
  AnovaSummary summary = ComputeAnova(totals, overall.correction,
                                      static_cast<Wide>(groups.size()), within_varies);
  PrintSummary(sys, summary);
  PrintPause(sys);
}

}  // namespace

Wide ChooseOrigin(const SampleSet& set, size_t j) {
  std::span<const Single> scores = ScoresOf(set, j);
  return scores.empty() ? 0 : scores.front();
}

GroupSummary SumScores(Single cases, std::span<const Single> scores, Wide origin) {
  GroupSummary g;
  g.cases = cases;
  g.origin = origin;
  for (Single x : scores) {
    Wide d = x - origin;  // exact in the wide significand for singles of like size
    g.sum_squares += d * d;
    g.total += d;
  }
  return g;
}

Wide StdDevFromSums(Wide n, Wide total, Wide sum_squares) {
  Wide numerator = NotBelowZero(sum_squares * n - total * total);
  Wide variance = Divide(numerator, (n - 1) * n);
  if (variance == 0) return 0;  // never a negative zero on the screen
  return SquareRoot(variance);
}

void DeriveFigures(GroupSummary& g) {
  Wide n = g.cases;
  g.std_dev = StdDevFromSums(n, g.total, g.sum_squares);
  g.mean = g.origin + Divide(g.total, n);
  g.std_error = Divide(g.std_dev, SquareRoot(n));
}

RunTotals SumOverSamples(std::span<const GroupSummary> groups) {
  RunTotals t;
  if (!groups.empty()) t.origin = groups.front().origin;
  for (const GroupSummary& g : groups) {
    Wide n = g.cases;
    // About the first sample's origin: every x - o becomes (x - o_j) + shift.
    Wide shift = g.origin - t.origin;
    Wide total = g.total + n * shift;
    t.sum_squares += g.sum_squares + shift * (2 * g.total + n * shift);
    t.cases += n;
    t.grand_total += total;
    t.sum_t2_over_n += Divide(total * total, n);
  }
  return t;
}

OverallFigures ComputeOverall(const RunTotals& t) {
  OverallFigures o;
  o.cases = t.cases;
  o.std_dev = StdDevFromSums(t.cases, t.grand_total, t.sum_squares);
  o.std_error = Divide(o.std_dev, SquareRoot(t.cases));
  o.mean = t.origin + Divide(t.grand_total, t.cases);
  o.correction = Divide(t.grand_total * t.grand_total, t.cases);
  return o;
}

AnovaSummary ComputeAnova(const RunTotals& t, Wide correction, Wide sample_count,
                          bool within_varies) {
  AnovaSummary a;
  a.df_total = t.cases - 1;
  a.ss_total = NotBelowZero(t.sum_squares - correction);
  a.ss_between = NotBelowZero(t.sum_t2_over_n - correction);
  a.ss_within = within_varies ? NotBelowZero(a.ss_total - a.ss_between) : 0;
  a.df_between = sample_count - 1;
  a.df_within = a.df_total - a.df_between;
  a.ms_between = Divide(a.ss_between, a.df_between);
  a.ms_within = Divide(a.ss_within, a.df_within);
  a.f_ratio = Divide(a.ms_between, a.ms_within);
  return a;
}

void PrintSampleTable(System& sys, std::span<GroupSummary> groups) {
  Console& con = sys.con;
  con.ClearScreen();
  con.LineEnd();
  con.PrintLine(kSampleHeader);
  con.LineEnd();
  int rows = 0;
  for (size_t j = 0; j < groups.size(); ++j) {
    GroupSummary& g = groups[j];
    DeriveFigures(g);
    con.PrintTemplate(kSampleRow, {static_cast<Single>(j + 1), g.cases, Keep(g.mean),
                                   Keep(g.std_dev), Keep(g.std_error)});
    con.LineEnd();
    if (++rows > kRowsBeforePause) PrintPause(sys);
  }
}

void ReportGroupAnalysis(System& sys, ProgramCode code) {
  std::vector<GroupSummary> groups = SumSamples(sys.samples);
  PrintSampleTable(sys, groups);
  switch (code) {
    case ProgramCode::kAnova1:
      ReportAnova(sys, groups);
      break;
    case ProgramCode::kMeansd:
      PrintPause(sys);
      break;
    case ProgramCode::kTtesti:
      PrintComparisonTable(sys, groups);
      break;
  }
}

void RunGroupAnalysis(System& sys, ProgramCode code) {
  SetUpSampleSet(sys, "SAMPLE", kGroupMaxSamples, kGroupMaxCases);
  SampleSetRelease release(sys);
  DataDialogue dialogue{.type = [&sys] { AskSampleCount(sys); }};
  if (ObtainSampleData(sys, dialogue) == DataSource::kNeither) return;
  OfferSave(sys);
  ReportGroupAnalysis(sys, code);
  OfferSave(sys);
}

}  // namespace korvale
