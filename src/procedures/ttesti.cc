#include "procedures/ttesti.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "procedures/group_analysis.h"
#include "procedures/variance_assumptions.h"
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

/// The row a pair's block ends on at the latest: a blank row stays above
/// the pause prompt, as on every screen of the table.
constexpr int kLastBlockRow = 22;
/// The added lines under a pair after its first start under the pair's
/// number.
constexpr std::string_view kPairIndent = "             ";

/// The probabilities of the pooled t of every pair, Holm-adjusted over the
/// pairs of the table: nothing for two samples (a single test), or when a
/// pair has no t (the table stops at that pair).
std::vector<std::optional<Wide>> HolmOfPairs(std::span<const GroupSummary> groups) {
  const size_t pairs = groups.size() * (groups.size() - 1) / 2;
  std::vector<std::optional<Wide>> none(pairs);
  if (groups.size() < 3) return none;
  std::vector<Wide> p;
  try {
    for (size_t j = 0; j < groups.size(); ++j) {
      for (size_t l = j + 1; l < groups.size(); ++l) {
        PairComparison c = ComparePair(groups[j], groups[l]);
        std::optional<Wide> tail = TwoSidedTProbability(c.t_value, c.df);
        if (!tail) return none;
        p.push_back(*tail);
      }
    }
  } catch (const RunTimeError&) {
    return none;
  }
  std::vector<Wide> adjusted = HolmAdjusted(p);
  return {adjusted.begin(), adjusted.end()};
}

/// The lines under the row of samples j and l (from 1): the pooled t's P
/// (with Holm's P over the table) and Cohen's d, its confidence interval,
/// Welch's t, and the Brown-Forsythe test of the pair's variances. A line
/// whose statistic is not defined is left out.
std::vector<std::string> PairLines(System& sys, std::span<const GroupSummary> groups, size_t j,
                                   size_t l, const PairComparison& p, std::optional<Wide> holm) {
  const GroupSummary& first = groups[j - 1];
  const GroupSummary& second = groups[l - 1];
  const std::string indent(kPairIndent);
  char lead[64];
  std::snprintf(lead, sizeof lead, "            %2zu VS %2zu", j, l);
  std::optional<TRatio> welch = WelchT(first, second);
  const std::array<std::span<const Single>, 2> scores{SampleScores(sys.samples, j - 1),
                                                      SampleScores(sys.samples, l - 1)};
  std::vector<std::string> lines{
      ProbabilityLine(lead, TwoSidedTProbability(p.t_value, p.df),
                      {holm ? "HOLM " + ProbabilityText(*holm) : "",
                       EffectText("COHEN'S D", CohensD(p.difference, std::sqrt(p.pooled_variance)))}),
      IntervalLine(indent, TInterval(p.difference, p.standard_error, p.df)),
      welch ? ProbabilityLine(EffectText(indent + "WELCH'S T", welch->t) + "   D.F. = " +
                                  DegreesText(welch->df),
                              TwoSidedTProbability(welch->t, welch->df))
            : "",
      FRatioLine(indent + "BROWN-FORSYTHE F", BrownForsytheF(scores)),
  };
  std::erase_if(lines, [](const std::string& line) { return line.empty(); });
  return lines;
}

// The row of a pair, and under the option its lines right below it, on
// one screen: a block that would reach the pause prompt starts the next
// screen, under the table's header.
void PrintComparisonRow(System& sys, size_t j, size_t l, const PairComparison& p,
                        const std::vector<std::string>& added) {
  Console& con = sys.con;
  if (!added.empty() &&
      con.screen().row() + static_cast<int>(added.size()) > kLastBlockRow) {
    PrintPause(sys);
    con.PrintLine(kComparisonHeader);
  }
  con.PrintTemplate(kComparisonRow, {static_cast<Single>(j), static_cast<Single>(l),
                                     Keep(p.difference), Keep(p.t_value), Keep(p.df)});
  con.LineEnd();
  for (const std::string& line : added) PrintAddedLine(con, line);
}

}  // namespace

void PrintComparisonTable(System& sys, std::span<const GroupSummary> groups) {
  Console& con = sys.con;
  // The last sample row stands on the row above the cursor.
  if (con.screen().row() - 1 > kLastSharedRow) PrintPause(sys);
  con.LineEnd();
  con.PrintLine(kComparisonHeader);
  std::vector<std::optional<Wide>> holm;
  if (sys.settings.p_values) holm = HolmOfPairs(groups);
  const size_t pairs = groups.size() * (groups.size() - 1) / 2;
  size_t pair = 0;
  for (size_t j = 0; j < groups.size(); ++j) {
    for (size_t l = j + 1; l < groups.size(); ++l, ++pair) {
      const PairComparison p = ComparePair(groups[j], groups[l]);
      std::vector<std::string> added;
      if (sys.settings.p_values) added = PairLines(sys, groups, j + 1, l + 1, p, holm[pair]);
      PrintComparisonRow(sys, j + 1, l + 1, p, added);
      // With the added lines a block that would not fit starts its own
      // screen, so the last one needs no fresh screen after it: that would
      // hold the header alone.
      const bool last_block = sys.settings.p_values && pair + 1 == pairs;
      if (con.screen().row() > kLastComparisonRow && !last_block) {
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
