#include "procedures/sample_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "testing/wide_near.h"

namespace korvale {
namespace {

struct Scored {
  Single score;
  Single frequency;
};

// The figures of R's mean(x), sd(x) and sd(x) / sqrt(length(x)); the
// weighted form over the series' frequency table, summed from its lowest
// score as DSCRPT sums, gives the same figures to the last bit (the
// deviations are whole numbers here, so no order of adding rounds).
TEST(DescribeSeries, ASeriesAndItsFrequencyTableGiveItsFigures) {
  struct Case {
    const char* name;
    std::vector<Single> scores;
    std::vector<Scored> table;  // highest score first
    Wide mean, std_dev;
  } cases[] = {
      {"small scores", {2, 4, 4, 4, 5, 5, 7, 9}, {{9, 1}, {7, 1}, {5, 2}, {4, 3}, {2, 1}},
       5, std::sqrt(32.0L / 7)},
      // Seven digits: about a score of the data, the squares keep them.
      {"seven digits",
       {1000001, 1000003, 1000003, 1000005},
       {{1000005, 1}, {1000003, 2}, {1000001, 1}},
       1000003,
       std::sqrt(8.0L / 3)},
      {"no variation", {3, 3}, {{3, 2}}, 3, 0},
  };
  for (const Case& c : cases) {
    SeriesSums sums{.origin = c.scores.front()};
    for (Single x : c.scores) sums.Add(x);
    const Wide n = static_cast<Wide>(c.scores.size());
    const SeriesDescription d = DescribeSeries(n, sums);
    EXPECT_WIDE_NEAR(d.mean, c.mean, 1e-15L * c.mean) << c.name;
    EXPECT_WIDE_NEAR(d.std_dev, c.std_dev, 1e-15L) << c.name;
    EXPECT_WIDE_NEAR(d.std_error, c.std_dev / std::sqrt(n), 1e-15L) << c.name;

    SeriesSums weighted{.origin = c.table.front().score};
    for (size_t i = c.table.size(); i-- > 0;) {
      weighted.AddWeighted(c.table[i].score, c.table[i].frequency);
    }
    EXPECT_EQ(weighted.weights, n) << c.name;
    const SeriesDescription w = DescribeWeightedSeries(weighted);
    EXPECT_EQ(w.mean, d.mean) << c.name;
    EXPECT_EQ(w.std_dev, d.std_dev) << c.name;
    EXPECT_EQ(w.std_error, d.std_error) << c.name;
  }
}

TEST(DescribeSeries, ASeriesOfTooFewCasesRaisesTheRunTimeError) {
  struct Case {
    Wide n;
    int code;
  } cases[] = {{0, kDivisionByZero}, {1, kDivisionByZero}, {-2, kInvalidArgument}};
  for (const Case& c : cases) {
    try {
      DescribeSeries(c.n, {.origin = 5});
      ADD_FAILURE() << "no error for n = " << static_cast<double>(c.n);
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.code(), c.code) << static_cast<double>(c.n);
    }
  }
}

}  // namespace
}  // namespace korvale
