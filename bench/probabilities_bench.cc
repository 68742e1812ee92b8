// Cost of the exact sums of --p-values: Spearman's S counted over every
// order of the largest ranking counted (nine cases, 362880 orders) and its
// series beyond, and Fisher's exact P of 2 x 2 tables from a hundred to ten
// thousand million cases (the terms walked grow with the root of the cases).

#include <benchmark/benchmark.h>

#include <cmath>

#include "shell/probabilities.h"

namespace korvale {
namespace {

void BM_SpearmanCounted(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(SpearmanProbability(72, 9));
}
BENCHMARK(BM_SpearmanCounted)->Unit(benchmark::kMillisecond);

void BM_SpearmanSeries(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(SpearmanProbability(153402, 100));
}
BENCHMARK(BM_SpearmanSeries);

// A table of the given number of cases with margins of a half each, its
// first cell a little above the likeliest.
void BM_FisherExact(benchmark::State& state) {
  const Wide quarter = static_cast<Wide>(state.range(0)) / 4;
  const Wide shift = std::floor(quarter / 1000) + 1;
  for (auto _ : state) {
    std::optional<Wide> p =
        FisherExactProbability(quarter + shift, quarter - shift, quarter - shift, quarter + shift);
    if (!p) state.SkipWithError("no probability");
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_FisherExact)
    ->Arg(100)
    ->Arg(1000000)
    ->Arg(1000000000)
    ->Arg(10000000000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace korvale
