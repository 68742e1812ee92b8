#pragma once
// The sums of squares of a two-factor design with interaction whose cell
// sizes are not proportional. There the factors overlap: the share of the
// cells' variation that A and B have in common would be counted twice by
// the level totals and pushed into the interaction, which can then fall
// below 0. Each effect is therefore taken adjusted for all the others (the
// Type III sums of squares, with sum-to-zero effects): what it adds to the
// model that holds every other effect. They no longer add up to the
// variation between the cells.

#include <span>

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

}  // namespace korvale
