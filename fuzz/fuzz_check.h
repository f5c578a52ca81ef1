// What the harnesses share: stopping on a broken property so that libFuzzer
// keeps the input, the conversions between long double and Extended, and
// the fault that a conversion meets under the programs' settings.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "arithmetic_faults.h"
#include "extended.h"
#include "floating_point_unit.h"

namespace fuzz {

// A property that does not hold is a finding like a crash: the message
// goes to standard error and abort() makes libFuzzer save the input.
#define FUZZ_CHECK(condition, ...)                                              \
  do {                                                                          \
    if (!(condition)) {                                                         \
      std::fprintf(stderr, "property broken: %s (%s:%d)\n  ", #condition,      \
                   __FILE__, __LINE__);                                         \
      std::fprintf(stderr, __VA_ARGS__);                                        \
      std::fprintf(stderr, "\n");                                               \
      std::abort();                                                             \
    }                                                                           \
  } while (false)

// The harnesses run on x86-64, where long double is the extended format:
// they check the run time's results against the C library's long double.
static_assert(sizeof(long double) >= 10, "the harnesses need the x87 long double");
inline console::Extended ToExtended(long double x) {
  unsigned char bytes[10];
  std::memcpy(bytes, &x, sizeof bytes);
  return console::Extended::FromBits(console::LoadBytes(bytes));
}
inline long double ToLongDouble(console::Extended x) {
  unsigned char bytes[10];
  console::StoreBytes(x.Bits(), bytes);
  long double value = 0;
  std::memcpy(&value, bytes, sizeof bytes);
  return value;
}

using console_test::FaultOf;

}  // namespace fuzz
