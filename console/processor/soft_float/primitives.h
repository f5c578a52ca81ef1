// The integer primitives of the software arithmetic: 128-bit integers and
// the count of leading zero bits.
//
// The arithmetic asks of the compiler a 128-bit integer type and the
// leading-zero builtin, and of the processor IEEE double arithmetic: the
// hardware's correctly rounded square root of a double starts the square
// root. Every compiler the programs are built with has them (g++ and clang
// for x86-64 and aarch64, emscripten's clang for WebAssembly), and so does
// every processor they run on; a compiler without them is refused here
// rather than left to fail somewhere inside the arithmetic.
#pragma once

#include <cstdint>
#include <limits>

#if !defined(__SIZEOF_INT128__)
#error "the software arithmetic needs a 128-bit integer type (unsigned __int128)"
#endif
#if !defined(__has_builtin)
#error "the software arithmetic needs __has_builtin to find the leading-zero builtin"
#elif !__has_builtin(__builtin_clzll)
#error "the software arithmetic needs the leading-zero builtin __builtin_clzll"
#endif
static_assert(std::numeric_limits<double>::is_iec559 && std::numeric_limits<double>::digits == 53,
              "the software arithmetic needs double in the IEEE binary64 format");

namespace console::soft_float {

// Written with __extension__: the type is the compiler's, not the
// language's.
__extension__ typedef unsigned __int128 uint128;
__extension__ typedef __int128 int128;

// The leading zero bits of a nonzero value.
[[gnu::always_inline]] inline int LeadingZeros(uint64_t x) { return __builtin_clzll(x); }
[[gnu::always_inline]] inline int LeadingZeros(uint128 x) {
  const uint64_t high = static_cast<uint64_t>(x >> 64);
  return high != 0 ? LeadingZeros(high) : 64 + LeadingZeros(static_cast<uint64_t>(x));
}

// The high and the low word of a 128-bit value.
[[gnu::always_inline]] inline uint64_t High(uint128 x) { return static_cast<uint64_t>(x >> 64); }
[[gnu::always_inline]] inline uint64_t Low(uint128 x) { return static_cast<uint64_t>(x); }
[[gnu::always_inline]] inline uint128 Words(uint64_t high, uint64_t low) {
  return (static_cast<uint128>(high) << 64) | low;
}

}  // namespace console::soft_float
