// The whole dialogue of rootcalc, fed with fuzzed standard input (see
// dialogue_driver.h for the layout of the input and what is checked).
// A number beyond a double, or an infinity read as A, B or C, ends it with a
// floating-point failure; anything unreadable with the I/O failure.
#include <cstddef>
#include <cstdint>

#include "dialogue_driver.h"
#include "rootcalc/dialogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::FuzzDialogue(rootcalc::Dialogue, {"EInOutError", "EOverflow", "EInvalidOp"}, data, size);
  return 0;
}
