// The software arithmetic (soft_float.h), operation by operation, on the
// operands of soft_float_operands.h under the programs' control word.
//
// BM_Add, BM_Multiply, BM_Divide, BM_SquareRoot: the four operations, each
// through a call as the operators of the arithmetic make it. When the build
// has SoftFloat (NUMCONSOLE_SOFTFLOAT_DIR) the same four of SoftFloat stand
// beside them (soft_float_peer_bench.cpp), and where the x87 unit is there,
// the unit's own instructions (soft_float_unit_bench.cpp).
//
// Each operation that has a fast path (fast_paths.h): the plain operation
// and the fast path, which stays only where it is at least twice as fast,
// or where cosseries needs it (docs/performance.md).
// The plain operation is a call, as in the operators; the fast path is
// timed inline as the operators run it (BM_<operation>_Fast) and through a
// call of its own (BM_<operation>_FastCalled), which leaves the difference
// of the work alone. The operands are drawn so that the fast path never
// declines (a decline stops the benchmark).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "extended_bits.h"
#include "fast_paths.h"
#include "soft_float.h"
#include "soft_float_operands.h"

namespace {

using console::ExtendedBits;
using soft_float_bench::kControlWord;
using soft_float_bench::TimePairs;
namespace soft = console::soft_float;

// The four operations, each through one call as the operators of the
// arithmetic make it (soft/extended_value.cpp): the operation inlined into
// the called function, as link-time optimisation inlines it into each
// operator, and the control word read from memory as theirs is.
volatile uint16_t controlWord = kControlWord;
[[gnu::noinline, gnu::flatten]] soft::Outcome Add(ExtendedBits a, ExtendedBits b) {
  return soft::Add(a, b, controlWord);
}
[[gnu::noinline, gnu::flatten]] soft::Outcome Multiply(ExtendedBits a, ExtendedBits b) {
  return soft::Multiply(a, b, controlWord);
}
[[gnu::noinline, gnu::flatten]] soft::Outcome Divide(ExtendedBits a, ExtendedBits b) {
  return soft::Divide(a, b, controlWord);
}
[[gnu::noinline, gnu::flatten]] soft::Outcome SquareRoot(ExtendedBits a, ExtendedBits) {
  return soft::SquareRoot(a, controlWord);
}

void BM_Add(benchmark::State& state) { TimePairs(state, Add); }
void BM_Multiply(benchmark::State& state) { TimePairs(state, Multiply); }
void BM_Divide(benchmark::State& state) { TimePairs(state, Divide); }
void BM_SquareRoot(benchmark::State& state) { TimePairs(state, SquareRoot); }
BENCHMARK(BM_Add);
BENCHMARK(BM_Multiply);
BENCHMARK(BM_Divide);
BENCHMARK(BM_SquareRoot);

// A normal double near a: a's exponent and the top 53 bits of its
// significand.
uint64_t DoubleOf(ExtendedBits a) {
  const uint64_t exponent = static_cast<uint64_t>(a.BiasedExponent() - console::kExtendedBias + 1023);
  return (exponent << 52) | ((a.significand >> 11) & 0x000FFFFFFFFFFFFFu);
}

template <typename T>
T Accepted(bool accepted, T result) {
  if (!accepted) std::abort();
  return result;
}

// Each fast path: its plain operation, and the fast path inline and called.
#define SOFT_FLOAT_FAST_PATH(Name, PLAIN, FAST, Result)                                                 \
  Result Fast##Name(ExtendedBits a, ExtendedBits b) {                                                    \
    (void)a, (void)b;                                                                                    \
    Result r{};                                                                                          \
    return Accepted(FAST, r);                                                                            \
  }                                                                                                      \
  [[gnu::noinline]] Result Called##Name(ExtendedBits a, ExtendedBits b) { return Fast##Name(a, b); }     \
  [[gnu::noinline]] auto Plain##Name(ExtendedBits a, ExtendedBits b) { return (void)a, (void)b, PLAIN; } \
  void BM_##Name##_Plain(benchmark::State& state) { TimePairs(state, Plain##Name); }                     \
  void BM_##Name##_Fast(benchmark::State& state) { TimePairs(state, Fast##Name); }                       \
  void BM_##Name##_FastCalled(benchmark::State& state) { TimePairs(state, Called##Name); }               \
  BENCHMARK(BM_##Name##_Plain);                                                                          \
  BENCHMARK(BM_##Name##_Fast);                                                                           \
  BENCHMARK(BM_##Name##_FastCalled);

// The divisors 2, 4, ..., 2^63 as the divisor.
SOFT_FLOAT_FAST_PATH(DivideByPowerOfTwo,
                     soft::Divide(a, (ExtendedBits{0x8000000000000000u, b.signAndExponent}), controlWord),
                     soft::DivideByPowerOfTwo(a, (ExtendedBits{0x8000000000000000u, b.signAndExponent}), r),
                     ExtendedBits)
SOFT_FLOAT_FAST_PATH(Compare, soft::Compare(a, b, controlWord, true), soft::CompareNormalsOrZeros(a, b, r),
                     soft::Order)
SOFT_FLOAT_FAST_PATH(ToDouble, soft::ToDouble(a, controlWord), soft::StoreNormalAsDouble(a, controlWord, r),
                     uint64_t)
// The doubles of a's exponent and top 53 bits.
SOFT_FLOAT_FAST_PATH(FromDouble, soft::FromDouble(DoubleOf(a), controlWord),
                     console::WidenNormalOrZeroDouble(DoubleOf(a), r.significand, r.signAndExponent), ExtendedBits)

#undef SOFT_FLOAT_FAST_PATH

}  // namespace

BENCHMARK_MAIN();
