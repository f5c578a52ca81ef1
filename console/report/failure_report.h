// The failure report: the three lines on standard error with which an
// unhandled failure ends a program,
//
//   Exception EInOutError in module rootcalc at 00001A2B.
//   Invalid numeric input.
//   (an empty line)
//
// and the plain run-time error line that stands in for it while the report
// is not available, before the dialogue and after its end:
//
//   Runtime error 203 at 00401A2B
#pragma once

#include <cstddef>
#include <cstdint>

#include "failures.h"

namespace console {

inline constexpr size_t kReportSize = 1024;

// Composes the report's first two lines, each ended by CR LF. The address
// is the failure's, less the start of the module that holds it; where no
// module holds it, the program's own name stands there, and the address is
// shown less 0x1000. A message gets a "." where it lacks one. Returns the
// length, at most kReportSize - 1.
size_t ComposeFailureReport(const Exception& failure, char (&text)[kReportSize]);

// Writes the report of `failure`. First the output that Output still holds
// is pushed, whatever its handle: when that push fails, its EInOutError is
// reported in place of `failure`. Then the text goes to standard error in
// the console's character set, followed by one more CR LF. Failures of
// these last writes are ignored. Returns normally; the caller ends the
// program.
void WriteFailureReport(const Exception& failure);

// Composes the plain run-time error line into `text`: "Runtime error ",
// the number right-aligned in three places, " at " and the absolute
// address in at least eight upper-case hexadecimal digits; an address that
// needs more keeps all of them. Returns the length: 29 characters for an
// address of eight digits.
size_t ComposeRuntimeErrorLine(int number, uintptr_t address, char (&text)[64]);

// Pushes what Output holds, ignoring failures, then writes the plain
// run-time error line and CR LF to standard output, ignoring failures too.
void WriteRuntimeErrorLine(int number, uintptr_t address);

}  // namespace console
