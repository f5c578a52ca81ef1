// The arithmetic that a pass of cosseries cannot avoid: the series and the
// unit's cosine of the values that the dialogue benchmark types, so that
// the dialogue's CPU time can be split into this work and the rest.
#include <benchmark/benchmark.h>

#include "console/floating_point.h"
#include "cosseries/cos_series.h"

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

void BM_CosSeries(benchmark::State& state) {
  int64_t terms = 0;
  for (auto _ : state) {
    for (double x : kValues) {
      KeepInMemory(x);
      double y = console::StoreReal(console::Cosine(x));
      int32_t termsSummed = 0;
      double y1 = CosSeries(x, &termsSummed);
      terms += termsSummed;
      KeepInMemory(y);
      KeepInMemory(y1);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kValueCount));
  // The terms that one value takes on average: 39 for these six.
  state.counters["terms_per_value"] =
      static_cast<double>(terms) / static_cast<double>(state.iterations() * kValueCount);
}

BENCHMARK(BM_CosSeries);

}  // namespace

BENCHMARK_MAIN();
