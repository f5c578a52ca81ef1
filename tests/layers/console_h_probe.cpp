// A program of the probe's own, written as the three are, against console.h
// alone. console_h_view.py compiles it as it stands, which must succeed,
// and with one of the switches below, each of which reaches for what
// console.h leaves out and must fail at that name, unless INCLUDE_THE_UNIT
// brings the run time's own header in beside it.
#include "console.h"
#ifdef INCLUDE_THE_UNIT
#include "floating_point_unit.h"
#endif

int main() {
  const console::Extended root = console::SquareRoot(console::Extended(2));
#ifdef LOAD_CONTROL_WORD
  console::LoadControlWord(0x1332);
#endif
#ifdef READ_BITS
  if (root.Bits().significand == 0) return 2;
#endif
  return console::StoreReal(root) > 1 ? 0 : 1;
}
