#include "procedures/ttesti.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "procedures/group_analysis.h"
#include "shell/probabilities.h"
#include "shell/screen_procedures.h"

namespace korvale {
namespace {

constexpr std::string_view kComparisonHeader =
    "         SAMPLE VS SAMPLE    DIFFERENCE       T-VALUE         DF";
constexpr std::string_view kComparisonRow =
    "             ##        ##  #######.####     ####.####      #####";

/// A screen of the comparison table ends once a row has reached row 20.
constexpr int kLastComparisonRow = 20;
/// A sample table reaching below this row leaves too little of the screen
/// for the comparison table to start under it: it gets a screen of its own.
constexpr int kLastSharedRow = 10;

void PrintComparisonRow(System& sys, size_t j, size_t l, const PairComparison& p) {
  sys.con.PrintTemplate(kComparisonRow,
                        {static_cast<Single>(j), static_cast<Single>(l),
                         Keep(p.difference), Keep(p.t_value), Keep(p.df)});
  sys.con.LineEnd();
  if (sys.settings.p_values) {
    // Right under its row, naming its pair: the table pages on the row
    // after it.
    char lead[64];
    std::snprintf(lead, sizeof lead, "            %2zu VS %2zu", j, l);
    PrintAddedLine(
        sys.con,
        ProbabilityLine(
            lead, TwoSidedTProbability(p.t_value, p.df),
            {EffectText("COHEN'S D", CohensD(p.difference, std::sqrt(p.pooled_variance)))}));
  }
}

}  // namespace

void PrintComparisonTable(System& sys, std::span<const GroupSummary> groups) {
  Console& con = sys.con;
  // The last sample row stands on the row above the cursor.
  if (con.screen().row() - 1 > kLastSharedRow) PrintPause(sys);
  con.LineEnd();
  con.PrintLine(kComparisonHeader);
  for (size_t j = 0; j < groups.size(); ++j) {
    for (size_t l = j + 1; l < groups.size(); ++l) {
      PrintComparisonRow(sys, j + 1, l + 1, ComparePair(groups[j], groups[l]));
      if (con.screen().row() > kLastComparisonRow) {
        PrintPause(sys);
        con.PrintLine(kComparisonHeader);
      }
    }
  }
  PrintPause(sys);
}

void RunTtesti(System& sys) {
  ShowBanner(sys, {"  T-TEST FOR INDEPENDENT MEANS  ", "   (Variances Assumed Equal)    "});
  sys.con.LineEnd();
  sys.con.LineEnd();
  RunGroupAnalysis(sys, PrintComparisonTable);
}

}  // namespace korvale
