#pragma once
// CORREL: Pearson product moment correlations between every pair of two to
// ten variables measured on the same cases, with the mean, standard
// deviation and standard error of every variable and, on request, the two
// simple regressions of every pair (each variable predicted from the other).

#include <optional>
#include <vector>

#include "procedures/repeated_scores.h"
#include "shell/system.h"

namespace korvale {

/// The figures of the report, kept as printed. Variables are indexed from 0.
struct CorrelationFigures {
  std::vector<Single> means;
  std::vector<Single> std_devs;    ///< divisor n - 1
  std::vector<Single> std_errors;  ///< std_dev / sqrt(n)
  /// intercepts[p][q] and slopes[p][q]: the least-squares line that predicts
  /// variable p from variable q (p != q), as R's coef(lm(x[[p]] ~ x[[q]])).
  std::vector<std::vector<Single>> intercepts;
  std::vector<std::vector<Single>> slopes;
  /// correlations[j][k], j != k: Pearson's r, as R's cor(x[[j]], x[[k]]).
  std::vector<std::vector<Single>> correlations;
  /// The same r carried wide, for its probability; none where a variable
  /// of the pair does not vary (its r shows as 0).
  std::vector<std::vector<std::optional<Wide>>> wide_correlations;
  Wide cases = 0;  ///< n
};

/// The figures of the variables by_variable[j], every one holding the same
/// cases in the same order (their common length is n). Sums and cross
/// products are carried wide about the first case of each variable, so the
/// corrected sums keep the digits of scores with many equal leading digits
/// and a variable without variation has a sum of squares of exactly 0: its
/// standard deviation, standard error, correlations and regression entries
/// are then 0 and nothing is divided by it. Raises 11 for fewer than two
/// cases, 6 for a figure out of single range.
CorrelationFigures ComputeCorrelations(const CaseScores& by_variable);

/// Entry 9 of the main menu.
void RunCorrel(System& sys);

}  // namespace korvale
