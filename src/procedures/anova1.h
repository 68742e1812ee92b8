#pragma once
// One-way analysis of variance.

#include "shell/system.h"

namespace korvale {

/// ANOVA1, entry 11: the banner, then the shared run with the total row and
/// the analysis-of-variance summary.
void RunAnova1(System& sys);

}  // namespace korvale
