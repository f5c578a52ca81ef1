// What the harnesses share: stopping on a broken property so that libFuzzer
// keeps the input, and running a conversion under the programs' settings.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "tests/unit/x87_control.h"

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

// Runs `work` with the programs' control word, but with every exception
// masked, and returns the fault flags that it raised. The masks change
// nothing but what happens when an exception occurs: with no flag raised
// the results are those of the programs' own word, and a flag raised is
// exactly a fault that the programs' word (invalid operation, division by
// zero and overflow unmasked) would have turned into a failure.
template <typename Work>
uint16_t FaultFlagsOf(Work&& work) {
  console_test::ScopedControlWord masked(console_test::kAllMaskedControlWord);
  work();
  return console_test::StatusWord() & console_test::kFaultFlags;
}

}  // namespace fuzz
