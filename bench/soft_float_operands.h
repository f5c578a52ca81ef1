// The operands on which the software arithmetic is timed, and the loop
// that times an operation on them: 1,024 pairs of random normal values
// within 60 binades of 1, all positive, the same in every benchmark
// executable, so that the figures of ours, the peer's and the unit's are
// of one and the same work.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "extended_bits.h"

namespace soft_float_bench {

using console::ExtendedBits;

// The programs' control word.
inline constexpr uint16_t kControlWord = 0x1332;

inline uint64_t Next(uint64_t& state) {
  state += 0x9E3779B97F4A7C15u;
  uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  return z ^ (z >> 31);
}

inline ExtendedBits RandomNormal(uint64_t& state) {
  const uint64_t bits = Next(state);
  const int32_t exponent = console::kExtendedBias - 60 + static_cast<int32_t>(bits % 121);
  return {Next(state) | 0x8000000000000000u, static_cast<uint16_t>(exponent)};
}

struct Operands {
  std::vector<ExtendedBits> a, b;
};

inline const Operands& TheOperands() {
  static const Operands operands = [] {
    Operands made;
    uint64_t state = 20261217;
    for (int i = 0; i < 1024; ++i) {
      made.a.push_back(RandomNormal(state));
      made.b.push_back(RandomNormal(state));
    }
    return made;
  }();
  return operands;
}

// Times `operation` over every pair; a one-operand operation ignores b.
template <typename Operation>
void TimePairs(benchmark::State& state, Operation operation) {
  const Operands& operands = TheOperands();
  for (auto _ : state) {
    for (size_t i = 0; i < operands.a.size(); ++i) {
      auto result = operation(operands.a[i], operands.b[i]);
      benchmark::DoNotOptimize(result);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * operands.a.size()));
}

}  // namespace soft_float_bench
