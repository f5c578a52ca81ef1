// Start-up, the outermost failure handler and the end of a program.
//
// A program's main block hands its dialogue to RunProgram. Start-up installs
// the handler for faults, loads the floating-point control word, marks the
// console streams closed and makes the two memory failures. Every failure
// of the dialogue, raised by CheckIO, by the memory manager or by a fault,
// ends the program with the failure report on standard error and exit code
// 1. A dialogue that runs to its end leaves with exit code 0, all its output
// written.
#pragma once

#include <cstdint>

#include "console/failures.h"
#include "console/platform.h"

namespace console {

[[noreturn]] void RunProgram(void (*dialogue)());

// A fault that an explicit test found, delivered like one that the
// processor reports.
[[noreturn]] void RaiseFault(const platform::FaultRecord& record);

// The outermost failure handler: resets the floating-point unit, then
// writes the failure report (or, outside the dialogue, the plain run-time
// error line) and ends the program.
[[noreturn]] void HandleUnhandledFailure(Exception& failure);

// The plain run-time error line on standard output,
// "Runtime error 203 at 00401A2B", and the error number as exit code.
[[noreturn]] void RuntimeErrorLine(int number, uintptr_t address);

// The program's own file, as the failure report names it.
const platform::ModuleInfo& ProgramModule();

}  // namespace console
