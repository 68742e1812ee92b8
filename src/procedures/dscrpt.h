#pragma once
// DSCRPT: the frequency distribution of one sample. The scores are sorted
// from highest to lowest and grouped; every distinct score gets its
// frequency, cumulative frequency, percentile rank and T-score, and the
// report ends with the mean, the standard deviation and a median
// interpolated from the table.

#include <span>
#include <vector>

#include "procedures/score_order.h"
#include "shell/system.h"

namespace korvale {

/// One distinct score of the sorted sample.
struct FrequencyRow {
  Single score = 0;
  Single frequency = 0;   ///< how many scores equal it
  Single cumulative = 0;  ///< how many scores are equal to or lower than it
};

/// The figures below the table, kept as printed.
struct DistributionFigures {
  Single mean = 0;
  Single std_dev = 0;  ///< divisor N - 1
  Single median = 0;   ///< interpolated: each score the middle of a unit interval
};

/// The rows of scores sorted from highest to lowest, highest first, with
/// their cumulative frequencies counted from the lowest.
std::vector<FrequencyRow> TabulateFrequencies(std::span<const Single> sorted);

/// Mean, standard deviation and median of the N scores the rows count
/// (N is the sum of their frequencies). The sums are carried wide about the
/// highest score, so scores with many equal leading digits keep every
/// digit of their variance. Raises 11 for N of 0 or 1.
DistributionFigures DescribeDistribution(std::span<const FrequencyRow> rows);

/// ((frequency / 2 + scores below) / N) * 100, shown as 1 when below 1.
Single PercentileRank(Single frequency, Single below, Single n);
/// ((score - mean) * 10) / standard deviation + 50; raises 11 when the
/// scores do not vary.
Single TScore(Single score, Single mean, Single std_dev);

/// Entry 6 of the main menu.
void RunDscrpt(System& sys);

}  // namespace korvale
