// What the POSIX platform file reads from a processor's signal context.
// One file per processor implements it (posix_processor_x86_64.cpp, ...),
// and the build picks the file.
#pragma once

#include <signal.h>
#include <ucontext.h>

#include <cstdint>

#include "platform.h"

namespace console::platform {

// The address of the instruction that faulted.
uintptr_t InstructionAddress(const ucontext_t& context);
// The stack pointer when it faulted.
uintptr_t StackPointer(const ucontext_t& context);
// Whether a memory fault was a write (a read otherwise).
bool WasWrite(const ucontext_t& context, const siginfo_t& info);
// Whether the instruction at the fault is one that only the operating
// system may run. The kernel reports one as a protection fault or as an
// illegal instruction, depending on the processor, so both ask.
bool IsPrivilegedInstruction(const ucontext_t& context);
// What the code of a floating-point signal means on every processor
// (platform_posix.cpp).
FaultKind FloatingPointCodeKind(int code);
// The meaning of a floating-point trap: `byCode`, what its signal code
// means (FloatingPointCodeKind), told apart further where the unit's status
// in the context tells more.
FaultKind FloatingPointFaultKind(FaultKind byCode, const ucontext_t& context);

}  // namespace console::platform
