// Each operation of the software arithmetic that has a fast path
// (fast_paths.h): the plain operation of soft_float.h and the fast path, on
// the same normal operands under the programs' control word. A fast path
// stays only where it is at least twice as fast as the plain operation,
// inline as the operators run it.
//
// The plain operation is always a call, as in the operators of the
// arithmetic (soft/extended_value.cpp). The fast path is timed twice: as
// the operators run it, inline (BM_<operation>_Fast), and through a call
// of its own (BM_<operation>_FastCalled), which leaves the difference of
// the work alone. The operands are drawn so that the fast path never
// declines (a decline stops the benchmark): random significands and
// exponents within 60 binades of 1, all positive.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "extended_bits.h"
#include "fast_paths.h"
#include "soft_float.h"

namespace {

using console::ExtendedBits;
namespace soft = console::soft_float;

constexpr uint16_t kControlWord = 0x1332;  // the programs'

uint64_t Next(uint64_t& state) {
  state += 0x9E3779B97F4A7C15u;
  uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

ExtendedBits RandomNormal(uint64_t& state) {
  const uint64_t bits = Next(state);
  const int32_t exponent = console::kExtendedBias - 60 + static_cast<int32_t>(bits % 121);
  return {Next(state) | 0x8000000000000000u, static_cast<uint16_t>(exponent)};
}

struct Operands {
  std::vector<ExtendedBits> a, b;
};

Operands MakeOperands() {
  Operands operands;
  uint64_t state = 20261217;
  for (int i = 0; i < 1024; ++i) {
    operands.a.push_back(RandomNormal(state));
    operands.b.push_back(RandomNormal(state));
  }
  return operands;
}
const Operands kOperands = MakeOperands();

template <typename Operation>
void Binary(benchmark::State& state, Operation operation) {
  for (auto _ : state) {
    for (size_t i = 0; i < kOperands.a.size(); ++i) {
      auto result = operation(kOperands.a[i], kOperands.b[i]);
      benchmark::DoNotOptimize(result);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kOperands.a.size()));
}

template <typename T>
T Accepted(bool accepted, T result) {
  if (!accepted) std::abort();
  return result;
}

// Each operation: its plain form, and its fast path inline and called.
#define SOFT_FLOAT_BENCHMARKS(Name, PLAIN, FAST, Result)                                                \
  Result Fast##Name(ExtendedBits a, ExtendedBits b) {                                       \
    (void)a, (void)b;                                                                           \
    Result r{};                                                                                          \
    return Accepted(FAST, r);                                                                            \
  }                                                                                                      \
  [[gnu::noinline]] Result Called##Name(ExtendedBits a, ExtendedBits b) {                   \
    return Fast##Name(a, b);                                                                          \
  }                                                                                                      \
  void BM_##Name##_Plain(benchmark::State& state) {                                                      \
    Binary(state, [](ExtendedBits a, ExtendedBits b) { return (void)a, (void)b, PLAIN; }); \
  }                                                                                                      \
  void BM_##Name##_Fast(benchmark::State& state) { Binary(state, Fast##Name); }                          \
  void BM_##Name##_FastCalled(benchmark::State& state) { Binary(state, Called##Name); }                  \
  BENCHMARK(BM_##Name##_Plain);                                                                          \
  BENCHMARK(BM_##Name##_Fast);                                                                           \
  BENCHMARK(BM_##Name##_FastCalled);

// The divisors 2, 4, ..., 2^63 as the divisor.
SOFT_FLOAT_BENCHMARKS(DivideByPowerOfTwo, soft::Divide(a, (ExtendedBits{0x8000000000000000u, b.signAndExponent}), kControlWord),
                      soft::DivideByPowerOfTwo(a, (ExtendedBits{0x8000000000000000u, b.signAndExponent}), r), ExtendedBits)
SOFT_FLOAT_BENCHMARKS(Compare, soft::Compare(a, b, kControlWord, true), soft::CompareNormalsOrZeros(a, b, r),
                      soft::Order)
SOFT_FLOAT_BENCHMARKS(ToDouble, soft::ToDouble(a, kControlWord), soft::StoreNormalAsDouble(a, kControlWord, r),
                      uint64_t)

#undef SOFT_FLOAT_BENCHMARKS

}  // namespace

BENCHMARK_MAIN();
