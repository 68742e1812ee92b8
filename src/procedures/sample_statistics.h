#pragma once
// The figures of samples of scores, for every program that computes them:
// sums about an origin, means, standard deviations and errors, the one-way
// analysis of variance and Student's t for two independent samples. They
// know no program's dialogue or report.

#include <functional>
#include <span>
#include <vector>

#include "shell/numbers.h"
#include "shell/system.h"

namespace korvale {

/// The figures of one sample. The sums are taken about an origin of the
/// sample's own (see ChooseOrigin): the standard deviations, sums of
/// squares, F and t do not depend on it, and sums of deviations keep in a
/// wide significand the digits that the computing formulas would otherwise
/// cancel on scores with many constant leading digits. The sums and the
/// figures derived from them are carried wide through the whole analysis
/// (the summary and the t table start from them) and are rounded to Single
/// only where they are printed.
struct GroupSummary {
  Single cases = 0;      ///< n_j: the number of scores the sample holds
  Wide origin = 0;       ///< the set's origin of the sums
  Wide total = 0;        ///< T_j: sum of the scores' deviations from origin
  Wide sum_squares = 0;  ///< Q_j: sum of their squares
  Wide mean = 0;         ///< M_j = origin + T_j / n_j
  Wide std_dev = 0;      ///< SD_j, divisor n_j - 1
  Wide std_error = 0;    ///< SE_j = SD_j / sqrt(n_j)
};

/// Running totals over the samples, about the first sample's origin: sum of
/// squares of all scores, grand total, sum of T_j^2 / n_j, total cases.
struct RunTotals {
  Wide origin = 0;
  Wide sum_squares = 0;
  Wide grand_total = 0;
  Wide sum_t2_over_n = 0;
  Wide cases = 0;
};

/// The total row of the one-way analysis and its correction term G^2 / N.
struct OverallFigures {
  Wide cases = 0;
  Wide mean = 0;
  Wide std_dev = 0;
  Wide std_error = 0;
  Wide correction = 0;
};

/// The analysis-of-variance summary.
struct AnovaSummary {
  Wide ss_between = 0, df_between = 0, ms_between = 0, f_ratio = 0;
  Wide ss_within = 0, df_within = 0, ms_within = 0;
  Wide ss_total = 0, df_total = 0;
};

/// A sum of squares (or a numerator of one) is never negative for real
/// data; below 0 it is a rounding residue, taken as 0.
inline Wide NotBelowZero(Wide x) { return x < 0 ? 0 : x; }

/// The origin of the sums of a sample's scores: its first score, 0 for a
/// sample without scores. Deviations from a score of the data are exact in
/// the wide significand for scores of like size, so the sums keep the
/// digits that squares of the scores themselves would lose; the figures do
/// not depend on the origin.
Wide ChooseOrigin(std::span<const Single> scores);
/// The origin of sample j (from 0) of the set: that of the scores it holds
/// (a size of 2.5 holds two). Each sample has its own, so that scores far
/// from those of another sample keep their digits.
Wide ChooseOrigin(const SampleSet& set, size_t j);

/// The samples of the set that its count takes part (never more than the
/// set holds), each summed about its own origin. Each counts the scores it
/// holds: a size of 2.5 asked for two, and two is its number of cases in
/// every figure.
std::vector<GroupSummary> SumSamples(const SampleSet& set);

/// Each series summed about its own origin (ChooseOrigin), as SumScores
/// with as many cases as it holds. The series of a table, a million scores
/// each, are summed at once on up to four threads, each whole on one, so
/// that every sum still takes its additions in case order.
std::vector<GroupSummary> SumEachSeries(std::span<const std::span<const Single>> series);

/// Calls sum(0) to sum(n - 1), n = additions.size(), where additions[i] is
/// the work of sum(i): at once on up to four threads, each call whole on
/// one, when they add a million or more in all; one after another on this
/// thread otherwise. No two calls may touch the same sum, so that each
/// sum's additions keep their order whatever the threads.
void SumAtOnce(std::span<const size_t> additions, const std::function<void(size_t)>& sum);

/// The scores of sample j (from 0) that its size counts (a size of 2.5
/// holds two), never more than the set holds.
std::span<const Single> SampleScores(const SampleSet& set, size_t j);

/// Sums one sample's scores in case order (with d = x - origin: Q += d*d,
/// then T += d) for a sample of the given size; the figures derived from
/// them stay 0. Wide scores are figures derived from the data (deviations
/// from a median), summed the same way.
GroupSummary SumScores(Single cases, std::span<const Single> scores, Wide origin = 0);
GroupSummary SumScores(Single cases, std::span<const Wide> scores, Wide origin);

/// The standard deviation with divisor n - 1 from the sums (about any
/// origin):
/// sqrt((Q*n - T*T) / ((n - 1)*n)), the textbook computing formula. A
/// numerator below 0 can only be a rounding residue (it is never negative
/// for real data) and gives 0. Raises 11 when n is 0 or 1.
Wide StdDevFromSums(Wide n, Wide total, Wide sum_squares);

/// The sums of one series about an origin of its own (a score of the
/// series, see ChooseOrigin), added in the caller's order: the deviations
/// x - origin and their squares, each counted as often as its weight in a
/// weighted series (a frequency table, grouped data), whose weights are
/// summed too.
struct SeriesSums {
  Wide origin = 0;
  Wide total = 0;        ///< T: sum of the deviations (times their weights)
  Wide sum_squares = 0;  ///< Q: sum of their squares (times their weights)
  Wide weights = 0;      ///< the weights added: a weighted series' n
  /// One score: Q += d*d, T += d.
  void Add(Wide x) {
    const Wide d = x - origin;  // exact in the wide significand for singles of like size
    sum_squares += d * d;
    total += d;
  }
  /// A score counted `weight` times: w = d*weight, T += w, Q += w*d.
  void AddWeighted(Wide x, Wide weight) {
    const Wide d = x - origin;
    const Wide weighted = d * weight;
    weights += weight;
    total += weighted;
    sum_squares += weighted * d;
  }
};

/// The sums of variables measured on the same cases, about a centre of
/// each: with d_j = x_j - centre_j, sums[j] is the sum of d_j and
/// products[j][k] (= products[k][j]) the sum of d_j d_k, each added in case
/// order, the first case first.
struct CrossProductSums {
  std::vector<Wide> sums;
  std::vector<std::vector<Wide>> products;
};

/// sum plus the deviations x - centre of the scores, added in their order.
Wide AddDeviations(std::span<const Single> scores, Wide centre, Wide sum);

/// The cases SumCrossProducts takes at a time: the scores of every variable
/// for this many cases stay in the processor's first cache while each pair
/// is summed over them.
inline constexpr size_t kCrossProductBlock = 512;

/// The sums of the first centres.size() variables over their first `cases`
/// scores (each must hold that many), variable j about centres[j]. Each sum
/// receives the very additions of a case-by-case pass, in the same order,
/// so its bits do not depend on how the cases are taken.
CrossProductSums SumCrossProducts(std::span<const std::vector<Single>> variables, size_t cases,
                                  std::span<const Wide> centres);
/// The same sums with the pairs shared among `threads` threads (one where
/// 0; the three-argument form takes up to four for a table's millions of
/// products, one for a few thousand). Each sum is summed whole on one of
/// them, so the bits do not depend on how many there are.
CrossProductSums SumCrossProducts(std::span<const std::vector<Single>> variables, size_t cases,
                                  std::span<const Wide> centres, size_t threads);

/// The figures of one series, wide: what every program prints of a series
/// of scores is these, rounded with Keep.
struct SeriesDescription {
  Wide mean = 0;       ///< origin + T / n
  Wide std_dev = 0;    ///< StdDevFromSums: divisor n - 1
  Wide std_error = 0;  ///< SD / sqrt(n)
};

/// Mean, standard deviation and standard error of a series of n cases
/// summed about its origin, formed in that one way for every program (n as
/// counted or typed: a size of 2.5 divides as 2.5). Raises 11 for n of 0 or
/// 1, 5 for a negative n.
SeriesDescription DescribeSeries(Wide n, const SeriesSums& sums);
/// The weighted form: n is the sum of the weights.
SeriesDescription DescribeWeightedSeries(const SeriesSums& sums);

/// Fills the mean, standard deviation and standard error of a summed sample
/// (DescribeSeries). Raises 11 for a size of 0 or 1, 5 for a negative size.
void DeriveFigures(GroupSummary& group);

/// The running totals over every sample of the table, each sample's sums
/// moved from its origin to the first sample's.
RunTotals SumOverSamples(std::span<const GroupSummary> groups);

/// Cases, grand mean, standard deviation (divisor N - 1), standard error and
/// correction term of all scores together. Raises 11 for N of 0 or 1.
OverallFigures ComputeOverall(const RunTotals& totals);

/// The one-way analysis of variance of k samples: SS_total = sum Q - CT,
/// SS_between = sum T_j^2/n_j - CT, SS_within = SS_total - SS_between (the
/// computing formulas, about the origin of the sums; checked against the
/// one-way ANOVA reference data of NIST's StRD). A sum of squares
/// below 0 is a rounding residue and is 0; when no sample varies within
/// itself (`within_varies` false) SS_within is 0 exactly, not the residue of
/// the difference. Raises 11 for one sample (df_between 0), for N = k
/// (df_within 0) and for MS_within 0 (F cannot be formed).
AnovaSummary ComputeAnova(const RunTotals& totals, Wide correction,
                          Wide sample_count, bool within_varies);

/// Two samples compared: a row of TTESTI's comparison table.
struct PairComparison {
  Wide difference = 0;  ///< M_j - M_l
  Wide t_value = 0;
  Wide df = 0;          ///< n_l + n_j - 2
  Wide pooled_variance = 0;  ///< s^2, for Cohen's d = D / s
  Wide standard_error = 0;   ///< sqrt(s^2 (1/n_j + 1/n_l)), of D
};

/// Student's t for two independent samples with a pooled variance
/// s^2 = ((n_j-1) SD_j^2 + (n_l-1) SD_l^2) / (n_j + n_l - 2) and
/// t = D / sqrt(s^2 (1/n_j + 1/n_l)) (as R's t.test(var.equal = TRUE)).
/// Raises 11 when s^2 is 0 (no variation within either sample) or the
/// degrees of freedom are 0.
PairComparison ComparePair(const GroupSummary& first, const GroupSummary& second);

}  // namespace korvale
