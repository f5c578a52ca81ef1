// The dialogue of gcdcalc, apart from its main block so that a test harness can run it
// under the run time with a system of its own.
#pragma once

namespace gcdcalc {

// The whole dialogue, from the first prompt to the last Enter. The main
// block hands it to console::RunProgram.
void Dialogue();

}  // namespace gcdcalc
