#include "procedures/sample_statistics.h"

#include <algorithm>
#include <functional>
#include <exception>
#include <thread>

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

/// One run of the cross-product sums over every block: variable j's
/// deviations (width 0), or its products with `width` variables from k on.
/// Each sum belongs to one run, so runs on different threads never touch
/// the same sum.
struct SumRun {
  size_t j = 0, k = 0, width = 0;
};

/// The runs of the upper half, j <= k, two pairs to a run where two remain.
std::vector<SumRun> UpperHalfRuns(size_t nv) {
  std::vector<SumRun> runs;
  for (size_t j = 0; j < nv; ++j) {
    runs.push_back({j, j, 0});
    for (size_t k = j; k < nv; k += 2) runs.push_back({j, k, std::min<size_t>(2, nv - k)});
  }
  return runs;
}

/// The runs of one thread, block after block, so that the scores a block
/// of its runs reads stay in that thread's cache.
void SumRuns(std::span<const SumRun> runs, std::span<const Single* const> x,
             std::span<const Wide> centres, size_t cases, CrossProductSums& s) {
  for (size_t begin = 0; begin < cases; begin += kCrossProductBlock) {
    const size_t end = std::min(cases, begin + kCrossProductBlock);
    for (const SumRun& r : runs) {
      const Single* xj = x[r.j];
      const Wide cj = centres[r.j];
      if (r.width == 0) {
        s.sums[r.j] = AddDeviations(std::span(xj + begin, xj + end), cj, s.sums[r.j]);
      } else if (r.width == 2) {
        AddBlockProducts<2>(xj, cj, &x[r.k], &centres[r.k], &s.products[r.j][r.k], begin, end);
      } else {
        AddBlockProducts<1>(xj, cj, &x[r.k], &centres[r.k], &s.products[r.j][r.k], begin, end);
      }
    }
  }
}

/// The items of the given work dealt to `shares` shares of like work, the
/// largest first to the share with the least; the indices of each share.
std::vector<std::vector<size_t>> DealByWork(std::span<const size_t> work, size_t shares) {
  std::vector<size_t> order(work.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return work[a] > work[b]; });
  std::vector<std::vector<size_t>> dealt(std::max<size_t>(shares, 1));
  std::vector<size_t> load(dealt.size(), 0);
  for (size_t i : order) {
    const size_t least =
        static_cast<size_t>(std::min_element(load.begin(), load.end()) - load.begin());
    dealt[least].push_back(i);
    load[least] += work[i];
  }
  return dealt;
}

/// The threads a run of shares started, joined however the run ends (a
/// thread left unjoined would end the program).
class Helpers {
 public:
  explicit Helpers(size_t most) { threads_.reserve(most); }
  Helpers(const Helpers&) = delete;
  Helpers& operator=(const Helpers&) = delete;
  ~Helpers() {
    for (std::thread& t : threads_) t.join();
  }
  /// Whether a thread could be had for share(t).
  bool Start(const std::function<void(size_t)>& share, size_t t) {
    try {
      threads_.emplace_back(share, t);
      return true;
    } catch (const std::exception&) {  // no thread, or no memory for one
      return false;
    }
  }

 private:
  std::vector<std::thread> threads_;
};

/// Runs share(0) to share(count - 1), each whole on one thread: the first
/// on this one, the others on threads of their own, or here after the first
/// where a thread cannot be had. No two shares may touch the same sum.
void RunShares(size_t count, const std::function<void(size_t)>& share) {
  if (count == 0) return;
  std::vector<size_t> left;
  Helpers helpers(count - 1);
  for (size_t t = 1; t < count; ++t) {
    if (!helpers.Start(share, t)) left.push_back(t);
  }
  share(0);
  for (size_t t : left) share(t);
}

/// Below this many additions a thread costs more to start than it saves
/// (about a millisecond of sums).
constexpr size_t kAdditionsPerThread = 1'000'000;
/// The most threads a pass takes: the table's reading has ended, but the
/// machine may be shared.
constexpr size_t kMostSumThreads = 4;

/// The threads of a pass of `additions` sums in `items` parts of which each
/// is summed whole on one thread.
size_t ThreadsForSums(size_t additions, size_t items) {
  const size_t hardware = std::max<size_t>(1, std::thread::hardware_concurrency());
  return std::clamp<size_t>(additions / kAdditionsPerThread, 1,
                            std::max<size_t>(1, std::min({kMostSumThreads, hardware, items})));
}

}  // namespace

Wide AddDeviations(std::span<const Single> scores, Wide centre, Wide sum) {
  for (Single x : scores) sum += x - centre;
  return sum;
}

CrossProductSums SumCrossProducts(std::span<const std::vector<Single>> variables, size_t cases,
                                  std::span<const Wide> centres) {
  const size_t nv = centres.size();
  const size_t pairs = nv * (nv + 1) / 2;
  return SumCrossProducts(variables, cases, centres, ThreadsForSums(cases * pairs, pairs));
}

CrossProductSums SumCrossProducts(std::span<const std::vector<Single>> variables, size_t cases,
                                  std::span<const Wide> centres, size_t threads) {
  const size_t nv = centres.size();
  CrossProductSums s;
  s.sums.assign(nv, 0);
  s.products.assign(nv, std::vector<Wide>(nv, 0));
  std::vector<const Single*> x(nv);
  for (size_t j = 0; j < nv; ++j) x[j] = variables[j].data();
  // A run of deviations is about half a pair's work.
  const std::vector<SumRun> runs = UpperHalfRuns(nv);
  std::vector<size_t> work;
  for (const SumRun& r : runs) work.push_back(r.width == 0 ? 1 : 2 * r.width);
  std::vector<std::vector<SumRun>> shares;
  for (const std::vector<size_t>& dealt : DealByWork(work, threads)) {
    std::vector<SumRun>& share = shares.emplace_back();
    for (size_t i : dealt) share.push_back(runs[i]);
  }
  RunShares(shares.size(), [&](size_t t) { SumRuns(shares[t], x, centres, cases, s); });
  // d_j d_k is d_k d_j to the last bit, so the lower half is the upper one
  // mirrored.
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
  std::vector<std::span<const Single>> samples;
  for (size_t j = 0; j < SamplesOf(set); ++j) samples.push_back(SampleScores(set, j));
  return SumEachSeries(samples);
}

std::vector<GroupSummary> SumEachSeries(std::span<const std::span<const Single>> series) {
  std::vector<size_t> sizes;
  for (std::span<const Single> s : series) sizes.push_back(s.size());
  std::vector<GroupSummary> groups(series.size());
  SumAtOnce(sizes, [&](size_t j) {
    const std::span<const Single> held = series[j];
    groups[j] = SumScores(static_cast<Single>(held.size()), held, ChooseOrigin(held));
  });
  return groups;
}

void SumAtOnce(std::span<const size_t> additions, const std::function<void(size_t)>& sum) {
  size_t total = 0;
  for (size_t a : additions) total += a;
  const std::vector<std::vector<size_t>> dealt =
      DealByWork(additions, ThreadsForSums(total, additions.size()));
  RunShares(dealt.size(), [&](size_t t) {
    for (size_t item : dealt[t]) sum(item);
  });
}

GroupSummary SumScores(Single cases, std::span<const Single> scores, Wide origin) {
  return SumAboutOrigin(cases, scores, origin);
}

GroupSummary SumScores(Single cases, std::span<const Wide> scores, Wide origin) {
  return SumAboutOrigin(cases, scores, origin);
}

Wide StdDevFromSums(Wide n, Wide total, Wide sum_squares) {
  // Scores 1, 2, 3 about origin 1 have T = 3 and Q = 5: 5*3 - 3*3 = 6, over 2*3, gives variance 1.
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
    // Expands the sum of (d + shift)^2. Scores 4 and 6 about 4 have T = 2, Q = 4; moved to origin
    // 1 (shift 3) they give total 8 and squares 4 + 3*(4 + 6) = 34, which is 3*3 + 5*5.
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
  // The correction must come from these same totals, because both terms depend on their origin and
  // only the difference does not.
  a.ss_total = NotBelowZero(t.sum_squares - correction);
  a.ss_between = NotBelowZero(t.sum_t2_over_n - correction);
  a.ss_within = within_varies ? NotBelowZero(a.ss_total - a.ss_between) : 0;
  a.df_between = sample_count - 1;
  // With 12 cases in 3 samples, 11 - 2 leaves 9.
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
