#include "procedures/sample_statistics.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "testing/unprivileged.h"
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

// The sums as a plain pass takes them: case after case, every variable's
// deviation, then every pair's product added as its case comes.
CrossProductSums CaseByCaseSums(const std::vector<std::vector<Single>>& v,
                                const std::vector<Wide>& centres) {
  const size_t nv = v.size();
  CrossProductSums s;
  s.sums.assign(nv, 0);
  s.products.assign(nv, std::vector<Wide>(nv, 0));
  std::vector<Wide> d(nv);
  for (size_t i = 0; i < v[0].size(); ++i) {
    for (size_t j = 0; j < nv; ++j) {
      d[j] = v[j][i] - centres[j];
      s.sums[j] += d[j];
    }
    for (size_t j = 0; j < nv; ++j) {
      for (size_t k = 0; k < nv; ++k) s.products[j][k] += d[j] * d[k];
    }
  }
  return s;
}

bool SameBits(Wide a, Wide b) { return a == b && std::signbit(a) == std::signbit(b); }

// Scores of every magnitude from 1E-8 to 1E6, full significands of either
// sign, so that nearly every addition into a sum rounds: a sum that took its
// additions in another order would differ in its last bits.
std::vector<std::vector<Single>> RoundingScores(size_t nv, size_t cases, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<Single> unit(-1, 1);
  std::uniform_int_distribution<int> decade(-8, 6);
  std::vector<std::vector<Single>> v(nv, std::vector<Single>(cases));
  for (std::vector<Single>& x : v) {
    for (Single& score : x) {
      score = unit(random) * std::pow(10.0f, static_cast<Single>(decade(random)));
    }
  }
  return v;
}

// About each variable's first score (the correlations' origin) and about
// a wide mean that no Single holds (the sphericity's centres), over sizes
// on either side of the block edges, one variable to ten, on one thread and
// on three (more threads than some sets have runs); a kernel that summed a
// block apart, or a pair out of order, fails here.
TEST(SumCrossProducts, SumsTakenInBlocksAreThoseOfACaseByCasePass) {
  const size_t b = kCrossProductBlock;
  for (bool about_mean : {false, true}) {
    for (size_t cases : {size_t{1}, size_t{2}, b - 1, b, b + 1, 2 * b + 1, 3 * b - 1}) {
      for (size_t nv = 1; nv <= 10; ++nv) {
        const auto v = RoundingScores(nv, cases, static_cast<unsigned>(cases * 16 + nv));
        std::vector<Wide> centres;
        for (const std::vector<Single>& x : v) {
          Wide total = 0;
          for (Single score : x) total += score;
          centres.push_back(about_mean ? total / static_cast<Wide>(cases) : x.front());
        }
        const CrossProductSums want = CaseByCaseSums(v, centres);
        for (size_t threads : {1, 3}) {
          const CrossProductSums got = SumCrossProducts(v, cases, centres, threads);
          const std::string where = std::to_string(nv) + " variables of " +
                                    std::to_string(cases) +
                                    (about_mean ? " about their means" : " about their first") +
                                    " on " + std::to_string(threads) + " threads";
          ASSERT_EQ(got.sums.size(), nv) << where;
          for (size_t j = 0; j < nv; ++j) {
            EXPECT_TRUE(SameBits(got.sums[j], want.sums[j])) << where << ", sum " << j;
            for (size_t k = 0; k < nv; ++k) {
              EXPECT_TRUE(SameBits(got.products[j][k], want.products[j][k]))
                  << where << ", product " << j << " " << k;
            }
          }
        }
      }
    }
  }
}

// A machine that refuses every further thread (a user at the limit of his
// processes): the shares are all summed on the calling thread, the sums
// the same.
TEST(SumCrossProducts, SumsWithoutTheThreadsAskedForAreTheSame) {
  const size_t cases = 3 * kCrossProductBlock + 1;
  const auto v = RoundingScores(5, cases, 7);
  std::vector<Wide> centres;
  for (const std::vector<Single>& x : v) centres.push_back(x.front());
  const CrossProductSums want = CaseByCaseSums(v, centres);
  const std::optional<bool> same = test_support::RunAsUnprivileged([&] {
    const rlimit no_more{0, 0};
    if (setrlimit(RLIMIT_NPROC, &no_more) != 0) return false;
    const CrossProductSums got = SumCrossProducts(v, cases, centres, 4);
    for (size_t j = 0; j < v.size(); ++j) {
      if (!SameBits(got.sums[j], want.sums[j])) return false;
      for (size_t k = 0; k < v.size(); ++k) {
        if (!SameBits(got.products[j][k], want.products[j][k])) return false;
      }
    }
    return true;
  });
  if (!same) GTEST_SKIP() << "the check runs as another user, which needs root";
  EXPECT_TRUE(*same);
}

// A table's samples are summed at once on threads of their own; each
// sample's sums must still be those of one pass in case order.
TEST(SumSamples, ATablesSamplesSummedAtOnceKeepTheSumsOfOnePass) {
  const std::vector<size_t> sizes = {1'000'000, 1'500'001, 700'000};
  SampleSet set;
  set.count = static_cast<Single>(sizes.size());
  for (size_t j = 0; j < sizes.size(); ++j) {
    set.sizes.push_back(static_cast<Single>(sizes[j]));
    set.scores.push_back(RoundingScores(1, sizes[j], static_cast<unsigned>(j))[0]);
  }
  const std::vector<GroupSummary> groups = SumSamples(set);
  ASSERT_EQ(groups.size(), sizes.size());
  for (size_t j = 0; j < sizes.size(); ++j) {
    const std::vector<Single>& x = set.scores[j];
    Wide total = 0, squares = 0;
    for (Single score : x) {
      const Wide d = score - static_cast<Wide>(x.front());
      squares += d * d;
      total += d;
    }
    EXPECT_EQ(groups[j].cases, static_cast<Single>(sizes[j])) << j;
    EXPECT_TRUE(SameBits(groups[j].origin, x.front())) << j;
    EXPECT_TRUE(SameBits(groups[j].total, total)) << j;
    EXPECT_TRUE(SameBits(groups[j].sum_squares, squares)) << j;
  }
}

}  // namespace
}  // namespace korvale
