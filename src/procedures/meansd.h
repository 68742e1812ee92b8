#pragma once
// Means, standard deviations and standard errors.

#include <span>

#include "procedures/sample_statistics.h"
#include "shell/system.h"

namespace korvale {

/// MEANSD's report after the sample table: nothing more than its pause.
void ReportMeansd(System& sys, std::span<const GroupSummary> groups);

/// MEANSD, entry 7: the banner, then the shared run ending with the sample
/// table.
void RunMeansd(System& sys);

}  // namespace korvale
