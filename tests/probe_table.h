// The table of a probe program: each probe a name, which the first input
// line gives, and the function that meets its failure. Each function is
// out of line, so that the failure's address lies in the function that the
// transcripts name.
#pragma once

#include <cstddef>

#include "console.h"

namespace probes {

struct Probe {
  const char* name;
  void (*run)();
};

// Reads a probe's name from the first input line and runs that probe; a
// name that no probe has runs none. Inlined into the program's dialogue,
// whose own read it is.
template <size_t kCount>
[[gnu::always_inline]] inline void RunNamedProbe(const Probe (&table)[kCount]) {
  console::Text name = console::ReadString(console::Input);
  console::SkipLine(console::Input);
  console::CheckIO();
  for (const Probe& probe : table) {
    if (name.View() == probe.name) probe.run();
  }
}

}  // namespace probes
