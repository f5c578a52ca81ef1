// The arithmetic that a pass of cosseries cannot avoid: the series and the
// unit's cosine of the values that the dialogue benchmark types, so that
// the dialogue's CPU time can be split into this work and the rest.
#include <benchmark/benchmark.h>

#include "console.h"
#include "cos_series.h"

namespace {

// Hides a value from the optimiser through memory; benchmark's own
// DoNotOptimize lets g++ keep a double in a general register and hands back
// another value.
template <typename T>
void KeepInMemory(T& value) {
  asm volatile("" : "+m"(value) : : "memory");
}

// The values of the cosseries dialogue benchmark, in the same cycle.
const double kValues[] = {40, 0.5, -3.25, 100, 1e-3, 7};
constexpr size_t kValueCount = sizeof kValues / sizeof kValues[0];

// 39 terms a value on average for these six.
void BM_CosSeries(benchmark::State& state) {
  for (auto _ : state) {
    for (double x : kValues) {
      KeepInMemory(x);
      double y = console::StoreReal(console::Cosine(x));
      double y1 = cosseries::CosSeries(x);
      KeepInMemory(y);
      KeepInMemory(y1);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kValueCount));
}

BENCHMARK(BM_CosSeries);

}  // namespace

BENCHMARK_MAIN();
