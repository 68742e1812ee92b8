/*
 * Runs a one-way analysis of variance and prints its report. The entry point shows a banner and
 * hands the report function to the shared group run as a callback. The report pools the group
 * summaries into one set of totals, which feeds both the total row and the summary table. The raw
 * scores in the system's sample set are read only for the Brown-Forsythe test, when p-values are
 * switched on.
 */
#include "procedures/anova1.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "procedures/group_analysis.h"
#include "procedures/variance_assumptions.h"
#include "shell/probabilities.h"
#include "shell/screen_procedures.h"

namespace korvale {
namespace {

// Each run of # is a field filled in order from the value list, so a template and its
// PrintTemplate call must change together.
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

void PrintTotalRow(System& sys, const OverallFigures& overall) {
  sys.con.LineEnd();
  sys.con.PrintTemplate(kTotalRow, {Keep(overall.cases), Keep(overall.mean),
                                    Keep(overall.std_dev), Keep(overall.std_error)});
  sys.con.LineEnd();
}

// Under the between-groups F: Welch's F, which does not assume equal
// variances, and the Brown-Forsythe test of that assumption.
void PrintVarianceTests(System& sys, std::span<const GroupSummary> groups) {
  std::vector<std::span<const Single>> scores;
  // Pairs scores with summaries by position: group j must describe sample j. Brown-Forsythe needs
  // these raw scores, while Welch's F works from the summaries alone.
  for (size_t j = 0; j < groups.size(); ++j) scores.push_back(SampleScores(sys.samples, j));
  PrintAddedLine(sys.con, FRatioLine("  WELCH'S F", WelchF(groups)));
  PrintAddedLine(sys.con, FRatioLine("  BROWN-FORSYTHE F", BrownForsytheF(scores)));
}

void PrintSummary(System& sys, const AnovaSummary& a, std::span<const GroupSummary> groups) {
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
  // This setting gates the variance tests as well as the probability line. Eta squared is the
  // between share of the total: 30 of 120 gives 0.25.
  if (sys.settings.p_values) {
    PrintAddedLine(
        sys.con,
        ProbabilityLine("  BETWEEN GROUPS", FProbability(a.f_ratio, a.df_between, a.df_within),
                        {EffectText("ETA SQUARED", EtaSquared(a.ss_between, a.ss_total))}));
    PrintVarianceTests(sys, groups);
  }
  con.LineEnd();
}

}  // namespace

void ReportAnova1(System& sys, std::span<const GroupSummary> groups) {
  RunTotals totals = SumOverSamples(groups);
  OverallFigures overall = ComputeOverall(totals);
  PrintTotalRow(sys, overall);
  PrintPause(sys);
  // One group with spread is enough: deviations 0, 0 and 1.5 give true; all zeros, or no groups,
  // give false.
  bool within_varies = std::any_of(groups.begin(), groups.end(),
                                   [](const GroupSummary& g) { return g.std_dev > 0; });
  // The samples held, not the count as typed: a count of 2.5 holds two.
  AnovaSummary summary = ComputeAnova(totals, overall.correction,
                                      static_cast<Wide>(groups.size()), within_varies);
  PrintSummary(sys, summary, groups);
  PrintPause(sys);
}


void RunAnova1(System& sys) {
  ShowBanner(sys, {"  ONE WAY ANALYSIS OF VARIANCE  "});
  RunGroupAnalysis(sys, ReportAnova1);
}

}  // namespace korvale
