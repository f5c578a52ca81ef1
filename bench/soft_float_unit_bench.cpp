// The x87 unit's own add, multiply, divide and square root on the operands
// of soft_float_operands.h, beside the software's (soft_float_bench.cpp):
// BM_Add_Unit and so on, each instruction inline as the programs run it,
// with its operands loaded from and its result stored to memory. Built
// where the x87 unit is there.
#include <benchmark/benchmark.h>

#include "extended.h"
#include "soft_float_operands.h"

namespace {

using console::Extended;
using console::ExtendedBits;
using soft_float_bench::TimePairs;

// The results leave as bits, as the software's do.
void BM_Add_Unit(benchmark::State& state) {
  TimePairs(state, [](ExtendedBits a, ExtendedBits b) { return (Extended::FromBits(a) + Extended::FromBits(b)).Bits(); });
}
void BM_Multiply_Unit(benchmark::State& state) {
  TimePairs(state, [](ExtendedBits a, ExtendedBits b) { return (Extended::FromBits(a) * Extended::FromBits(b)).Bits(); });
}
void BM_Divide_Unit(benchmark::State& state) {
  TimePairs(state, [](ExtendedBits a, ExtendedBits b) { return (Extended::FromBits(a) / Extended::FromBits(b)).Bits(); });
}
void BM_SquareRoot_Unit(benchmark::State& state) {
  TimePairs(state, [](ExtendedBits a, ExtendedBits) { return SquareRoot(Extended::FromBits(a)).Bits(); });
}
BENCHMARK(BM_Add_Unit);
BENCHMARK(BM_Multiply_Unit);
BENCHMARK(BM_Divide_Unit);
BENCHMARK(BM_SquareRoot_Unit);

}  // namespace
