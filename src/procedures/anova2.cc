#include "procedures/anova2.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "procedures/factorial_sums.h"
#include "procedures/sample_statistics.h"
#include "samples/data_dialogue.h"
#include "samples/sample_entry.h"
#include "shell/chart.h"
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
constexpr std::string_view kInteractionTitle =
    "INTERACTION PLOT: THE CELL MEANS OF EACH LEVEL OF B ACROSS THE LEVELS OF A";

/// The cell table pages once the cursor has passed this row.
constexpr int kLastCellRow = 21;
/// The factor B table must fit below the factor A table by this row.
constexpr int kLastLevelRow = 19;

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

// A long table's levels against those typed: empty when they agree, else
// the line that says which factor's differ.
std::string LevelsRefusal(const std::vector<size_t>& named, const Levels& typed) {
  const int counts[] = {typed.a, typed.b};
  for (size_t f = 0; f < 2; ++f) {
    if (named[f] == static_cast<size_t>(counts[f])) continue;
    return "FILE NOT USED: IT NAMES " + std::to_string(named[f]) + " LEVELS OF FACTOR " +
           std::string(1, static_cast<char>('A' + f)) + ", NOT " + std::to_string(counts[f]) + ".";
  }
  return "";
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
        if (set.table_levels.size() == 2) return LevelsRefusal(set.table_levels, levels);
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

// The interaction plot of --charts: the cell means of each level of B, a
// letter each, across the levels of A, so that an interaction shows as
// lines that are not parallel.
void ShowInteractionPlot(System& sys, const FactorialAnalysis& r) {
  std::vector<ProfileLine> lines;
  std::string legend = "LEVEL OF B:";
  for (int b = 1; b <= r.levels_b; ++b) {
    ProfileLine line{.letter = static_cast<char>('A' + b - 1), .values = {}};
    for (int a = 1; a <= r.levels_a; ++a) {
      const CellFigures& cell = r.cells[static_cast<size_t>((a - 1) * r.levels_b + (b - 1))];
      line.values.push_back(cell.cases > 0 ? std::optional<Wide>(cell.mean) : std::nullopt);
    }
    legend += std::string(" ") + line.letter + "=" + std::to_string(b);
    lines.push_back(std::move(line));
  }
  // Letters that fall in one cell show as one "*": the legend says so, as
  // the chart's readers would otherwise lose the levels it hides (it fits
  // beside ten levels of B within the row).
  legend += "   * = SEVERAL IN ONE CELL";
  sys.con.ClearScreen();
  DrawProfileChart(sys.con.screen(), kInteractionTitle, "CELL MEAN", r.levels_a, "LEVEL OF A",
                   lines, legend);
  PrintPause(sys);
}

}  // namespace

std::vector<std::span<const Single>> HeldCellScores(const SampleSet& set, int count) {
  std::vector<std::span<const Single>> cells(static_cast<size_t>(std::max(count, 0)));
  for (size_t j = 0; j < cells.size(); ++j) {
    if (j >= set.sizes.size() || j >= set.scores.size()) continue;
    size_t held = std::min<size_t>(LoopCount(set.sizes[j]), set.scores[j].size());
    cells[j] = std::span<const Single>(set.scores[j]).first(held);
  }
  return cells;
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
  // Cells of a table: its columns, or a long table's two factors.
  sys.samples.table_use = TableUse::kFactorial;
  SampleSetRelease release(sys);
  std::optional<Levels> levels = ObtainCells(sys);
  if (!levels) return;
  OfferSave(sys);
  // The whole analysis before the first row: data it cannot be done on end
  // in the run-time error report, not in half a report.
  FactorialAnalysis analysis = ComputeFactorialAnalysis(
      HeldCellScores(sys.samples, levels->a * levels->b), levels->a, levels->b);
  PrintFactorialReport(sys, analysis);
  if (sys.settings.charts) ShowInteractionPlot(sys, analysis);
  OfferSave(sys);
}

}  // namespace korvale
