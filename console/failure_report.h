// The failure report: the three lines on standard error with which an
// unhandled failure ends a program.
//
//   Exception EInOutError in module rootcalc at 00001A2B.
//   Invalid numeric input.
//   (an empty line)
//
// Lines end with CR LF. The address is relative to the start of the module
// that holds it; a message gets a "." where it lacks one.
#pragma once

#include <cstddef>

#include "console/failures.h"

namespace console {

inline constexpr size_t kReportSize = 1024;

// Composes the report text without the last empty line. Returns its length
// (at most kReportSize - 1).
size_t ComposeFailureReport(const Exception& failure, char (&text)[kReportSize]);

// Pushes what Output holds (a failed push takes the place of the failure),
// writes the report to standard error. Returns normally; the caller ends
// the program.
void WriteFailureReport(const Exception& failure);

// Composes "Runtime error %3d at %08X" into `text`; returns its length.
size_t ComposeRuntimeErrorLine(int number, uintptr_t address, char (&text)[64]);

}  // namespace console
