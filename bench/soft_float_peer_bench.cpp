// SoftFloat's extF80_add, extF80_mul, extF80_div and extF80_sqrt on the
// operands of soft_float_operands.h, beside ours (soft_float_bench.cpp):
// BM_Add_SoftFloat and so on. Built only when NUMCONSOLE_SOFTFLOAT_DIR
// points at a built copy of SoftFloat 3 (docs/performance.md).
//
// SoftFloat rounds to nearest, ties to even, at 64 bits, as the programs'
// control word does. Before it is timed, each operation is run on every
// pair by both, and any result whose bits differ from ours stops the
// benchmark with an error: the two are timed on the same work.
#include <benchmark/benchmark.h>

#include <cstdint>

extern "C" {
#include "softfloat.h"
}

#include "extended_bits.h"
#include "soft_float.h"
#include "soft_float_operands.h"

namespace {

using console::ExtendedBits;
using soft_float_bench::kControlWord;
using soft_float_bench::TheOperands;
using soft_float_bench::TimePairs;
namespace soft = console::soft_float;

extFloat80_t Peer(ExtendedBits x) {
  extFloat80_t y;
  y.signif = x.significand;
  y.signExp = x.signAndExponent;
  return y;
}

ExtendedBits Ours(extFloat80_t y) { return {y.signif, y.signExp}; }

void SetUpPeer() {
  softfloat_roundingMode = softfloat_round_near_even;
  extF80_roundingPrecision = 80;
}

// Whether SoftFloat's results are ours, bit for bit, on every pair.
template <typename PeerOperation, typename OurOperation>
bool SameBits(PeerOperation peer, OurOperation ours) {
  const auto& operands = TheOperands();
  for (size_t i = 0; i < operands.a.size(); ++i) {
    if (Ours(peer(Peer(operands.a[i]), Peer(operands.b[i]))) != ours(operands.a[i], operands.b[i])) return false;
  }
  return true;
}

template <typename PeerOperation, typename OurOperation>
void TimePeer(benchmark::State& state, PeerOperation peer, OurOperation ours) {
  SetUpPeer();
  if (!SameBits(peer, ours)) {
    state.SkipWithError("SoftFloat's results differ from ours");
    return;
  }
  TimePairs(state, [&](ExtendedBits a, ExtendedBits b) { return peer(Peer(a), Peer(b)); });
}

void BM_Add_SoftFloat(benchmark::State& state) {
  TimePeer(state, extF80_add, [](ExtendedBits a, ExtendedBits b) { return soft::Add(a, b, kControlWord).value; });
}
void BM_Multiply_SoftFloat(benchmark::State& state) {
  TimePeer(state, extF80_mul, [](ExtendedBits a, ExtendedBits b) { return soft::Multiply(a, b, kControlWord).value; });
}
void BM_Divide_SoftFloat(benchmark::State& state) {
  TimePeer(state, extF80_div, [](ExtendedBits a, ExtendedBits b) { return soft::Divide(a, b, kControlWord).value; });
}
void BM_SquareRoot_SoftFloat(benchmark::State& state) {
  TimePeer(state, [](extFloat80_t a, extFloat80_t) { return extF80_sqrt(a); },
           [](ExtendedBits a, ExtendedBits) { return soft::SquareRoot(a, kControlWord).value; });
}
BENCHMARK(BM_Add_SoftFloat);
BENCHMARK(BM_Multiply_SoftFloat);
BENCHMARK(BM_Divide_SoftFloat);
BENCHMARK(BM_SquareRoot_SoftFloat);

}  // namespace
