#pragma once
// The t-test for independent means (variances assumed equal): every pair of
// samples of the sample table, with the difference of the means, t and the
// degrees of freedom.

#include <span>

#include "procedures/group_analysis.h"
#include "shell/system.h"

namespace korvale {

/// One row of the comparison table.
struct PairComparison {
  Wide difference = 0;  ///< M_j - M_l
  Wide t_value = 0;
  Wide df = 0;          ///< n_l + n_j - 2
  Wide pooled_variance = 0;  ///< s^2, for Cohen's d = D / s
};

/// Student's t for two independent samples with a pooled variance
/// s^2 = ((n_j-1) SD_j^2 + (n_l-1) SD_l^2) / (n_j + n_l - 2) and
/// t = D / sqrt(s^2 (1/n_j + 1/n_l)) (as R's t.test(var.equal = TRUE)).
/// Raises 11 when s^2 is 0 (no variation within either sample) or the
/// degrees of freedom are 0.
PairComparison ComparePair(const GroupSummary& first, const GroupSummary& second);

/// The comparison table: every pair (j, l), j < l, in order, paged when the
/// cursor passes row 20 with the header again at the top; the closing pause.
/// When the sample table has filled the screen below row 10 the table starts
/// after a pause on a screen of its own.
void PrintComparisonTable(System& sys, std::span<const GroupSummary> groups);

/// TTESTI, entry 16: the banner, then the shared run.
void RunTtesti(System& sys);

}  // namespace korvale
