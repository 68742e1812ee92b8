#pragma once
// One-way analysis of variance.

#include <span>

#include "procedures/sample_statistics.h"
#include "shell/system.h"

namespace korvale {

/// ANOVA1's report after the sample table: the total row, then after a
/// pause the analysis-of-variance summary and a pause.
void ReportAnova1(System& sys, std::span<const GroupSummary> groups);

/// ANOVA1, entry 11: the banner, then the shared run with the total row and
/// the analysis-of-variance summary.
void RunAnova1(System& sys);

}  // namespace korvale
