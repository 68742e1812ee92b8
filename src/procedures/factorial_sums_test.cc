#include "procedures/factorial_sums.h"
#include "testing/wide_near.h"

#include <gtest/gtest.h>

#include <Eigen/QR>
#include <cmath>
#include <random>
#include <vector>

namespace korvale {
namespace {

using WideMatrix = Eigen::Matrix<Wide, Eigen::Dynamic, Eigen::Dynamic>;
using WideVector = Eigen::Matrix<Wide, Eigen::Dynamic, 1>;

/// A design given by its cells' means and sizes, row by row.
struct Design {
  int levels_a = 0, levels_b = 0;
  std::vector<Wide> means, cases;
};

Design FromScores(const std::vector<std::vector<int>>& cells, int levels_a, int levels_b) {
  Design d{levels_a, levels_b, {}, {}};
  for (const auto& cell : cells) {
    Wide total = 0;
    for (int x : cell) total += x;
    d.means.push_back(total / static_cast<Wide>(cell.size()));
    d.cases.push_back(static_cast<Wide>(cell.size()));
  }
  return d;
}

AdjustedSums Kernel(const Design& d) {
  return TypeThreeSums(d.means, d.cases, d.levels_a, d.levels_b);
}

// The second method: the comparison of full and reduced models. Each
// factor is coded by Helmert contrasts (another basis of its sum-to-zero
// effects than the kernel's), the model is fitted to the cell means by a
// QR factorisation of the size-weighted design, and an effect's sum of
// squares is the rise of the weighted residual sum of squares when its
// columns are left out.
Wide Helmert(int level, int column) {
  if (level <= column) return -1;
  return level == column + 1 ? column + 1 : 0;
}

enum Effect { kGrandMean, kFactorA, kFactorB, kInteraction };

WideMatrix HelmertColumns(const Design& d, Effect effect) {
  const int la = d.levels_a, lb = d.levels_b;
  const int count = effect == kGrandMean    ? 1
                    : effect == kFactorA    ? la - 1
                    : effect == kFactorB    ? lb - 1
                                            : (la - 1) * (lb - 1);
  WideMatrix x(la * lb, count);
  for (int a = 0; a < la; ++a) {
    for (int b = 0; b < lb; ++b) {
      const int row = a * lb + b;
      for (int c = 0; c < count; ++c) {
        switch (effect) {
          case kGrandMean: x(row, c) = 1; break;
          case kFactorA: x(row, c) = Helmert(a, c); break;
          case kFactorB: x(row, c) = Helmert(b, c); break;
          case kInteraction:
            x(row, c) = Helmert(a, c / (lb - 1)) * Helmert(b, c % (lb - 1));
            break;
        }
      }
    }
  }
  return x;
}

Wide ResidualSum(const Design& d, const std::vector<Effect>& effects) {
  const Eigen::Index cells = static_cast<Eigen::Index>(d.means.size());
  Eigen::Index columns = 0;
  std::vector<WideMatrix> parts;
  for (Effect e : effects) {
    parts.push_back(HelmertColumns(d, e));
    columns += parts.back().cols();
  }
  WideMatrix x(cells, columns);
  Eigen::Index at = 0;
  for (const WideMatrix& part : parts) {
    x.middleCols(at, part.cols()) = part;
    at += part.cols();
  }
  WideVector root(cells), y(cells);
  for (Eigen::Index c = 0; c < cells; ++c) {
    root(c) = std::sqrt(d.cases[c]);
    y(c) = root(c) * d.means[c];
  }
  const WideMatrix weighted = root.asDiagonal() * x;
  const WideVector fit = weighted.colPivHouseholderQr().solve(y);
  return (y - weighted * fit).squaredNorm();
}

AdjustedSums ModelComparison(const Design& d) {
  const Wide full = ResidualSum(d, {kGrandMean, kFactorA, kFactorB, kInteraction});
  return {ResidualSum(d, {kGrandMean, kFactorB, kInteraction}) - full,
          ResidualSum(d, {kGrandMean, kFactorA, kInteraction}) - full,
          ResidualSum(d, {kGrandMean, kFactorA, kFactorB}) - full};
}

/// The weighted variation of the cell means about their weighted mean: the
/// scale every effect's sum is measured against.
Wide CellsSum(const Design& d) {
  Wide total = 0, n = 0, sum = 0;
  for (size_t c = 0; c < d.means.size(); ++c) total += d.cases[c] * d.means[c], n += d.cases[c];
  for (size_t c = 0; c < d.means.size(); ++c) {
    sum += d.cases[c] * std::pow(d.means[c] - total / n, 2);
  }
  return sum;
}

void ExpectSameSums(const AdjustedSums& got, const AdjustedSums& want, Wide scale) {
  const Wide tolerance = 1e-13L * scale;
  EXPECT_WIDE_NEAR(got.factor_a, want.factor_a, tolerance);
  EXPECT_WIDE_NEAR(got.factor_b, want.factor_b, tolerance);
  EXPECT_WIDE_NEAR(got.interaction, want.interaction, tolerance);
}

// The 2 x 3 design of sizes 3, 4, 5 / 4, 3, 4 whose level totals gave a
// negative interaction; the figures to three decimals are those of
// R's car::Anova(type = 3) and PSPP's GLM on the same scores.
TEST(TypeThreeSums, UnequalTwoByThreeGivesTheFiguresOfOtherPackages) {
  Design d = FromScores({{12, 14, 11}, {15, 17, 16, 14}, {18, 20, 19, 21, 22},
                         {10, 9, 12, 11}, {13, 13, 13}, {14, 16, 15, 13}},
                        2, 3);
  AdjustedSums sums = Kernel(d);
  EXPECT_WIDE_NEAR(sums.factor_a, 59.811L, 5e-4L);
  EXPECT_WIDE_NEAR(sums.factor_b, 132.730L, 5e-4L);
  EXPECT_WIDE_NEAR(sums.interaction, 15.362L, 5e-4L);
  ExpectSameSums(sums, ModelComparison(d), CellsSum(d));
}

// In a 2 x 2 design every effect is one contrast c of the cell means, and
// its sum of squares is (c'm)^2 / sum(c^2 / n): here the contrasts are
// 0.5, -8.5 and 4 with sum(c^2 / n) 0.3125, 0.3125 and 1.25.
TEST(TypeThreeSums, TwoByTwoIsTheSquaredContrastOverItsWeight) {
  Design d = FromScores({{1, 2, 3, 4, 5, 6, 7, 8}, {10, 12}, {1, 3},
                         {9, 10, 11, 12, 13, 14, 15, 16}},
                        2, 2);
  ExpectSameSums(Kernel(d), {0.8L, 231.2L, 12.8L}, CellsSum(d));
  ExpectSameSums(ModelComparison(d), {0.8L, 231.2L, 12.8L}, CellsSum(d));
}

TEST(TypeThreeSums, RandomUnbalancedDesignsAgreeWithTheModelComparison) {
  std::mt19937 random(250125);
  for (int design = 0; design < 200; ++design) {
    Design d;
    d.levels_a = 2 + static_cast<int>(random() % 3);  // up to 4 x 5: 20 cells
    d.levels_b = 2 + static_cast<int>(random() % 4);
    for (int a = 0; a < d.levels_a; ++a) {
      for (int b = 0; b < d.levels_b; ++b) {
        d.cases.push_back(static_cast<Wide>(2 + random() % 99));
        // Effects of both factors and an interaction, far from 0.
        d.means.push_back(1000 + 7 * a - 3 * b + (a * b % 3) +
                          static_cast<Wide>(random() % 10000) / 1000);
      }
    }
    ExpectSameSums(Kernel(d), ModelComparison(d), CellsSum(d));
    if (HasFailure()) {
      ADD_FAILURE() << "design " << design << ": " << d.levels_a << " x " << d.levels_b;
      return;
    }
  }
}

// With one size for every cell the effects do not overlap, and the Type III
// sums are those of the level means: n B sum (A mean - grand mean)^2, and
// so on, with the interaction the rest of the cells' variation.
TEST(TypeThreeSums, EqualCellsGiveTheSumsOfTheLevelMeans) {
  std::mt19937 random(7);
  for (int design = 0; design < 20; ++design) {
    Design d;
    d.levels_a = 2 + static_cast<int>(random() % 3);
    d.levels_b = 2 + static_cast<int>(random() % 4);
    const Wide n = static_cast<Wide>(2 + random() % 20);
    for (int c = 0; c < d.levels_a * d.levels_b; ++c) {
      d.cases.push_back(n);
      d.means.push_back(static_cast<Wide>(random() % 1000) / 8);
    }
    std::vector<Wide> mean_a(d.levels_a), mean_b(d.levels_b);
    Wide grand = 0;
    for (int a = 0; a < d.levels_a; ++a) {
      for (int b = 0; b < d.levels_b; ++b) {
        const Wide m = d.means[a * d.levels_b + b];
        mean_a[a] += m / d.levels_b, mean_b[b] += m / d.levels_a;
        grand += m / (d.levels_a * d.levels_b);
      }
    }
    AdjustedSums want;
    for (Wide m : mean_a) want.factor_a += n * d.levels_b * std::pow(m - grand, 2);
    for (Wide m : mean_b) want.factor_b += n * d.levels_a * std::pow(m - grand, 2);
    want.interaction = CellsSum(d) - want.factor_a - want.factor_b;
    ExpectSameSums(Kernel(d), want, CellsSum(d));
  }
}

TEST(TypeThreeSums, ScoresFarFromZeroKeepTheirDigits) {
  // The design moved by 16000000: the same sums.
  Design near = FromScores({{12, 14, 11}, {15, 17, 16, 14}, {18, 20, 19, 21, 22},
                            {10, 9, 12, 11}, {13, 13, 13}, {14, 16, 15, 13}},
                           2, 3);
  Design far = near;
  for (Wide& m : far.means) m += 16000000;
  ExpectSameSums(Kernel(far), Kernel(near), 1e5L * CellsSum(near));
}

TEST(TypeThreeSums, FactorOfOneLevelHasNoEffect) {
  // One row of cells: B is the one-way analysis of its cell means.
  Design d = FromScores({{1, 3}, {4, 6, 8}, {10, 12}}, 1, 3);
  AdjustedSums sums = Kernel(d);
  EXPECT_EQ(sums.factor_a, 0);
  EXPECT_EQ(sums.interaction, 0);
  EXPECT_WIDE_NEAR(sums.factor_b, CellsSum(d), 1e-15L * CellsSum(d));
}

TEST(TypeThreeSums, CellsItCannotUseRaiseTheirErrors) {
  const std::vector<Wide> four_means{1, 2, 3, 4};
  struct Case {
    const char* name;
    std::vector<Wide> cases;
    int levels_a, levels_b, code;
  } cases[] = {
      {"an empty cell", {2, 0, 3, 4}, 2, 2, kDivisionByZero},
      {"sizes that are not a number", {2, NAN, 3, 4}, 2, 2, kDivisionByZero},
      {"levels that do not match the cells", {2, 2, 3, 4}, 2, 3, kInvalidArgument},
      {"no level", {2, 2, 3, 4}, 0, 4, kInvalidArgument},
  };
  for (const Case& c : cases) {
    try {
      TypeThreeSums(four_means, c.cases, c.levels_a, c.levels_b);
      ADD_FAILURE() << c.name << ": no error";
    } catch (const RunTimeError& e) {
      EXPECT_EQ(e.code(), c.code) << c.name;
    }
  }
}

}  // namespace
}  // namespace korvale
