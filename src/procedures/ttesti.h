#pragma once
// The t-test for independent means (variances assumed equal): every pair of
// samples of the sample table, with the difference of the means, t and the
// degrees of freedom.

#include <span>

#include "procedures/sample_statistics.h"
#include "shell/system.h"

namespace korvale {

/// The comparison table: every pair (j, l), j < l, in order, paged when the
/// cursor passes row 20 with the header again at the top; the closing pause.
/// When the sample table has filled the screen below row 10 the table starts
/// after a pause on a screen of its own. TTESTI's report after the sample
/// table.
void PrintComparisonTable(System& sys, std::span<const GroupSummary> groups);

/// TTESTI, entry 16: the banner, then the shared run.
void RunTtesti(System& sys);

}  // namespace korvale
