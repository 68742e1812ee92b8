#include "procedures/spearm.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "procedures/chart_pages.h"
#include "procedures/repeated_scores.h"
#include "procedures/score_order.h"
#include "samples/data_dialogue.h"
#include "samples/sample_entry.h"
#include "shell/format.h"
#include "shell/probabilities.h"
#include "shell/screen_procedures.h"

namespace korvale {
namespace {

constexpr int kVariables = 2;
constexpr int kMaxCases = 100;
constexpr Single kMinCases = 2;
// The program holds two variables, but a file of more samples (the most
// any dialogue of the system writes is 20) is read whole and then refused
// as the wrong kind of file, not as a file too large.
constexpr int kLoadableSamples = 20;
// After each case, a cursor past this row ends the page: 18 cases on
// screen lines 3 to 20.
constexpr int kLastCaseRow = 20;

// The cases fit between 2 and the storage.
constexpr CountQuestion kRankCount = {
    .prompt = " HOW MANY RANKS DO YOU HAVE?",
    .least = AtLeast(kMinCases),
    .most = AtMost(kMaxCases),
    .too_few = "TOO FEW.  YOU MUST HAVE AT LEAST TWO RANKS.",
    .too_many = "TOO MANY RANKS.  100 IS THE MOST YOU CAN HAVE.",
};

constexpr std::string_view kHeading1 = "               RANK ON      RANK ON ";
constexpr std::string_view kHeading2 =
    "      CASE   VARIABLE 1   VARIABLE 2   DIFFERENCE   DIFF SQUARED";
constexpr std::string_view kCaseRow =
    "       ###      ###.#        ###.#         ###.#      #####.##";
constexpr std::string_view kResultLine =
    "     SPEARMAN RHO = ####.####        T VALUE = ####.####";

// The two ranks of every case on one line. A line of one rank (or of
// three) is asked again where it stood: read as it is, it would take a
// rank of 0, or drop one, and every later line would fall on the wrong
// case.
void EnterRanks(System& sys, Single n) {
  Console& con = sys.con;
  std::vector<std::vector<Single>>& ranks = sys.samples.scores;
  con.PrintLine("ENTER TWO RANKS FOR EACH CASE ON A LINE (SEPARATED BY A SPACE).");
  int cases = LoopCount(n);
  for (int i = 0; i < cases; ++i) {
    auto [first, second] = con.AskTwoNumbers("", Mark::kQuestion, Console::Numbers::kTwo);
    ranks[0][i] = first;
    ranks[1][i] = second;
  }
}

// A table's columns are scores as they were measured, not the ranks a user
// types: each is ranked before it is kept.
std::vector<std::string> RankTableColumns(SampleSet& set) {
  if (!set.from_table) return {};
  for (std::vector<Single>& column : set.scores) RankInPlace(column);
  return {"THE SCORES OF EACH VARIABLE ARE RANKED: TIES TAKE THEIR MEAN RANK."};
}

// Two variables of the n cases asked for; a file of two variables of
// exactly the cases asked (fewer would be ranked as 0, more would be
// dropped: either way rho would not be that of the file), a table of two
// of the same cases, two at the least, as many as a table holds (its cases
// are the data). The cases asked for are those a count of n holds.
RepeatedShape RankShape(Single n) {
  const Single cases = static_cast<Single>(LoopCount(n));
  return {.label = "VARIABLE",
          .max_measures = kLoadableSamples,
          .max_cases = kMaxCases,
          .measures = kVariables,
          .cases = n,
          .file = {.fewest_measures = AtLeast(kVariables),
                   .most_measures = AtMost(kVariables),
                   .fewest_cases = cases,
                   .most_cases = cases,
                   .refusal = "FILE NOT USED: IT MUST HOLD 2 VARIABLES OF" + FormatFree(cases) +
                              "RANKS EACH."},
          .table = FileShape{
              .fewest_measures = AtLeast(kVariables),
              .most_measures = AtMost(kVariables),
              .fewest_cases = kMinCases,
              .most_cases = static_cast<Single>(kTableMaxScores),
              .refusal = "FILE NOT USED: IT MUST HOLD 2 VARIABLES OF AT LEAST 2 CASES EACH."},
          .table_columns = kVariables};
}

void PrintHeading(Console& con) {
  con.PrintLine(kHeading1);
  con.PrintLine(kHeading2);
}

void PrintCaseList(System& sys, std::span<const Single> first,
                   std::span<const Single> second) {
  Console& con = sys.con;
  con.ClearScreen();
  PrintHeading(con);
  for (size_t i = 0; i < first.size(); ++i) {
    Wide d = static_cast<Wide>(first[i]) - second[i];
    con.PrintTemplate(kCaseRow, {static_cast<Single>(i + 1), first[i], second[i],
                                 Keep(d), Keep(d * d)});
    con.LineEnd();
    if (con.screen().row() > kLastCaseRow) {
      PrintPause(sys);
      PrintHeading(con);
    }
  }
}

// Whether the ranks are 1 to N, each once: a ranking without ties, whose
// D has the distribution the exact probability counts.
bool IsRankingWithoutTies(std::span<const Single> ranks) {
  std::vector<bool> seen(ranks.size() + 1);
  for (Single r : ranks) {
    if (!(r >= 1 && r <= static_cast<Single>(ranks.size())) || r != std::floor(r)) return false;
    const size_t at = static_cast<size_t>(r);
    if (seen[at]) return false;
    seen[at] = true;
  }
  return true;
}

// The sum of the squared differences of two rankings, as ComputeSpearman
// sums it.
Wide SquaredRankDifferences(std::span<const Single> first, std::span<const Single> second) {
  WideSum squares;
  for (size_t i = 0; i < first.size(); ++i) {
    const Wide d = static_cast<Wide>(first[i]) - second[i];
    squares.Add(d * d);
  }
  return squares.value();
}

// Pearson's r of two rankings, about their means: the rho R gives for
// tied ranks. Nothing where a ranking does not vary (every rank tied).
std::optional<Wide> RankCorrelation(std::span<const Single> first,
                                    std::span<const Single> second) {
  const Wide n = static_cast<Wide>(first.size());
  WideSum sum1, sum2;
  for (size_t i = 0; i < first.size(); ++i) {
    sum1.Add(first[i]);
    sum2.Add(second[i]);
  }
  const Wide mean1 = sum1.value() / n, mean2 = sum2.value() / n;
  WideSum products, squares1, squares2;
  for (size_t i = 0; i < first.size(); ++i) {
    const Wide d1 = first[i] - mean1, d2 = second[i] - mean2;
    products.Add(d1 * d2);
    squares1.Add(d1 * d1);
    squares2.Add(d2 * d2);
  }
  const Wide spread = std::sqrt(squares1.value() * squares2.value());
  if (!(spread > 0)) return std::nullopt;
  return products.value() / spread;
}

// The mean ranks of the scores: the scores themselves where they are
// their own mean ranks (a table's column, ranked as it was loaded), else
// `copy` made them, so that a large table takes no copy of its columns.
std::span<const Single> AsMeanRanks(std::span<Single> scores, std::vector<Single>& copy) {
  if (RanksItself(scores)) return scores;
  copy = MeanRanks(scores);
  return copy;
}

// R's cor.test(method = "spearman"), which ranks what it is given: two
// rankings without ties get the probability of S (the D of the ranks; that
// of the case list when the ranks are 1 to N) itself; with ties, R's rho
// (Pearson's r of the mean ranks, which the classic formula above
// overstates where ties fall) is tested by t on N - 2 D.F., and the line
// says so and names that rho.
void PrintProbability(System& sys, const SpearmanFigures& figures, std::span<Single> first,
                      std::span<Single> second) {
  std::vector<Single> copy1, copy2;
  const std::span<const Single> ranks1 = AsMeanRanks(first, copy1);
  const std::span<const Single> ranks2 = AsMeanRanks(second, copy2);
  if (IsRankingWithoutTies(ranks1) && IsRankingWithoutTies(ranks2)) {
    const Wide s = SquaredRankDifferences(ranks1, ranks2);
    PrintAddedLine(sys.con, ProbabilityLine("     S = " + DegreesText(s),
                                            SpearmanProbability(s, static_cast<int>(first.size()))));
    return;
  }
  const std::optional<Wide> rho = RankCorrelation(ranks1, ranks2);
  if (!rho) return;
  PrintAddedLine(sys.con,
                 ProbabilityLine("     D.F. = " + DegreesText(figures.df) + "   T APPROXIMATION",
                                 CorrelationProbability(*rho, static_cast<Wide>(first.size())),
                                 {EffectText("RHO FOR TIES", *rho)}));
}

// The scatter plot of --charts: the ranks of the case list, the first
// variable's up the page and the second's across.
void ShowRankScatter(System& sys, std::span<const Single> first, std::span<const Single> second) {
  const std::string up = SampleName(sys.samples, 0, "VARIABLE");
  const std::string across = SampleName(sys.samples, 1, "VARIABLE");
  sys.con.ClearScreen();
  DrawScatter(sys.con.screen(), "SCATTER PLOT OF THE RANKS ON " + up + " (UP) BY " + across,
              "RANK ON " + up, "RANK ON " + across, second, first, std::nullopt, "");
  PrintPause(sys);
}

// Calls tie(first, last, rank) for each run first..last of equal scores
// in scores sorted ascending, with the mean of the ranks first + 1 ..
// last + 1 they share: a whole number or a half, exact in a Single below
// 2^23.
template <typename Tie>
void ForEachTie(std::span<const Single> sorted, Tie tie) {
  for (size_t first = 0; first < sorted.size();) {
    size_t last = first;
    while (last + 1 < sorted.size() && sorted[last + 1] == sorted[first]) ++last;
    tie(first, last, Keep((static_cast<Wide>(first) + last) / 2 + 1));
    first = last + 1;
  }
}

}  // namespace

void RankInPlace(std::span<Single> scores) {
  // The scores sorted where they lie, the positions they came from beside
  // them: four bytes a score for the while.
  std::vector<uint32_t> positions = SortAscendingWithPositions(scores);
  ForEachTie(scores, [&](size_t first, size_t last, Single rank) {
    std::fill(scores.begin() + first, scores.begin() + last + 1, rank);
  });
  ReturnToPositions(scores, positions);
}

bool RanksItself(std::span<Single> scores) {
  // Sorted as RankInPlace sorts them, compared with the ranks they would
  // take, and put back as they were.
  std::vector<uint32_t> positions = SortAscendingWithPositions(scores);
  bool ranks_itself = true;
  ForEachTie(scores, [&](size_t first, size_t last, Single rank) {
    ranks_itself = ranks_itself && std::all_of(scores.begin() + first, scores.begin() + last + 1,
                                                [rank](Single x) { return x == rank; });
  });
  ReturnToPositions(scores, positions);
  return ranks_itself;
}

std::vector<Single> MeanRanks(std::span<const Single> scores) {
  std::vector<Single> ranks(scores.begin(), scores.end());
  RankInPlace(ranks);
  return ranks;
}

SpearmanFigures ComputeSpearman(std::span<const Single> first,
                                std::span<const Single> second) {
  const Wide d = SquaredRankDifferences(first, second);
  Wide n = static_cast<Wide>(first.size());
  Wide rho = 1 - Divide(d * 6, n * n * n - n);
  Wide t = rho * SquareRoot(Divide(n - 2, 1 - rho * rho));
  return {Keep(rho), Keep(t), n - 2};
}

void RunSpearm(System& sys) {
  ShowBanner(sys, {"  SPEARMAN RANK CORRELATION PROGRAM  "});
  sys.con.LineEnd();
  Single n = AskCount(sys.con, kRankCount);
  // The disk question until the ranks are in memory and reviewed: typed,
  // or loaded (a table's scores ranked).
  const RepeatedScores data = ObtainRepeatedScores(
      sys, RankShape(n), [&sys, n] { EnterRanks(sys, n); }, RankTableColumns);
  if (data.source == DataSource::kNeither) return;
  // The cases are those the variables hold after the review (a count of
  // 4.5 holds four), never the count as typed.
  std::vector<std::vector<Single>>& ranks = sys.samples.scores;
  size_t cases = std::min(ranks[0].size(), ranks[1].size());
  std::span<Single> first(ranks[0].data(), cases);
  std::span<Single> second(ranks[1].data(), cases);
  PrintCaseList(sys, first, second);
  SpearmanFigures figures =
      OfferSaveOnError(sys, [&] { return ComputeSpearman(first, second); });
  sys.con.LineEnd();
  sys.con.PrintTemplate(kResultLine, {figures.rho, figures.t});
  sys.con.LineEnd();
  if (sys.settings.p_values) PrintProbability(sys, figures, first, second);
  PrintPause(sys);
  if (sys.settings.charts) ShowRankScatter(sys, first, second);
  OfferSave(sys);
}

}  // namespace korvale
