#include "procedures/correl.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "procedures/repeated_scores.h"
#include "procedures/sample_statistics.h"
#include "procedures/chart_pages.h"
#include "samples/data_dialogue.h"
#include "samples/review_edit.h"
#include "samples/sample_entry.h"
#include "shell/probabilities.h"
#include "shell/screen_procedures.h"

namespace korvale {
namespace {

constexpr int kMaxVariables = 10;
constexpr int kMaxCases = 250;
/// A count below 2 holds fewer than two variables or cases (1.5 asks for
/// one), and no correlation can be formed from them.
constexpr Single kMinCount = 2;
/// A report page of the regression and correlation tables ends once the
/// cursor has passed this row.
constexpr int kLastTableRow = 20;
/// The typed cases are cleared from the screen once a case's block (an
/// empty line, its heading and one answer per variable) would pass row 23.
constexpr int kLastEntryRow = 22;

// Two to ten variables and two to 250 cases, each taken as its counting
// loop takes it (10.5 variables are ten).
constexpr CountQuestion kVariableCount = {
    .prompt = "HOW MANY VARIABLES?",
    .least = AtLeast(kMinCount),
    .most = Below(kMaxVariables + 1),
    .too_few = "TOO FEW. YOU HAVE TO HAVE AT LEAST TWO FOR A CORRELATION.",
    .too_many = "TOO MANY. 10 IS THE MOST WE CAN HANDLE.",
};
constexpr CountQuestion kCaseCount = {
    .prompt = "HOW MANY CASES?",
    .least = AtLeast(kMinCount),
    .most = Below(kMaxCases + 1),
    .too_few = "TOO FEW.  CORRELATION REQUIRES AT LEAST TWO SCORES PER CASE.",
    .too_many = "TOO MANY CASES.  250 IS THE MOST WE CAN HANDLE.",
};

constexpr std::string_view kCaseHeading = "ENTER ## SCORES FOR CASE ###  ";
constexpr std::string_view kRegressionQuestion =
    "DO YOU WANT REGRESSION COEFFICIENTS AS PART OF THE OUTPUT?  ";
constexpr std::string_view kMeansHeader =
    "              VARIABLE      MEAN    STD DEV  STD ERROR";
constexpr std::string_view kMeansRow =
    "                  ##   #####.###  ####.####  ####.####";
constexpr std::string_view kRegressionHeading[] = {
    "         PREDICT   FROM                       REGRESSION",
    "           VAR     VAR        INTERCEPT      COEFFICIENT",
};
constexpr std::string_view kRegressionRow =
    "           ###     ###      ######.####     ###.########";
constexpr std::string_view kCorrelationHeading[] = {
    "                       CORRELATION",
    "                 VR VR COEFFICIENT",
    " ",
};
constexpr std::string_view kCorrelationRow = "                 ## ##  ##.####";

Single AsSingle(size_t i) { return static_cast<Single>(i); }

// Case by case, every variable's score of the case; the screen is cleared
// when the next case's block would not fit below the last one. The set
// holds the whole numbers of variables and cases that were asked.
void EnterCases(System& sys, int nv, int n) {
  Console& con = sys.con;
  SampleSet& set = sys.samples;
  con.ClearScreen();
  for (int i = 1; i <= n; ++i) {
    if (con.screen().row() > kLastEntryRow - nv) con.ClearScreen();
    con.LineEnd();
    con.PrintTemplate(kCaseHeading, {static_cast<Single>(nv), static_cast<Single>(i)});
    con.LineEnd();
    for (int j = 1; j <= nv; ++j) set.scores[j - 1][i - 1] = con.AskNumber("");
  }
}

// A file of at least nv variables of n cases each, of which those are read
// (the most variables are those a file can hold).
FileShape AtLeastVariablesOfCases(int nv, int n) {
  return {.fewest_measures = AtLeast(static_cast<Single>(nv)),
          .most_measures = kVariableCount.most,
          .cases = FileShape::Cases::kAtLeast,
          .fewest_cases = static_cast<Single>(n),
          .refusal = "FILE NOT USED: IT MUST HOLD AT LEAST " + std::to_string(nv) +
                     " VARIABLES OF " + std::to_string(n) + " CASES EACH."};
}

// The variables and cases asked; a file of at least those, a table of two
// variables of two cases or more (its columns are the data, whatever was
// typed).
RepeatedShape VariableShape(int nv, int n) {
  const int least = static_cast<int>(kMinCount);
  return {.label = "VARIABLE",
          .max_measures = kMaxVariables,
          .max_cases = kMaxCases,
          .measures = static_cast<Single>(nv),
          .cases = static_cast<Single>(n),
          .file = AtLeastVariablesOfCases(nv, n),
          .table = AtLeastVariablesOfCases(least, least),
          .table_columns = kMaxVariables};
}

// The variables and cases analysed: those asked for, or a table's own (its
// columns hold the same cases: they are the data, whatever was typed).
struct CorrelationData {
  int variables = 0;
  int cases = 0;
};

CorrelationData DataUsed(const SampleSet& set, int nv, int n) {
  if (!set.from_table) return {nv, n};
  return {static_cast<int>(HeldSamples(set)), static_cast<int>(HeldCases(set))};
}

// What the load screen says of the data used where they are not what the
// system's own file holds: the first variables and cases, those typed. (A
// table's own counts are said by ObtainRepeatedScores.)
std::vector<std::string> SayDataUsed(const SampleSet& set, int nv, int n) {
  if (set.from_table) return {};
  std::vector<std::string> lines;
  const size_t variables = std::min(set.scores.size(), static_cast<size_t>(LoopCount(set.count)));
  if (variables > static_cast<size_t>(nv)) {
    lines.push_back("THE FILE HOLDS " + std::to_string(variables) + " VARIABLES: THE FIRST " +
                    std::to_string(nv) + " ARE USED.");
  }
  size_t cases = SIZE_MAX;
  for (int j = 0; j < nv && j < static_cast<int>(set.scores.size()); ++j) {
    cases = std::min(cases, set.scores[j].size());
  }
  if (cases != SIZE_MAX && cases > static_cast<size_t>(n)) {
    lines.push_back("THE FILE HOLDS " + std::to_string(cases) + " CASES: THE FIRST " +
                    std::to_string(n) + " ARE USED.");
  }
  return lines;
}

// The regression question on a cleared screen, asked again below its
// message until yes or no.
bool AskRegressionWanted(System& sys) {
  sys.con.ClearScreen();
  for (;;) {
    YesNo answer = CheckYesNo(sys, sys.con.AskText(kRegressionQuestion, Mark::kNone));
    if (answer != YesNo::kNeither) return answer == YesNo::kYes;
  }
}

// Variables 1 to nv and cases 1 to n, never more cases than every one of
// those variables holds after the review (a case removed from them is not
// read as a score of 0).
const CaseScores& CasesToAnalyse(const SampleSet& set, int nv, int n, CaseScores& cut) {
  size_t cases = static_cast<size_t>(n);
  for (int j = 0; j < nv && static_cast<size_t>(j) < set.scores.size(); ++j) {
    cases = std::min(cases, set.scores[j].size());
  }
  return CaseScoresOf(set, static_cast<size_t>(nv), cases, cut);
}

void PrintMeansTable(System& sys, const CorrelationFigures& f) {
  Console& con = sys.con;
  con.ClearScreen();
  con.PrintLine(kMeansHeader);
  con.LineEnd();
  for (size_t j = 0; j < f.means.size(); ++j) {
    con.PrintTemplate(kMeansRow,
                      {AsSingle(j + 1), f.means[j], f.std_devs[j], f.std_errors[j]});
    con.LineEnd();
  }
  PrintPause(sys);
}

void PrintHeading(System& sys, std::span<const std::string_view> lines) {
  for (std::string_view line : lines) sys.con.PrintLine(line);
}

// Every pair j < k of the nv variables in order, under the heading. A page
// ends once the cursor has passed the last table row, and the next pair
// starts a fresh page under the heading again: a page ends only before a
// pair that follows, so that none holds the heading alone.
void PrintPairTable(System& sys, std::span<const std::string_view> heading, size_t nv,
                    const std::function<void(size_t, size_t)>& print_pair) {
  PrintHeading(sys, heading);
  bool page_full = false;
  for (size_t j = 0; j + 1 < nv; ++j) {
    for (size_t k = j + 1; k < nv; ++k) {
      if (page_full) {
        PrintPause(sys);
        PrintHeading(sys, heading);
      }
      print_pair(j, k);
      page_full = sys.con.screen().row() > kLastTableRow;
    }
  }
}

void PrintRegressionTable(System& sys, const CorrelationFigures& f) {
  Console& con = sys.con;
  PrintPairTable(sys, kRegressionHeading, f.means.size(), [&](size_t j, size_t k) {
    con.PrintTemplate(kRegressionRow, {AsSingle(j + 1), AsSingle(k + 1),
                                       f.intercepts[j][k], f.slopes[j][k]});
    con.LineEnd();
    con.PrintTemplate(kRegressionRow, {AsSingle(k + 1), AsSingle(j + 1),
                                       f.intercepts[k][j], f.slopes[k][j]});
    con.LineEnd();
  });
  PrintPause(sys);
}

// Right under the pair's row, naming the pair, with the 95 % interval of
// r by Fisher's z; the table pages on the row after it.
void PrintCorrelationProbability(System& sys, const CorrelationFigures& f, size_t j,
                                 size_t k) {
  const std::optional<Wide>& r = f.wide_correlations[j][k];
  if (!r) return;
  PrintAddedLine(sys.con, ProbabilityLine("                 " + std::to_string(j + 1) + " VS " +
                                              std::to_string(k + 1),
                                          CorrelationProbability(*r, f.cases),
                                          {IntervalText(CorrelationInterval(*r, f.cases))}));
}

void PrintCorrelationTable(System& sys, const CorrelationFigures& f) {
  Console& con = sys.con;
  PrintPairTable(sys, kCorrelationHeading, f.means.size(), [&](size_t j, size_t k) {
    con.PrintTemplate(kCorrelationRow,
                      {AsSingle(j + 1), AsSingle(k + 1), f.correlations[j][k]});
    con.LineEnd();
    if (sys.settings.p_values) PrintCorrelationProbability(sys, f, j, k);
  });
}

}  // namespace

CorrelationFigures ComputeCorrelations(const CaseScores& by_variable) {
  const size_t nv = by_variable.size();
  const size_t cases = nv == 0 ? 0 : by_variable[0].size();
  // About the first case: the deviations of singles of like size are exact
  // in the wide significand, so equal scores sum to exactly 0 and the
  // corrected sums are not differences of large products. Every variable
  // holds the same cases.
  std::vector<Wide> origins;
  for (const std::vector<Single>& scores : by_variable) origins.push_back(ChooseOrigin(scores));
  const CrossProductSums sums = SumCrossProducts(by_variable, cases, origins);
  const Wide n = static_cast<Wide>(cases);
  std::vector<std::vector<Wide>> corrected(nv, std::vector<Wide>(nv));
  std::vector<Wide> square_sums(nv);
  // Each variable's figures as every series': the variance divides by
  // n - 1 even for a variable without variation, so a single case is
  // refused as no correlation rather than shown as figures of 0.
  std::vector<SeriesDescription> described(nv);
  for (size_t j = 0; j < nv; ++j) {
    for (size_t k = 0; k < nv; ++k) {
      corrected[j][k] =
          sums.products[j][k] - Divide(sums.sums[j] * sums.sums[k], n);
    }
    square_sums[j] = NotBelowZero(corrected[j][j]);
    described[j] = DescribeSeries(n, {.origin = origins[j],
                                      .total = sums.sums[j],
                                      .sum_squares = sums.products[j][j]});
  }

  CorrelationFigures f;
  f.intercepts.assign(nv, std::vector<Single>(nv, 0));
  f.slopes.assign(nv, std::vector<Single>(nv, 0));
  f.correlations.assign(nv, std::vector<Single>(nv, 0));
  f.wide_correlations.assign(nv, std::vector<std::optional<Wide>>(nv));
  f.cases = n;
  for (size_t j = 0; j < nv; ++j) {
    for (size_t k = j + 1; k < nv; ++k) {
      if (square_sums[j] == 0 || square_sums[k] == 0) continue;
      Wide slope_jk = corrected[j][k] / square_sums[k];
      Wide slope_kj = corrected[j][k] / square_sums[j];
      f.slopes[j][k] = Keep(slope_jk);
      f.slopes[k][j] = Keep(slope_kj);
      f.intercepts[j][k] = Keep(described[j].mean - described[k].mean * slope_jk);
      f.intercepts[k][j] = Keep(described[k].mean - described[j].mean * slope_kj);
      Wide wide_r = corrected[j][k] / SquareRoot(square_sums[j] * square_sums[k]);
      Single r = Keep(wide_r);
      f.correlations[j][k] = r;
      f.correlations[k][j] = r;
      f.wide_correlations[j][k] = wide_r;
      f.wide_correlations[k][j] = wide_r;
    }
  }
  for (const SeriesDescription& variable : described) {
    f.means.push_back(Keep(variable.mean));
    f.std_devs.push_back(Keep(variable.std_dev));
    f.std_errors.push_back(Keep(variable.std_error));
  }
  return f;
}

// The regression line of variable j on k, and the legend that tells it.
// Where a variable of the pair does not vary the figures hold no line:
// when j is the one, its line is its mean; when k is, there is none.
std::pair<std::optional<ChartLine>, std::string> RegressionLine(const CorrelationFigures& f,
                                                                 size_t j, size_t k,
                                                                 const std::string& up,
                                                                 const std::string& across) {
  const std::string legend = "\u00B7 THE REGRESSION LINE OF " + up + " ON " + across;
  if (f.wide_correlations[j][k]) return {ChartLine{f.intercepts[j][k], f.slopes[j][k]}, legend};
  if (f.std_devs[k] == 0) return {std::nullopt, "NO REGRESSION LINE: " + across + " DOES NOT VARY"};
  return {ChartLine{f.means[j], 0}, legend};
}

// The scatter plots of --charts: each pair j < k in the report's order,
// the first variable up the page and the second across, with the
// regression line of the first on the second. More pairs than fit a look
// are asked for first.
void ShowScatterPlots(System& sys, const CorrelationFigures& f, const CaseScores& cases) {
  const size_t nv = f.means.size();
  size_t plots = nv * (nv - 1) / 2;
  if (plots > kPairsPlottedUnasked) plots = AskPairsToPlot(sys, plots);
  for (size_t j = 0, shown = 0; j + 1 < nv; ++j) {
    for (size_t k = j + 1; k < nv && shown < plots; ++k, ++shown) {
      const std::string up = SampleName(sys.samples, j, "VARIABLE");
      const std::string across = SampleName(sys.samples, k, "VARIABLE");
      const auto [line, legend] = RegressionLine(f, j, k, up, across);
      sys.con.ClearScreen();
      DrawScatter(sys.con.screen(), "SCATTER PLOT OF " + up + " (UP) BY " + across + " (ACROSS)",
                  up, across, cases[k], cases[j], line, legend);
      PrintPause(sys);
    }
  }
}

void RunCorrel(System& sys) {
  ShowBanner(sys, {"  PEARSON PRODUCT MOMENT CORRELATION PROGRAM  "});
  sys.con.LineEnd();
  sys.con.LineEnd();
  int nv = LoopCount(AskCount(sys.con, kVariableCount));
  int n = LoopCount(AskCount(sys.con, kCaseCount));
  const RepeatedScores data = ObtainRepeatedScores(
      sys, VariableShape(nv, n), [&sys, nv, n] { EnterCases(sys, nv, n); },
      [nv, n](SampleSet& set) { return SayDataUsed(set, nv, n); });
  const DataSource source = data.source;
  if (source == DataSource::kNeither) return;
  // Loaded scores are offered for saving at once, which an edit in their
  // review calls for.
  if (source == DataSource::kLoaded) OfferSave(sys);
  bool regression_wanted = AskRegressionWanted(sys);
  const CorrelationData used = DataUsed(sys.samples, nv, n);
  // Loaded scores have had their offer.
  CorrelationFigures figures = OfferSaveOnError(
      sys,
      [&] {
        CaseScores cut;
        return ComputeCorrelations(CasesToAnalyse(sys.samples, used.variables, used.cases, cut));
      },
      /*offer=*/source == DataSource::kTyped);
  PrintMeansTable(sys, figures);
  if (regression_wanted) PrintRegressionTable(sys, figures);
  PrintCorrelationTable(sys, figures);
  PrintPause(sys);
  if (sys.settings.charts) {
    CaseScores cut;
    ShowScatterPlots(sys, figures, CasesToAnalyse(sys.samples, used.variables, used.cases, cut));
  }
  OfferSave(sys);
}

}  // namespace korvale
