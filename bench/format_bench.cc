// Cost of turning numbers into text and typed text into numbers: every
// report line and every data file goes through these.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "shell/format.h"

namespace korvale {
namespace {

// Holds exactly 1024 values, from -5000 to 1023 * 37 - 5000 = 32851; the benchmarks wrap their
// index with & 1023, so another count would leave values unused or read past the end.
std::vector<Single> WholeNumbers() {
  std::vector<Single> v;
  for (int i = 0; i < 1024; ++i) v.push_back(static_cast<Single>(i * 37 - 5000));
  return v;
}

// Runs from about -39.86 (i = 1) to about 100.27 (i = 1024), so both signs and many decimals
// occur. The count must stay 1024 for the same mask.
std::vector<Single> Fractions() {
  std::vector<Single> v;
  for (int i = 1; i <= 1024; ++i) v.push_back(static_cast<Single>(i) / 7.3f - 40.0f);
  return v;
}

void BM_FormatFreeWhole(benchmark::State& state) {
  auto values = WholeNumbers();
  std::string out;
  // Reserved before the timed loop and emptied by clear(), which keeps the capacity, so the loop
  // times formatting rather than buffer growth.
  out.reserve(64);
  size_t i = 0;
  for (auto _ : state) {
    out.clear();
    AppendFree(out, values[i++ & 1023]);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_FormatFreeWhole);

void BM_FormatFreeFraction(benchmark::State& state) {
  auto values = Fractions();
  std::string out;
  out.reserve(64);
  size_t i = 0;
  for (auto _ : state) {
    out.clear();
    AppendFree(out, values[i++ & 1023]);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_FormatFreeFraction);

// Takes the result as a returned string, so its cost includes making one per number, unlike the
// append into a reused buffer above.
void BM_FormatFreeString(benchmark::State& state) {
  auto values = Fractions();
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(FormatFree(values[i++ & 1023]));
}
BENCHMARK(BM_FormatFreeString);

void BM_PrintTemplateNext(benchmark::State& state) {
  auto values = Fractions();
  PrintTemplate t("  GROUP ##   #####.###   ###.####");
  size_t i = 0;
  // One iteration is one call with one number, not a whole three-field line.
  for (auto _ : state) benchmark::DoNotOptimize(t.Next(values[i++ & 1023]));
}
BENCHMARK(BM_PrintTemplateNext);

void BM_PrintTemplateAppendNext(benchmark::State& state) {
  auto values = Fractions();
  PrintTemplate t("  GROUP ##   #####.###   ###.####");
  std::string out;
  out.reserve(128);
  size_t i = 0;
  for (auto _ : state) {
    out.clear();
    t.AppendNext(out, values[i++ & 1023]);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_PrintTemplateAppendNext);

void BM_ParseNumber(benchmark::State& state) {
  // Formatted before timing starts: 1024 fractions, then 1024 whole numbers, 2048 lines in all,
  // which is what & 2047 relies on.
  std::vector<std::string> lines;
  for (Single x : Fractions()) lines.push_back(FormatFree(x));
  for (Single x : WholeNumbers()) lines.push_back(FormatFree(x));
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseNumber(lines[i++ & 2047]).value);
  }
}
BENCHMARK(BM_ParseNumber);

}  // namespace
}  // namespace korvale
