// The whole dialogue of cosseries, fed with fuzzed standard input (see
// dialogue_driver.h for the layout of the input and what is checked).
// A number beyond a double, a series that overflows, or the cosine of an
// infinity ends it with a floating-point failure; anything unreadable with
// the I/O failure.
#include <cstddef>
#include <cstdint>

#include "dialogue_driver.h"
#include "cosseries/dialogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzDialogue(cosseries::Dialogue, {"EInOutError", "EOverflow", "EInvalidOp"}, data, size);
  return 0;
}
