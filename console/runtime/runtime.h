// Start-up, the outermost failure handler and the end of a program.
//
// A program's main block hands its dialogue to RunProgram. Start-up loads
// the floating-point control word, marks the console streams closed, makes
// the two memory failures and installs the handlers of failures. Every
// failure of the dialogue ends the program with the failure report on
// standard error and exit code 1; a dialogue that runs to its end leaves
// with exit code 0, all its output written.
//
// A failure reaches the report by one of two routes:
//   - What the code finds itself (a failed statement at CheckIO, the memory
//     manager, an arithmetic fault found by a test) is thrown as the
//     failure object. It unwinds the dialogue to RunProgram, which catches
//     it, leaves the catch and reports it on the program's own stack.
//   - A trap of the processor or the system (a fault of the x87 unit, an
//     access violation, a stack overflow) enters the fault handler: under
//     POSIX on a stack of its own, on Windows on the thread's stack or, for
//     a stack overflow, on a fiber of its own, in a JavaScript host from
//     the host after the trap has unwound the module. There nothing can be
//     unwound: the handler makes the failure with MapFault and reports it
//     on the stack it runs on.
// Either way, by the time the process ends no exception is in flight.
#pragma once

#include <cstdint>

namespace console {

class Exception;

// Starts the run time, runs the dialogue, and ends the process (console.h).
[[noreturn]] void RunProgram(void (*dialogue)());

// The control word of the three programs, a choice of the run time:
// invalid operation, division by zero and overflow unmasked; denormal
// operand, underflow and inexact masked; 64-bit significand; rounding to
// nearest.
inline constexpr uint16_t kStartUpControlWord = 0x1332;

// The control word of this run: kStartUpControlWord, or on the machine
// class that keeps its own masks, kStartUpControlWord with those.
uint16_t StartUpControlWord();

// Empties the floating-point unit and loads the control word of this run,
// StartUpControlWord(). Start-up calls it, and the outermost failure
// handler calls it again for every failure before anything else.
void ResetFloatingPoint();

// The outermost failure handler: resets the floating-point unit, then
// writes the failure report (or, outside the dialogue, the plain run-time
// error line) and ends the program.
[[noreturn]] void HandleUnhandledFailure(const Exception& failure);

// Ends the program with the plain run-time error line on standard output,
// "Runtime error 203 at 00401A2B", and the number as exit code. The
// address is absolute: in a position-independent program it has more than
// eight digits, and all of them are written.
[[noreturn]] void EndWithRuntimeError(int number, uintptr_t address);

}  // namespace console
