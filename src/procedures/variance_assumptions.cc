#include "procedures/variance_assumptions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "procedures/score_order.h"

namespace korvale {
namespace {

/// The median of scores (the mean of the two middle ones of an even
/// count); the scores must not be empty.
Wide Median(std::span<const Single> scores) {
  // The middle one or two found in linear time, the same scores as a sort
  // would put there, and no copy of a table's millions.
  const size_t middle = scores.size() / 2;
  if (scores.size() % 2 == 1) return NthSmallest(scores, middle);
  return (static_cast<Wide>(NthSmallest(scores, middle - 1)) + NthSmallest(scores, middle)) / 2;
}

/// The sums of a sample's absolute deviations from its median about the
/// first of them, added as they come (no copy of a table's millions).
GroupSummary SumAbsoluteDeviations(std::span<const Single> scores, Wide median) {
  SeriesSums sums{.origin = std::fabs(scores.front() - median)};
  for (Single x : scores) sums.Add(std::fabs(x - median));
  GroupSummary g;
  g.cases = static_cast<Single>(scores.size());
  g.origin = sums.origin;
  g.total = sums.total;
  g.sum_squares = sums.sum_squares;
  return g;
}

/// The one-way F of summed samples, by the analysis of variance of the
/// sample programs; nothing where that analysis cannot form F.
std::optional<FRatio> OneWayF(std::vector<GroupSummary> groups) {
  try {
    bool within_varies = false;
    for (GroupSummary& g : groups) {
      DeriveFigures(g);
      within_varies = within_varies || g.std_dev > 0;
    }
    const RunTotals totals = SumOverSamples(groups);
    const AnovaSummary a = ComputeAnova(totals, ComputeOverall(totals).correction,
                                        static_cast<Wide>(groups.size()), within_varies);
    return FRatio{a.f_ratio, a.df_between, a.df_within};
  } catch (const RunTimeError&) {
    return std::nullopt;
  }
}

/// The share of S's own size below which its centred elements are the
/// rounding residue of differences that do not vary.
constexpr Wide kResidueShare = 1e-24L;

}  // namespace

std::optional<FRatio> WelchF(std::span<const GroupSummary> groups) {
  const Wide k = static_cast<Wide>(groups.size());
  if (groups.size() < 2) return std::nullopt;
  Wide weights = 0, weighted_means = 0;
  for (const GroupSummary& g : groups) {
    if (!(g.cases > 1) || !(g.std_dev > 0)) return std::nullopt;
    const Wide w = g.cases / (g.std_dev * g.std_dev);
    weights += w;
    weighted_means += w * g.mean;
  }
  const Wide grand = weighted_means / weights;
  Wide between = 0, shares = 0;
  for (const GroupSummary& g : groups) {
    const Wide w = g.cases / (g.std_dev * g.std_dev);
    between += w * (g.mean - grand) * (g.mean - grand);
    const Wide share = 1 - w / weights;
    shares += share * share / (g.cases - 1);
  }
  if (!(shares > 0) || !std::isfinite(between)) return std::nullopt;
  const Wide f = between / (k - 1) / (1 + 2 * (k - 2) / (k * k - 1) * shares);
  return FRatio{f, k - 1, (k * k - 1) / (3 * shares)};
}

std::optional<TRatio> WelchT(const GroupSummary& first, const GroupSummary& second) {
  if (!(first.cases > 1) || !(second.cases > 1)) return std::nullopt;
  // Each mean's share of the difference's variance; one sample that does
  // not vary leaves the other's share, which is all the t needs.
  const Wide share1 = first.std_dev * first.std_dev / first.cases;
  const Wide share2 = second.std_dev * second.std_dev / second.cases;
  const Wide variance = share1 + share2;
  if (!(variance > 0) || !std::isfinite(variance)) return std::nullopt;
  const Wide df = variance * variance / (share1 * share1 / (first.cases - 1) +
                                         share2 * share2 / (second.cases - 1));
  return TRatio{(first.mean - second.mean) / std::sqrt(variance), df};
}

std::optional<FRatio> BrownForsytheF(std::span<const std::span<const Single>> samples) {
  if (samples.size() < 2) return std::nullopt;
  std::vector<GroupSummary> deviations;
  for (std::span<const Single> scores : samples) {
    if (scores.size() < 2) return std::nullopt;
    deviations.push_back(SumAbsoluteDeviations(scores, Median(scores)));
  }
  return OneWayF(std::move(deviations));
}

std::optional<Wide> GreenhouseGeisserEpsilon(const CaseScores& scores, size_t treatments,
                                             size_t subjects) {
  if (treatments < 2 || subjects < 2 || scores.size() < treatments) return std::nullopt;
  const Wide k = static_cast<Wide>(treatments);
  for (size_t j = 0; j < treatments; ++j) {
    if (scores[j].size() < subjects) return std::nullopt;
  }
  // Each treatment's mean in a pass of its own, the treatments of a
  // table's millions of subjects at once.
  std::vector<Wide> means(treatments);
  const std::vector<size_t> additions(treatments, subjects);
  SumAtOnce(additions, [&](size_t j) {
    WideSum sum;
    for (size_t i = 0; i < subjects; ++i) sum.Add(scores[j][i]);
    means[j] = sum.value() / static_cast<Wide>(subjects);
  });
  // The cross products about the treatment means; the divisor n - 1 of a
  // covariance cancels from the ratio.
  const std::vector<std::vector<Wide>> s = SumCrossProducts(scores, subjects, means).products;
  std::vector<Wide> row_means(treatments);
  Wide grand = 0;
  for (size_t j = 0; j < treatments; ++j) {
    for (size_t l = 0; l < treatments; ++l) row_means[j] += s[j][l] / k;
    grand += row_means[j] / k;
  }
  Wide trace = 0, squares = 0, uncentred = 0;
  for (size_t j = 0; j < treatments; ++j) {
    for (size_t l = 0; l < treatments; ++l) {
      // S is symmetric: its column means are its row means.
      const Wide centred = s[j][l] - row_means[j] - row_means[l] + grand;
      squares += centred * centred;
      uncentred += s[j][l] * s[j][l];
      if (j == l) trace += centred;
    }
  }
  // Differences that do not vary centre S to 0 but for a rounding residue,
  // whose ratio would be no epsilon at all.
  if (!std::isfinite(squares) || !(squares > kResidueShare * uncentred)) return std::nullopt;
  return trace * trace / ((k - 1) * squares);
}

}  // namespace korvale
