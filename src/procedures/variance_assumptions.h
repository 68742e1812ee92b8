#pragma once
// The tests a report adds (under --p-values) where the classic F and t
// assume what the data may not hold: Welch's F and t, which do not assume
// equal variances; the Brown-Forsythe test of equal variances; and the
// Greenhouse-Geisser epsilon, which corrects a repeated-measures F for
// treatments whose differences do not vary alike. They know no program;
// each gives nothing where its statistic is not defined (a sample without
// variation, too few cases), never a run-time error.

#include <optional>
#include <span>

#include "procedures/repeated_scores.h"
#include "procedures/sample_statistics.h"
#include "shell/probabilities.h"

namespace korvale {

/// Welch's F of k samples whose figures are derived (DeriveFigures):
/// weights w_j = n_j / SD_j^2, with k - 1 and
/// (k^2 - 1) / (3 sum (1 - w_j / W)^2 / (n_j - 1)) degrees of freedom
/// (R: oneway.test(y ~ g)). Nothing for fewer than two samples, or a
/// sample of fewer than two scores or without variation.
std::optional<FRatio> WelchF(std::span<const GroupSummary> groups);

/// Welch's t of two samples, first minus second, with the
/// Welch-Satterthwaite degrees of freedom (R: t.test(x, y)): for two
/// samples the signed root of their Welch's F, but defined as well when
/// one of them does not vary. Nothing for a sample of fewer than two
/// scores, or two samples without variation.
struct TRatio {
  Wide t = 0;
  Wide df = 0;
};
std::optional<TRatio> WelchT(const GroupSummary& first, const GroupSummary& second);

/// The Brown-Forsythe test of equal variances: the one-way F of the
/// absolute deviations of the scores from their own sample's median (R:
/// anova(lm(abs(y - ave(y, g, FUN = median)) ~ g)), car::leveneTest's
/// default). Nothing for fewer than two samples, a sample of fewer than
/// two scores, or deviations that do not vary within the samples.
std::optional<FRatio> BrownForsytheF(std::span<const std::span<const Single>> samples);

/// The Greenhouse-Geisser epsilon of `treatments` measured on the same
/// `subjects` (scores[j][i], treatment j + 1 of subject i + 1): from the
/// treatments' covariance matrix S, centred on both its rows and columns,
/// (trace S)^2 / ((k - 1) sum of its squared elements), the squared sum of
/// its eigenvalues over k - 1 times the sum of their squares. 1 for two
/// treatments. Nothing for fewer than two treatments or subjects, or
/// differences that do not vary.
std::optional<Wide> GreenhouseGeisserEpsilon(const CaseScores& scores, size_t treatments,
                                             size_t subjects);

}  // namespace korvale
