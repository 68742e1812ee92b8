#include "procedures/sample_statistics.h"

#include <algorithm>

namespace korvale {
namespace {

/// How many samples of the set take part: as many as counted, never more
/// than the set holds.
size_t SamplesOf(const SampleSet& set) {
  return std::min<size_t>(LoopCount(set.count),
                          std::min(set.sizes.size(), set.scores.size()));
}

template <typename Score>
GroupSummary SumAboutOrigin(Single cases, std::span<const Score> scores, Wide origin) {
  SeriesSums sums{.origin = origin};
  for (Score x : scores) sums.Add(x);
  GroupSummary g;
  g.cases = cases;
  g.origin = origin;
  g.total = sums.total;
  g.sum_squares = sums.sum_squares;
  return g;
}

// The products of variable j's deviations with those of the `Width`
// variables from k on, over the cases [begin, end), each pair's sum kept in
// a register for the whole block (x87 loads and stores of long doubles cost
// more than the arithmetic). d_j is formed afresh for every pair: x - centre
// gives the same bits each time. Two pairs share d_j; more would not leave
// the eight x87 registers enough room.
template <size_t Width>
void AddBlockProducts(const Single* xj, Wide cj, const Single* const* xk, const Wide* ck,
                      Wide* products, size_t begin, size_t end) {
  Wide sum[Width];
  for (size_t q = 0; q < Width; ++q) sum[q] = products[q];
  for (size_t i = begin; i < end; ++i) {
    const Wide dj = xj[i] - cj;
    for (size_t q = 0; q < Width; ++q) sum[q] += (xk[q][i] - ck[q]) * dj;
  }
  for (size_t q = 0; q < Width; ++q) products[q] = sum[q];
}

Wide AddBlockDeviations(const Single* x, Wide centre, Wide sum, size_t begin, size_t end) {
  for (size_t i = begin; i < end; ++i) sum += x[i] - centre;
  return sum;
}

}  // namespace

CrossProductSums SumCrossProducts(std::span<const std::vector<Single>> variables, size_t cases,
                                  std::span<const Wide> centres) {
  const size_t nv = centres.size();
  CrossProductSums s;
  s.sums.assign(nv, 0);
  s.products.assign(nv, std::vector<Wide>(nv, 0));
  std::vector<const Single*> x(nv);
  for (size_t j = 0; j < nv; ++j) x[j] = variables[j].data();
  // The upper half, j <= k: d_j d_k is d_k d_j to the last bit, so the
  // lower half is the upper one mirrored.
  for (size_t begin = 0; begin < cases; begin += kCrossProductBlock) {
    const size_t end = std::min(cases, begin + kCrossProductBlock);
    for (size_t j = 0; j < nv; ++j) {
      s.sums[j] = AddBlockDeviations(x[j], centres[j], s.sums[j], begin, end);
      size_t k = j;
      for (; k + 2 <= nv; k += 2) {
        AddBlockProducts<2>(x[j], centres[j], &x[k], &centres[k], &s.products[j][k], begin, end);
      }
      if (k < nv) {
        AddBlockProducts<1>(x[j], centres[j], &x[k], &centres[k], &s.products[j][k], begin, end);
      }
    }
  }
  for (size_t j = 0; j < nv; ++j) {
    for (size_t k = 0; k < j; ++k) s.products[j][k] = s.products[k][j];
  }
  return s;
}

std::span<const Single> SampleScores(const SampleSet& set, size_t j) {
  return std::span(set.scores[j].data(),
                   std::min<size_t>(LoopCount(set.sizes[j]), set.scores[j].size()));
}

Wide ChooseOrigin(std::span<const Single> scores) {
  return scores.empty() ? 0 : scores.front();
}

Wide ChooseOrigin(const SampleSet& set, size_t j) { return ChooseOrigin(SampleScores(set, j)); }

std::vector<GroupSummary> SumSamples(const SampleSet& set) {
  size_t k = SamplesOf(set);
  std::vector<GroupSummary> groups;
  groups.reserve(k);
  for (size_t j = 0; j < k; ++j) {
    std::span<const Single> scores = SampleScores(set, j);
    groups.push_back(SumScores(static_cast<Single>(scores.size()), scores,
                               ChooseOrigin(scores)));
  }
  return groups;
}

GroupSummary SumScores(Single cases, std::span<const Single> scores, Wide origin) {
  return SumAboutOrigin(cases, scores, origin);
}

GroupSummary SumScores(Single cases, std::span<const Wide> scores, Wide origin) {
  return SumAboutOrigin(cases, scores, origin);
}

Wide StdDevFromSums(Wide n, Wide total, Wide sum_squares) {
  Wide numerator = NotBelowZero(sum_squares * n - total * total);
  Wide variance = Divide(numerator, (n - 1) * n);
  if (variance == 0) return 0;  // never a negative zero on the screen
  return SquareRoot(variance);
}

SeriesDescription DescribeSeries(Wide n, const SeriesSums& sums) {
  SeriesDescription d;
  d.std_dev = StdDevFromSums(n, sums.total, sums.sum_squares);
  d.mean = sums.origin + Divide(sums.total, n);
  d.std_error = Divide(d.std_dev, SquareRoot(n));
  return d;
}

SeriesDescription DescribeWeightedSeries(const SeriesSums& sums) {
  return DescribeSeries(sums.weights, sums);
}

void DeriveFigures(GroupSummary& g) {
  const SeriesDescription d = DescribeSeries(
      g.cases, {.origin = g.origin, .total = g.total, .sum_squares = g.sum_squares});
  g.mean = d.mean;
  g.std_dev = d.std_dev;
  g.std_error = d.std_error;
}

RunTotals SumOverSamples(std::span<const GroupSummary> groups) {
  RunTotals t;
  if (!groups.empty()) t.origin = groups.front().origin;
  for (const GroupSummary& g : groups) {
    Wide n = g.cases;
    // About the first sample's origin: every x - o becomes (x - o_j) + shift.
    Wide shift = g.origin - t.origin;
    Wide total = g.total + n * shift;
    t.sum_squares += g.sum_squares + shift * (2 * g.total + n * shift);
    t.cases += n;
    t.grand_total += total;
    t.sum_t2_over_n += Divide(total * total, n);
  }
  return t;
}

OverallFigures ComputeOverall(const RunTotals& t) {
  OverallFigures o;
  o.cases = t.cases;
  o.std_dev = StdDevFromSums(t.cases, t.grand_total, t.sum_squares);
  o.std_error = Divide(o.std_dev, SquareRoot(t.cases));
  o.mean = t.origin + Divide(t.grand_total, t.cases);
  o.correction = Divide(t.grand_total * t.grand_total, t.cases);
  return o;
}

AnovaSummary ComputeAnova(const RunTotals& t, Wide correction, Wide sample_count,
                          bool within_varies) {
  AnovaSummary a;
  a.df_total = t.cases - 1;
  a.ss_total = NotBelowZero(t.sum_squares - correction);
  a.ss_between = NotBelowZero(t.sum_t2_over_n - correction);
  a.ss_within = within_varies ? NotBelowZero(a.ss_total - a.ss_between) : 0;
  a.df_between = sample_count - 1;
  a.df_within = a.df_total - a.df_between;
  a.ms_between = Divide(a.ss_between, a.df_between);
  a.ms_within = Divide(a.ss_within, a.df_within);
  a.f_ratio = Divide(a.ms_between, a.ms_within);
  return a;
}

PairComparison ComparePair(const GroupSummary& a, const GroupSummary& b) {
  Wide na = a.cases, nb = b.cases;
  PairComparison p;
  p.difference = a.mean - b.mean;
  Wide pooled = Divide((na - 1) * a.std_dev * a.std_dev + (nb - 1) * b.std_dev * b.std_dev,
                       na + nb - 2);
  p.standard_error = SquareRoot(pooled * (Divide(1, na) + Divide(1, nb)));
  p.t_value = Divide(p.difference, p.standard_error);
  p.df = nb + na - 2;
  p.pooled_variance = pooled;
  return p;
}

}  // namespace korvale
