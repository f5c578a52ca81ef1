// What a program answers when it is started with arguments: --help and
// --version, and a refusal of anything else. Started without arguments, a
// program holds its dialogue; these are looked at before anything else is
// done.
#pragma once

#include "console.h"

namespace console {

// The answer to the arguments, when there are any: "--help" writes the use
// of the program to standard output and gives 0; "--version" writes
// "rootcalc (numconsole) 1.0.0" and the copyright line and gives 0; any
// other argument, or more than one, writes one line to standard error that
// names the argument and points to --help, and gives 2. A write that fails
// is told on standard error and gives 1. Every line ends with CR LF, as all
// the programs write. Returns -1 when there are no arguments.
int AnswerArguments(int argumentCount, const char* const* arguments, const Program& program);

}  // namespace console
