#include "procedures/factorial_sums.h"

#include <Eigen/Cholesky>
#include <Eigen/Core>
#include <string>

#include "procedures/sample_statistics.h"

namespace korvale {
namespace {

using WideMatrix = Eigen::Matrix<Wide, Eigen::Dynamic, Eigen::Dynamic>;
using WideVector = Eigen::Matrix<Wide, Eigen::Dynamic, 1>;

/// Where one effect's estimates stand among the model's.
struct EffectColumns {
  Eigen::Index first = 0;
  Eigen::Index count = 0;
};

/// The code of `level` (from 0) in the effect column `column` of a factor
/// of `levels` levels: the last level is minus the sum of the others, so
/// that the effects sum to 0.
Wide SumToZeroCode(int level, int column, int levels) {
  if (level == levels - 1) return -1;
  return level == column ? 1 : 0;
}

/// One row per cell, row by row; columns: the grand mean, the A - 1
/// effects of A, the B - 1 of B, then the (A - 1)(B - 1) of A x B, A's
/// column the slower. Square: the model has as many estimates as cells.
WideMatrix EffectCodedDesign(int levels_a, int levels_b) {
  const int cells = levels_a * levels_b;
  const int first_b = levels_a;
  const int first_ab = levels_a + levels_b - 1;
  WideMatrix design = WideMatrix::Zero(cells, cells);
  for (int a = 0; a < levels_a; ++a) {
    for (int b = 0; b < levels_b; ++b) {
      const int row = a * levels_b + b;
      design(row, 0) = 1;
      for (int i = 0; i + 1 < levels_a; ++i) design(row, 1 + i) = SumToZeroCode(a, i, levels_a);
      for (int j = 0; j + 1 < levels_b; ++j) {
        design(row, first_b + j) = SumToZeroCode(b, j, levels_b);
      }
      for (int i = 0; i + 1 < levels_a; ++i) {
        for (int j = 0; j + 1 < levels_b; ++j) {
          design(row, first_ab + i * (levels_b - 1) + j) =
              SumToZeroCode(a, i, levels_a) * SumToZeroCode(b, j, levels_b);
        }
      }
    }
  }
  return design;
}

/// est' * cov^-1 * est for one effect; 0 for an effect without estimates.
Wide EffectSum(const WideVector& estimates, const WideMatrix& covariance,
               EffectColumns effect) {
  if (effect.count == 0) return 0;
  const WideVector est = estimates.segment(effect.first, effect.count);
  Eigen::LLT<WideMatrix> cov(covariance.block(effect.first, effect.first, effect.count,
                                              effect.count));
  if (cov.info() != Eigen::Success) throw RunTimeError(kDivisionByZero);
  const Wide sum = est.dot(cov.solve(est));
  return sum < 0 ? 0 : sum;  // a residue: the form is never below 0
}

}  // namespace

AdjustedSums TypeThreeSums(std::span<const Wide> means, std::span<const Wide> cases,
                           int levels_a, int levels_b) {
  if (levels_a < 1 || levels_b < 1) throw RunTimeError(kInvalidArgument);
  const size_t cells = static_cast<size_t>(levels_a) * static_cast<size_t>(levels_b);
  if (means.size() != cells || cases.size() != cells) throw RunTimeError(kInvalidArgument);
  for (Wide n : cases) {
    if (!(n > 0)) throw RunTimeError(kDivisionByZero);
  }

  // Weighted least squares: the normal equations X'NX est = X'N means, N the
  // cell sizes; the inverse of X'NX is the estimates' covariance. Every size
  // above 0 and X square and regular make X'NX positive definite, so the
  // Cholesky factor exists.
  const WideMatrix design = EffectCodedDesign(levels_a, levels_b);
  const WideVector sizes = Eigen::Map<const WideVector>(cases.data(), cases.size());
  const WideVector cell_means = Eigen::Map<const WideVector>(means.data(), means.size());
  const WideMatrix weighted = sizes.asDiagonal() * design;
  Eigen::LLT<WideMatrix> normal(design.transpose() * weighted);
  if (normal.info() != Eigen::Success) throw RunTimeError(kDivisionByZero);
  const WideVector estimates = normal.solve(weighted.transpose() * cell_means);
  const WideMatrix covariance =
      normal.solve(WideMatrix::Identity(design.cols(), design.cols()));

  const Eigen::Index effects_a = levels_a - 1;
  const Eigen::Index effects_b = levels_b - 1;
  AdjustedSums sums;
  sums.factor_a = EffectSum(estimates, covariance, {1, effects_a});
  sums.factor_b = EffectSum(estimates, covariance, {1 + effects_a, effects_b});
  sums.interaction =
      EffectSum(estimates, covariance, {1 + effects_a + effects_b, effects_a * effects_b});
  return sums;
}

namespace {

FactorialSource SourceOf(Wide ss, Wide df) { return {ss, df, Divide(ss, df), 0}; }

// The Type III sums of the cells, from their means about the common origin
// (the first cell's), where nearby scores keep their digits.
AdjustedSums AdjustedCellSums(const std::vector<GroupSummary>& groups, Wide origin,
                              int levels_a, int levels_b) {
  std::vector<Wide> means, cases;
  for (const GroupSummary& g : groups) {
    means.push_back(Divide(g.total, g.cases) + (g.origin - origin));
    cases.push_back(g.cases);
  }
  return TypeThreeSums(means, cases, levels_a, levels_b);
}

// "CELL (A1,B2) HOLDS NO SCORE" for cell `index` in sample order, as the
// entry of typed cells numbers them.
std::string EmptyCellName(const FactorialAnalysis& r, size_t index) {
  const size_t levels_b = static_cast<size_t>(r.levels_b);
  return "CELL (A" + std::to_string(index / levels_b + 1) + ",B" +
         std::to_string(index % levels_b + 1) + ") HOLDS NO SCORE";
}

}  // namespace

FactorialAnalysis ComputeFactorialAnalysis(const std::vector<std::vector<Single>>& cells,
                                           int levels_a, int levels_b) {
  const std::vector<std::span<const Single>> views(cells.begin(), cells.end());
  return ComputeFactorialAnalysis(std::span<const std::span<const Single>>(views), levels_a,
                                  levels_b);
}

FactorialAnalysis ComputeFactorialAnalysis(std::span<const std::span<const Single>> cells,
                                           int levels_a, int levels_b) {
  if (levels_a < 1 || levels_b < 1 ||
      cells.size() != static_cast<size_t>(levels_a) * static_cast<size_t>(levels_b)) {
    throw RunTimeError(kInvalidArgument);
  }
  FactorialAnalysis r;
  r.levels_a = levels_a;
  r.levels_b = levels_b;

  // Cells, each about its own first score.
  for (size_t j = 0; j < cells.size(); ++j) {
    if (cells[j].empty()) throw RunTimeError(kDivisionByZero, EmptyCellName(r, j));
  }
  std::vector<GroupSummary> groups;
  groups.reserve(cells.size());
  bool within_varies = false;
  bool measured = false;  // a cell's standard deviation has been seen
  Wide largest = 0;
  Wide smallest = 0;
  for (GroupSummary g : SumEachSeries(cells)) {
    if (g.cases == 1) {
      g.mean = g.origin + g.total;
      r.cells.push_back({g.cases, g.mean, 0, /*has_std_dev=*/false});
      r.cell_of_one_score = true;
      groups.push_back(g);
      continue;
    }
    DeriveFigures(g);
    r.cells.push_back({g.cases, g.mean, g.std_dev});
    if (!measured || g.std_dev > largest) largest = g.std_dev;
    if (!measured || g.std_dev < smallest) smallest = g.std_dev;
    measured = true;
    within_varies = within_varies || g.std_dev > 0;
    groups.push_back(g);
  }
  r.ratio_defined = !r.cell_of_one_score && smallest > 0;
  if (r.ratio_defined) r.homogeneity_ratio = Divide(largest, smallest);

  // Every total about the first cell's origin; the moves are exact for
  // scores of like size.
  RunTotals t = SumOverSamples(groups);
  std::vector<Wide> level_a_total(levels_a), level_a_cases(levels_a);
  std::vector<Wide> level_b_total(levels_b), level_b_cases(levels_b);
  for (int a = 0; a < levels_a; ++a) {
    for (int b = 0; b < levels_b; ++b) {
      const GroupSummary& g = groups[a * levels_b + b];
      Wide total = g.total + g.cases * (g.origin - t.origin);
      level_a_total[a] += total;
      level_a_cases[a] += g.cases;
      level_b_total[b] += total;
      level_b_cases[b] += g.cases;
    }
  }
  Wide sum_r2_over_na = 0;
  for (int a = 0; a < levels_a; ++a) {
    r.levels_of_a.push_back(
        {level_a_cases[a], t.origin + Divide(level_a_total[a], level_a_cases[a]), 0});
    sum_r2_over_na += Divide(level_a_total[a] * level_a_total[a], level_a_cases[a]);
  }
  Wide sum_s2_over_nb = 0;
  for (int b = 0; b < levels_b; ++b) {
    r.levels_of_b.push_back(
        {level_b_cases[b], t.origin + Divide(level_b_total[b], level_b_cases[b]), 0});
    sum_s2_over_nb += Divide(level_b_total[b] * level_b_total[b], level_b_cases[b]);
  }
  const Wide n = t.cases;
  r.total = {n, t.origin + Divide(t.grand_total, n), 0};
  const Wide ct = Divide(t.grand_total * t.grand_total, n);

  // Whole counts: the test is exact.
  for (int a = 0; a < levels_a; ++a) {
    for (int b = 0; b < levels_b; ++b) {
      if (groups[a * levels_b + b].cases * n != level_a_cases[a] * level_b_cases[b]) {
        r.proportional = false;
      }
    }
  }

  // The summary, in the order of the computing formulas.
  Wide ss_total = NotBelowZero(t.sum_squares - ct);
  Wide ss_a = NotBelowZero(sum_r2_over_na - ct);
  Wide ss_b = NotBelowZero(sum_s2_over_nb - ct);
  Wide ss_cells = NotBelowZero(t.sum_t2_over_n - ct);
  Wide ss_within = within_varies ? NotBelowZero(ss_total - ss_cells) : 0;
  // Proportional cells split the sums exactly: an interaction below 0 is
  // a residue there.
  Wide ss_ab = NotBelowZero(ss_cells - (ss_b + ss_a));
  // Other cells make the factors overlap, and the level totals count the
  // overlap twice: each effect is adjusted for all the others instead.
  if (!r.proportional) {
    AdjustedSums adjusted = AdjustedCellSums(groups, t.origin, levels_a, levels_b);
    ss_a = adjusted.factor_a;
    ss_b = adjusted.factor_b;
    ss_ab = adjusted.interaction;
  }
  Wide df_b = levels_b - 1;
  Wide df_a = levels_a - 1;
  Wide df_ab = df_b * df_a;
  Wide df_cells = static_cast<Wide>(levels_b) * levels_a - 1;
  Wide df_within = (n - df_cells) - 1;
  r.factor_a = SourceOf(ss_a, df_a);
  r.factor_b = SourceOf(ss_b, df_b);
  r.interaction = SourceOf(ss_ab, df_ab);
  r.within = SourceOf(ss_within, df_within);
  r.factor_a.f = Divide(r.factor_a.ms, r.within.ms);
  r.factor_b.f = Divide(r.factor_b.ms, r.within.ms);
  r.interaction.f = Divide(r.interaction.ms, r.within.ms);
  r.total_row = {ss_total, n - 1, 0, 0};
  return r;
}

}  // namespace korvale
