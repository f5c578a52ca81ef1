// The run time as the three programs see it: everything they use.
//
//   - Extended, the 80-bit extended reals they compute with, and StoreReal,
//     SquareRoot, Cosine, Abs and ExtendedFromBinary (extended.h), but
//     neither the bits of a value nor the unit's control word, which are
//     the run time's (extended_bits.h, floating_point_unit.h);
//   - IntegerRemainder, the one integer operation that can fault
//     (integer_arithmetic.h);
//   - the console streams Input and Output with their statements, CheckIO
//     and Text, the line that ReadString gives (console_stream.h, text.h);
//   - Program and RunProgram, which answers the program's arguments, or
//     starts the run time, runs its dialogue and ends the program.
//
// The programs' include path holds it and the headers it includes, and
// extended_format.h beside extended.h, which the software arithmetic's
// inline operators need: the run time's other headers are not there to be
// included. It hands the programs a little they do not use:
// RoundToInteger, and in the software arithmetic's build the names of
// extended_format.h and the functions behind the operators.
#pragma once

#include "console_stream.h"
#include "extended.h"
#include "integer_arithmetic.h"
#include "text.h"

namespace console {

// What the run time tells about a program: its name, and what it does, in
// the programs' own language (Czech without diacritics), lines ended by
// "\n".
struct Program {
  const char* name;
  const char* purpose;
};

// Starts the run time, runs the dialogue and ends the process: with exit
// code 0 and all output written when the dialogue returns, or with the
// failure report and exit code 1 when a failure ends it.
[[noreturn]] void RunProgram(void (*dialogue)());

// The same for a program started with `arguments`: when there are any, it
// answers them (--help, --version, or a refusal) and ends, before anything
// else is done; without them it runs the dialogue.
[[noreturn]] void RunProgram(int argumentCount, char** arguments, const Program& program, void (*dialogue)());

}  // namespace console
