// The whole dialogue of gcdcalc, fed with fuzzed standard input (see
// dialogue_driver.h for the layout of the input and what is checked).
// -2147483648 by -1 ends it with the integer overflow; anything unreadable
// with the I/O failure. A division by zero cannot occur.
#include <cstddef>
#include <cstdint>

#include "dialogue_driver.h"
#include "gcdcalc/dialogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzDialogue(gcdcalc::Dialogue, {"EInOutError", "EIntOverflow"}, data, size);
  return 0;
}
