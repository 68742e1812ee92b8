// Printing through the screen model: the cost of a report line and of the
// progress count of a long tabulation, with a display that ignores changes
// (as the batch front end does between clears).
#include <benchmark/benchmark.h>

#include "shell/system.h"

namespace korvale {
namespace {

class NullDisplay : public Display {};

class NoKeys : public Keyboard {
 public:
  Key WaitKey(const Screen&) override { throw InputEnded{}; }
};

void BM_PrintNumberScrolling(benchmark::State& state) {
  NullDisplay display;
  NoKeys keys;
  Console con(display, keys);
  Single x = 1;
  for (auto _ : state) {
    con.PrintNumber(x);
    con.NextZone();
    x += 1.25f;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrintNumberScrolling);

void BM_ProgressCount(benchmark::State& state) {
  NullDisplay display;
  NoKeys keys;
  Console con(display, keys);
  Single record = 0;
  for (auto _ : state) {
    con.Locate(5, 30);
    con.PrintText("RECORD");
    con.PrintNumber(++record);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ProgressCount);

void BM_TemplateRow(benchmark::State& state) {
  NullDisplay display;
  NoKeys keys;
  Console con(display, keys);
  for (auto _ : state) {
    con.PrintTemplate("    ##     ###.###     ###.###     ###.####",
                      {12, 3.25f, 1.0625f, 0.30541f});
    con.LineEnd();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TemplateRow);

// A million numbers printed and scrolled, as a whole.
void BM_MillionNumbers(benchmark::State& state) {
  NullDisplay display;
  NoKeys keys;
  for (auto _ : state) {
    Console con(display, keys);
    for (int i = 0; i < 1000000; ++i) {
      con.PrintNumber(static_cast<Single>(i) * 0.5f);
    }
    benchmark::DoNotOptimize(con.screen().row());
  }
}
BENCHMARK(BM_MillionNumbers)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace korvale
