#pragma once
// Means, standard deviations and standard errors.

#include "shell/system.h"

namespace korvale {

/// MEANSD, entry 7: the banner, then the shared run ending with the sample
/// table.
void RunMeansd(System& sys);

}  // namespace korvale
