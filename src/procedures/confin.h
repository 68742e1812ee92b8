#pragma once
// CONFIN: Scheffe's confidence intervals for the differences of every pair
// of sample means, following up an analysis of variance done elsewhere.

#include "shell/numbers.h"
#include "shell/system.h"

namespace korvale {

/// The most sample means the program takes.
constexpr int kMaxMeans = 20;

/// One sample of the analysis as the user gives it.
struct SampleMean {
  Single size = 0;
  Single mean = 0;
};

/// The interval for the difference mean(i) - mean(j), carried wide.
struct ScheffeInterval {
  int i = 0;
  int j = 0;
  Wide lower = 0;
  Wide upper = 0;
};

/// Square root of (critical F x (k - 1)) for k means. Raises 5 when that
/// product is negative (a negative F with two means or more, or a positive
/// F with none).
Wide ScheffeFactor(Single critical_f, int k);

/// Scheffe's interval (Scheffe 1953; as in R's DescTools::ScheffeTest) for
/// samples a = i and b = j: mean(a) - mean(b) +- sqrt(error mean square x
/// (1/n(a) + 1/n(b))) x factor. Raises 11 for a size of 0, 5 when the
/// square root's argument is negative.
ScheffeInterval PairInterval(Wide factor, Single error_mean_square, int i,
                             const SampleMean& a, int j, const SampleMean& b);

/// Whether an interval, as kept, holds zero; a limit of exactly 0 counts as
/// holding it, so that pair is not significant.
bool ContainsZero(Single lower, Single upper);

/// The program of menu entry 14: the four inputs and the list of intervals.
void RunConfin(System& sys);

}  // namespace korvale
