#pragma once
// ANOVA2: the factorial analysis of variance with two independent factors.
// Every combination of a level of factor A with a level of factor B is a
// cell of its own, a separate sample of scores; the report lists the cell
// figures, the ratio of the largest to the smallest cell standard
// deviation, the level means of each factor and the summary table with the
// F ratios of A, B and their interaction against the within-cells mean
// square.

#include <vector>

#include "shell/numbers.h"
#include "shell/system.h"

namespace korvale {

/// Storage of the program: 20 cells of at most 100 scores, at most 10
/// levels for each factor.
constexpr int kAnova2MaxLevels = 10;
constexpr int kAnova2MaxCells = 20;
constexpr int kAnova2MaxCellScores = 100;

/// One cell, or one level of a factor, or all scores together.
struct CellFigures {
  Wide cases = 0;    ///< the scores held
  Wide mean = 0;
  Wide std_dev = 0;  ///< divisor cases - 1 (cells only)
  /// A cell of one score has a mean but no standard deviation (std_dev 0).
  bool has_std_dev = true;
};

/// One line of the summary table.
struct FactorialSource {
  Wide ss = 0, df = 0, ms = 0, f = 0;
};

struct FactorialAnalysis {
  int levels_a = 0;
  int levels_b = 0;
  /// Cell (a, b) at (a - 1) * levels_b + (b - 1): sample order.
  std::vector<CellFigures> cells;
  /// Largest over smallest cell standard deviation; not defined when a
  /// cell does not vary or holds one score (`ratio_defined` false, ratio
  /// 0; `cell_of_one_score` says which).
  bool ratio_defined = false;
  bool cell_of_one_score = false;
  Wide homogeneity_ratio = 0;
  std::vector<CellFigures> levels_of_a;
  std::vector<CellFigures> levels_of_b;
  CellFigures total;
  FactorialSource factor_a, factor_b, interaction, within, total_row;
  /// Every cell's size is NA_a * NB_b / N: only then do the sums of
  /// squares of A, B, A x B and within add up to the total. When false,
  /// those of A, B and A x B are the Type III sums.
  bool proportional = true;
};

/// The two-factor analysis of the cells, given row by row (cell (a, b) is
/// cells[(a - 1) * levels_b + b - 1]) with the scores each one holds.
///
/// Every cell is summed about its own first score, and the level and total
/// sums are moved exactly to the first cell's origin, so scores with many
/// equal leading digits keep their digits; the sums are wide. Then, in
/// this order (the textbook computing formulas of the two-way layout with
/// replication, as R's summary(aov(y ~ A * B)) for equal cells):
/// CT = G^2/N, SS_total = sum x^2 - CT, SS_A = sum R_a^2/NA_a - CT,
/// SS_B = sum S_b^2/NB_b - CT, SS_cells = sum C^2/n - CT,
/// SS_within = SS_total - SS_cells, SS_AB = SS_cells - (SS_B + SS_A), with
/// A - 1, B - 1, (A - 1)(B - 1), N - AB and N - 1 degrees of freedom.
/// Those hold while the cells are proportional. For other cells the level
/// totals count twice what A and B have in common, so SS_A, SS_B and SS_AB
/// are the Type III sums of squares instead, each effect adjusted for all
/// the others (TypeThreeSums); SS_within and SS_total stay, and the sums no
/// longer add up to the total. A sum of squares below 0 is a rounding
/// residue and is 0; when no cell varies SS_within is exactly 0.
///
/// A cell of one score takes its part in every sum (its within-cell sum
/// of squares is 0 and it takes no within degree of freedom, as in R's
/// lm); only its standard deviation, and so the homogeneity ratio, is not
/// defined.
///
/// Raises 11 for a cell with no score (naming the cell), a factor of one
/// level, and a within-cells mean square of 0 (no F ratio can be formed);
/// 5 for levels that do not match the cells.
FactorialAnalysis ComputeFactorialAnalysis(
    const std::vector<std::vector<Single>>& cells, int levels_a, int levels_b);

/// The scores each of the first `count` samples of the set holds: as many
/// as its size counts, never more than are stored.
std::vector<std::vector<Single>> HeldCellScores(const SampleSet& set, int count);

/// The report: the cell table with the homogeneity ratio, the level tables
/// and the total row, the summary table, each page ended by the print
/// pause.
void PrintFactorialReport(System& sys, const FactorialAnalysis& analysis);

/// Entry 13 of the main menu.
void RunAnova2(System& sys);

}  // namespace korvale
