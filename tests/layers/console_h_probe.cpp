// A program of the probe's own, written as the three are, against console.h
// alone. console_h_view.py compiles it as it stands, which must succeed;
// with REACH, a statement that reaches for a name of the run time's own,
// which must fail with the programs' include path, with or without
// RUN_TIME_HEADER, the header that declares the name; and with both and
// the run time's include folders, which must succeed.
#include "console.h"
#ifdef RUN_TIME_HEADER
#include RUN_TIME_HEADER
#endif

int main() {
  const console::Extended root = console::SquareRoot(console::Extended(2));
#ifdef REACH
  REACH;
#endif
  return console::StoreReal(root) > 1 ? 0 : 1;
}
