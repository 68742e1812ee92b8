#pragma once
// The figures of a two-factor design with interaction (ANOVA2's
// analysis), and the sums of squares of such a design whose cell
// sizes are not proportional. There the factors overlap: the share of the
// cells' variation that A and B have in common would be counted twice by
// the level totals and pushed into the interaction, which can then fall
// below 0. Each effect is therefore taken adjusted for all the others (the
// Type III sums of squares, with sum-to-zero effects): what it adds to the
// model that holds every other effect. They no longer add up to the
// variation between the cells.

#include <span>
#include <vector>

#include "shell/numbers.h"

namespace korvale {

/// The adjusted sums of squares of factor A, factor B and A x B.
struct AdjustedSums {
  Wide factor_a = 0;
  Wide factor_b = 0;
  Wide interaction = 0;
};

/// The Type III sums of squares of the design whose cell (a, b) (from 0)
/// has the mean `means[a * levels_b + b]` of `cases[a * levels_b + b]`
/// scores. Only the cell means and sizes count: the scores about their cell
/// means are the within-cells variation, common to every model, so the
/// means may be taken about any origin.
///
/// The model of the cell means, mean = mu + alpha_a + beta_b + (alpha
/// beta)_ab with every effect summing to 0 over each of its levels, is
/// fitted by least squares weighted by the cell sizes (it fits every cell
/// exactly); the sum of squares of an effect is then
/// est' * cov^-1 * est, its estimates against their covariance (in units of
/// the error variance), that is the rise of the weighted residual sum of
/// squares when the effect is left out of the model. A factor of one level
/// has no effect and a sum of 0.
///
/// Raises 11 for a cell without cases (no effect is estimable then), 5 for
/// levels below 1 or that do not match the cells.
AdjustedSums TypeThreeSums(std::span<const Wide> means, std::span<const Wide> cases,
                           int levels_a, int levels_b);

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
/// The same of cells that are views of the scores (a table's, not copied).
FactorialAnalysis ComputeFactorialAnalysis(std::span<const std::span<const Single>> cells,
                                           int levels_a, int levels_b);

}  // namespace korvale
