#include "procedures/anova2.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "procedures/factorial_sums.h"
#include "procedures/sample_statistics.h"
#include "samples/data_dialogue.h"
#include "samples/sample_entry.h"
#include "shell/probabilities.h"
#include "shell/screen_procedures.h"

namespace korvale {
namespace {

constexpr std::string_view kCellHeader =
    "           CELL      CASES        MEAN           S.D.";
// The comma belongs to the first field: the level of A in two positions,
// then B and the level of B in one.
constexpr std::string_view kCellRow =
    "          A#,B#       ####     ####.###     ####.####";
constexpr std::string_view kHomogeneityRow =
    "TEST OF HOMOGENIETY OF VARIANCE    F= ####.####";
constexpr std::string_view kHomogeneityText = "TEST OF HOMOGENIETY OF VARIANCE    F= ";
constexpr std::string_view kNoRatio = "UNDEFINED: A CELL DOES NOT VARY";
constexpr std::string_view kNoRatioOfOneScore = "UNDEFINED: A CELL HOLDS ONE SCORE";
// The cell row of a cell of one score: its S.D. field, nine wide, says
// why it is empty.
constexpr std::string_view kCellRowWithoutStdDev =
    "          A#,B#       ####     ####.###";
constexpr std::string_view kNoStdDev = "     UNDEFINED";
constexpr std::string_view kFactorAHeader = "          FACTOR A   CASES         MEAN";
constexpr std::string_view kFactorARow = "          LEVEL ##   #####     ####.###";
constexpr std::string_view kFactorBHeader = "          FACTOR B   CASES         MEAN";
constexpr std::string_view kFactorBRow = "         LEVEL ##   #####     ####.###";
constexpr std::string_view kTotalRow = "         TOTAL      #####     ####.###";
constexpr std::string_view kSummaryHeader =
    "SOURCE    SUM OF SQUARES    D.F.   MEAN SQUARE      F-RATIO";
constexpr std::string_view kSummaryARow =
    "FACTOR A   ########.####    ####  #######.####    ####.####";
constexpr std::string_view kSummaryBRow =
    "FACTOR B   ########.####    ####  #######.####    ####.####";
constexpr std::string_view kInteractionRow =
    "A x B      ########.####    ####  #######.####    ####.####";
constexpr std::string_view kWithinRow = "WITHIN     ########.####    ####  #######.####";
constexpr std::string_view kSummaryTotalRow = "TOTAL      ########.####    ####";
constexpr std::string_view kUnequalNote =
    "UNEQUAL CELL SIZES: TYPE III SUMS OF SQUARES; THEY DO NOT ADD UP TO THE TOTAL.";

/// The cell table pages once the cursor has passed this row.
constexpr int kLastCellRow = 21;
/// The factor B table must fit below the factor A table by this row.
constexpr int kLastLevelRow = 19;

FactorialSource SourceOf(Wide ss, Wide df) { return {ss, df, Divide(ss, df), 0}; }

struct Levels {
  int a = 0;
  int b = 0;
};

// The number of levels of one factor, on the line of its question, until
// it lies between 1 and 10. A count that is not whole gives the levels
// its counting loop runs through (2.5 levels are levels 1 and 2).
int AskLevelCount(System& sys, char factor) {
  const std::string prompt = std::string("HOW MANY LEVELS FOR FACTOR ") + factor + "?   ";
  return LoopCount(AskCount(sys.con, {
                                         .prompt = prompt,
                                         .layout = CountQuestion::Layout::kSameLine,
                                         .least = AtLeast(1),
                                         .most = AtMost(kAnova2MaxLevels),
                                         .too_few = "TOO FEW. 1 IS THE LEAST YOU CAN HAVE.",
                                         .too_many = "TOO MANY. 10 IS THE MOST YOU CAN HAVE.",
                                     }));
}

// Both level counts, asked again together while their cells do not fit the
// storage.
Levels AskLevels(System& sys) {
  for (;;) {
    sys.con.LineEnd();
    Levels levels;
    levels.a = AskLevelCount(sys, 'A');
    levels.b = AskLevelCount(sys, 'B');
    if (levels.a * levels.b <= kAnova2MaxCells) return levels;
    sys.con.PrintLine("TOO MANY CELLS. 20 IS THE MOST YOU CAN HAVE.");
  }
}

// Typed cells: how they are numbered, then the sizes and the scores, which
// are reviewed.
void EnterCells(System& sys) {
  Console& con = sys.con;
  con.PrintLine("YOU WILL BE ENTERING EACH CELL IN THE ANALYSIS AS A SAMPLE");
  con.PrintLine("WITH CELL (A1,B1) AS SAMPLE 1, CELL (A1,B2) AS SAMPLE 2,");
  con.PrintLine("AND SO ON UNTIL ALL THE CELLS HAVE BEEN ENTERED.");
  con.LineEnd();
  AskSampleSizes(sys);
}

// The disk question, the levels, then the cells typed or loaded and
// reviewed, until the cells are in memory; none when the user answered
// neither yes nor no. A file is used only when it holds one sample for
// every cell.
std::optional<Levels> ObtainCells(System& sys) {
  Levels levels;
  DataDialogue dialogue{
      .type = [&sys] { EnterCells(sys); },
      // A file of another number of cells is refused as soon as it is
      // read, before anything of it is completed or kept; going back from
      // the name asks the levels again, so a mistyped level can be put
      // right.
      .check = [&levels](const SampleSet& set) -> std::string {
        const int cells = levels.a * levels.b;
        if (set.count == static_cast<Single>(cells)) return "";
        return "FILE NOT USED: IT MUST HOLD ONE SAMPLE FOR EACH OF THE " +
               std::to_string(cells) + " CELLS.";
      },
      .before_data =
          [&sys, &levels] {
            levels = AskLevels(sys);
            sys.samples.count = static_cast<Single>(levels.a * levels.b);
          },
  };
  if (ObtainSampleData(sys, dialogue) == DataSource::kNeither) return std::nullopt;
  return levels;
}

void PrintCellHeader(System& sys) { sys.con.PrintLine(kCellHeader); }

void PrintCellTable(System& sys, const FactorialAnalysis& r) {
  Console& con = sys.con;
  con.ClearScreen();
  PrintCellHeader(sys);
  for (int a = 1; a <= r.levels_a; ++a) {
    for (int b = 1; b <= r.levels_b; ++b) {
      const CellFigures& cell = r.cells[(a - 1) * r.levels_b + (b - 1)];
      if (cell.has_std_dev) {
        con.PrintTemplate(kCellRow, {static_cast<Single>(a), static_cast<Single>(b),
                                     Keep(cell.cases), Keep(cell.mean), Keep(cell.std_dev)});
      } else {
        con.PrintTemplate(kCellRowWithoutStdDev, {static_cast<Single>(a), static_cast<Single>(b),
                                                  Keep(cell.cases), Keep(cell.mean)});
        con.PrintText(kNoStdDev);
      }
      con.LineEnd();
      if (con.screen().row() > kLastCellRow) {
        PrintPause(sys);
        con.ClearScreen();
        PrintCellHeader(sys);
      }
    }
  }
  con.LineEnd();
  if (r.ratio_defined) {
    con.PrintTemplate(kHomogeneityRow, {Keep(r.homogeneity_ratio)});
  } else {
    con.PrintText(kHomogeneityText);
    con.PrintText(r.cell_of_one_score ? kNoRatioOfOneScore : kNoRatio);
  }
  con.LineEnd();
}

void PrintLevelRows(System& sys, std::string_view row,
                    const std::vector<CellFigures>& levels) {
  for (size_t i = 0; i < levels.size(); ++i) {
    sys.con.PrintTemplate(row, {static_cast<Single>(i + 1), Keep(levels[i].cases),
                                Keep(levels[i].mean)});
    sys.con.LineEnd();
  }
}

void PrintLevelTables(System& sys, const FactorialAnalysis& r) {
  Console& con = sys.con;
  PrintPause(sys);
  con.ClearScreen();
  con.LineEnd();
  con.PrintLine(kFactorAHeader);
  PrintLevelRows(sys, kFactorARow, r.levels_of_a);
  if (con.screen().row() > kLastLevelRow - r.levels_b) PrintPause(sys);
  con.LineEnd();
  con.PrintLine(kFactorBHeader);
  PrintLevelRows(sys, kFactorBRow, r.levels_of_b);
  if (con.screen().row() > kLastLevelRow) PrintPause(sys);
  con.LineEnd();
  con.LineEnd();
  con.PrintTemplate(kTotalRow, {Keep(r.total.cases), Keep(r.total.mean)});
  con.LineEnd();
  PrintPause(sys);
}

void PrintSource(System& sys, std::string_view row, const FactorialSource& s) {
  sys.con.PrintTemplate(row, {Keep(s.ss), Keep(s.df), Keep(s.ms), Keep(s.f)});
  sys.con.LineEnd();
}

// From the figures of the summary rows, whichever sums they hold: the
// effect's F against the within-cells mean square, and its share of itself
// and the within-cells sum of squares (partial eta squared).
void PrintEffectProbability(System& sys, std::string_view lead, const FactorialSource& effect,
                            const FactorialSource& within) {
  PrintAddedLine(sys.con,
                 ProbabilityLine(lead, FProbability(effect.f, effect.df, within.df),
                                 {EffectText("PARTIAL ETA SQUARED",
                                             EtaSquared(effect.ss, effect.ss + within.ss))}));
}

void PrintSummaryTable(System& sys, const FactorialAnalysis& r) {
  Console& con = sys.con;
  con.LineEnd();
  con.LineEnd();
  con.PrintLine(kSummaryHeader);
  con.LineEnd();
  PrintSource(sys, kSummaryARow, r.factor_a);
  PrintSource(sys, kSummaryBRow, r.factor_b);
  PrintSource(sys, kInteractionRow, r.interaction);
  con.LineEnd();
  con.PrintTemplate(kWithinRow, {Keep(r.within.ss), Keep(r.within.df), Keep(r.within.ms)});
  con.LineEnd();
  con.PrintTemplate(kSummaryTotalRow, {Keep(r.total_row.ss), Keep(r.total_row.df)});
  con.LineEnd();
  if (sys.settings.p_values) {
    PrintEffectProbability(sys, "FACTOR A", r.factor_a, r.within);
    PrintEffectProbability(sys, "FACTOR B", r.factor_b, r.within);
    PrintEffectProbability(sys, "A X B   ", r.interaction, r.within);
  }
  if (!r.proportional) {
    con.LineEnd();
    con.PrintLine(kUnequalNote);
  }
  PrintPause(sys);
}

// The Type III sums of the cells, from their means about the common origin
// (the first cell's), where nearby scores keep their digits.
AdjustedSums AdjustedCellSums(const std::vector<GroupSummary>& groups, Wide origin,
                              int levels_a, int levels_b) {
  std::vector<Wide> means, cases;
  for (const GroupSummary& g : groups) {
    means.push_back(Divide(g.total, g.cases) + (g.origin - origin));
    cases.push_back(g.cases);
  }
  return TypeThreeSums(means, cases, levels_a, levels_b);
}

// "CELL (A1,B2) HOLDS NO SCORE" for cell `index` in sample order, as the
// entry of typed cells numbers them.
std::string EmptyCellName(const FactorialAnalysis& r, size_t index) {
  const size_t levels_b = static_cast<size_t>(r.levels_b);
  return "CELL (A" + std::to_string(index / levels_b + 1) + ",B" +
         std::to_string(index % levels_b + 1) + ") HOLDS NO SCORE";
}

}  // namespace

std::vector<std::vector<Single>> HeldCellScores(const SampleSet& set, int count) {
  std::vector<std::vector<Single>> cells(static_cast<size_t>(std::max(count, 0)));
  for (size_t j = 0; j < cells.size(); ++j) {
    if (j >= set.sizes.size() || j >= set.scores.size()) continue;
    size_t held = std::min<size_t>(LoopCount(set.sizes[j]), set.scores[j].size());
    cells[j].assign(set.scores[j].begin(), set.scores[j].begin() + static_cast<long>(held));
  }
  return cells;
}

FactorialAnalysis ComputeFactorialAnalysis(const std::vector<std::vector<Single>>& cells,
                                           int levels_a, int levels_b) {
  if (levels_a < 1 || levels_b < 1 ||
      cells.size() != static_cast<size_t>(levels_a) * static_cast<size_t>(levels_b)) {
    throw RunTimeError(kInvalidArgument);
  }
  FactorialAnalysis r;
  r.levels_a = levels_a;
  r.levels_b = levels_b;

  // Cells, each about its own first score.
  std::vector<GroupSummary> groups;
  groups.reserve(cells.size());
  bool within_varies = false;
  bool measured = false;  // a cell's standard deviation has been seen
  Wide largest = 0;
  Wide smallest = 0;
  for (const std::vector<Single>& scores : cells) {
    if (scores.empty()) throw RunTimeError(kDivisionByZero, EmptyCellName(r, groups.size()));
    GroupSummary g =
        SumScores(static_cast<Single>(scores.size()), scores, ChooseOrigin(scores));
    if (scores.size() == 1) {
      g.mean = g.origin + g.total;
      r.cells.push_back({g.cases, g.mean, 0, /*has_std_dev=*/false});
      r.cell_of_one_score = true;
      groups.push_back(g);
      continue;
    }
    DeriveFigures(g);
    r.cells.push_back({g.cases, g.mean, g.std_dev});
    if (!measured || g.std_dev > largest) largest = g.std_dev;
    if (!measured || g.std_dev < smallest) smallest = g.std_dev;
    measured = true;
    within_varies = within_varies || g.std_dev > 0;
    groups.push_back(g);
  }
  r.ratio_defined = !r.cell_of_one_score && smallest > 0;
  if (r.ratio_defined) r.homogeneity_ratio = Divide(largest, smallest);

  // Every total about the first cell's origin; the moves are exact for
  // scores of like size.
  RunTotals t = SumOverSamples(groups);
  std::vector<Wide> level_a_total(levels_a), level_a_cases(levels_a);
  std::vector<Wide> level_b_total(levels_b), level_b_cases(levels_b);
  for (int a = 0; a < levels_a; ++a) {
    for (int b = 0; b < levels_b; ++b) {
      const GroupSummary& g = groups[a * levels_b + b];
      Wide total = g.total + g.cases * (g.origin - t.origin);
      level_a_total[a] += total;
      level_a_cases[a] += g.cases;
      level_b_total[b] += total;
      level_b_cases[b] += g.cases;
    }
  }
  Wide sum_r2_over_na = 0;
  for (int a = 0; a < levels_a; ++a) {
    r.levels_of_a.push_back(
        {level_a_cases[a], t.origin + Divide(level_a_total[a], level_a_cases[a]), 0});
    sum_r2_over_na += Divide(level_a_total[a] * level_a_total[a], level_a_cases[a]);
  }
  Wide sum_s2_over_nb = 0;
  for (int b = 0; b < levels_b; ++b) {
    r.levels_of_b.push_back(
        {level_b_cases[b], t.origin + Divide(level_b_total[b], level_b_cases[b]), 0});
    sum_s2_over_nb += Divide(level_b_total[b] * level_b_total[b], level_b_cases[b]);
  }
  const Wide n = t.cases;
  r.total = {n, t.origin + Divide(t.grand_total, n), 0};
  const Wide ct = Divide(t.grand_total * t.grand_total, n);

  // Whole counts: the test is exact.
  for (int a = 0; a < levels_a; ++a) {
    for (int b = 0; b < levels_b; ++b) {
      if (groups[a * levels_b + b].cases * n != level_a_cases[a] * level_b_cases[b]) {
        r.proportional = false;
      }
    }
  }

  // The summary, in the order of the computing formulas.
  Wide ss_total = NotBelowZero(t.sum_squares - ct);
  Wide ss_a = NotBelowZero(sum_r2_over_na - ct);
  Wide ss_b = NotBelowZero(sum_s2_over_nb - ct);
  Wide ss_cells = NotBelowZero(t.sum_t2_over_n - ct);
  Wide ss_within = within_varies ? NotBelowZero(ss_total - ss_cells) : 0;
  // Proportional cells split the sums exactly: an interaction below 0 is
  // a residue there.
  Wide ss_ab = NotBelowZero(ss_cells - (ss_b + ss_a));
  // Other cells make the factors overlap, and the level totals count the
  // overlap twice: each effect is adjusted for all the others instead.
  if (!r.proportional) {
    AdjustedSums adjusted = AdjustedCellSums(groups, t.origin, levels_a, levels_b);
    ss_a = adjusted.factor_a;
    ss_b = adjusted.factor_b;
    ss_ab = adjusted.interaction;
  }
  Wide df_b = levels_b - 1;
  Wide df_a = levels_a - 1;
  Wide df_ab = df_b * df_a;
  Wide df_cells = static_cast<Wide>(levels_b) * levels_a - 1;
  Wide df_within = (n - df_cells) - 1;
  r.factor_a = SourceOf(ss_a, df_a);
  r.factor_b = SourceOf(ss_b, df_b);
  r.interaction = SourceOf(ss_ab, df_ab);
  r.within = SourceOf(ss_within, df_within);
  r.factor_a.f = Divide(r.factor_a.ms, r.within.ms);
  r.factor_b.f = Divide(r.factor_b.ms, r.within.ms);
  r.interaction.f = Divide(r.interaction.ms, r.within.ms);
  r.total_row = {ss_total, n - 1, 0, 0};
  return r;
}

void PrintFactorialReport(System& sys, const FactorialAnalysis& analysis) {
  PrintCellTable(sys, analysis);
  PrintLevelTables(sys, analysis);
  PrintSummaryTable(sys, analysis);
}

void RunAnova2(System& sys) {
  // A row higher than the other banners of two lines.
  ShowBanner(sys, {"  FACTORIAL ANALYSIS OF VARIANCE  ", "    (TWO INDEPENDENT FACTORS)     "},
             /*first_row=*/9);
  SetUpSampleSet(sys, " SAMPLE ", kAnova2MaxCells, kAnova2MaxCellScores);
  SampleSetRelease release(sys);
  std::optional<Levels> levels = ObtainCells(sys);
  if (!levels) return;
  OfferSave(sys);
  // The whole analysis before the first row: data it cannot be done on end
  // in the run-time error report, not in half a report.
  FactorialAnalysis analysis = ComputeFactorialAnalysis(
      HeldCellScores(sys.samples, levels->a * levels->b), levels->a, levels->b);
  PrintFactorialReport(sys, analysis);
  OfferSave(sys);
}

}  // namespace korvale
