// Powers of ten in the 80-bit extended format, and the product of an
// extended value with a power of ten built from them.
#pragma once

#include <cstdint>

#include "extended.h"
#include "floating_point_unit.h"

namespace console {

// Each entry is the extended value nearest to its power of ten; 10^0 to
// 10^27 are exact.
extern const ExtendedBits kPowersOfTen[32];     // 10^n, n = 0..31, at index n
extern const ExtendedBits kPowersOfTen32[15];   // 10^(32j), j = 1..15, at index j-1
extern const ExtendedBits kPowersOfTen512[9];   // 10^(512j), j = 1..9, at index j-1

// Exponents at or beyond this magnitude are not formed by arithmetic.
inline constexpr int32_t kPowerOfTenLimit = 5120;

// v × 10^k. For |k| < 5120, with a = |k|, v is multiplied (k > 0) or divided
// (k < 0) by 10^(a mod 32), then by 10^(32·((a div 32) mod 16)) when that is
// not 10^0, then by 10^(512·(a div 512)) when that is not 10^0. Each step is
// its own rounded extended operation, so the result is not always the value
// nearest to the exact product: ScaleByPowerOfTen(1, -600) is
// 1 / 10^24 / 10^64 / 10^512, rounded three times.
// For k >= 5120 the result is +infinity, or v itself when v is zero; for
// k <= -5120 it is +0 whatever v is. A product beyond the extended range is
// the overflow fault; a quotient below the normal range quietly becomes
// subnormal or zero.
Extended ScaleByPowerOfTen(Extended v, int32_t k);

}  // namespace console
