#include "procedures/factorial_sums.h"

#include <Eigen/Cholesky>
#include <Eigen/Core>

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

}  // namespace korvale
