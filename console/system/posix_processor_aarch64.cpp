// The signal context of a 64-bit ARM processor (A64 instructions).
#include <cstring>

#include "posix_processor.h"

namespace console::platform {

namespace {

// The syndrome of the exception that the kernel took for a memory fault,
// when it saved one: a record of the context's reserved area. The area is a
// list of records, each headed by its magic number and its size, ended by a
// record of size 0; the syndrome comes early in it, before any record that
// could move on into an extra area.
bool FaultSyndrome(const ucontext_t& context, uint64_t& syndrome) {
  const unsigned char* area = context.uc_mcontext.__reserved;
  const size_t areaSize = sizeof context.uc_mcontext.__reserved;
  size_t offset = 0;
  while (offset + sizeof(_aarch64_ctx) <= areaSize) {
    _aarch64_ctx head;
    std::memcpy(&head, area + offset, sizeof head);
    if (head.magic == 0 || head.size < sizeof head || head.size > areaSize - offset) return false;
    if (head.magic == ESR_MAGIC && head.size >= sizeof(esr_context)) {
      esr_context record;
      std::memcpy(&record, area + offset, sizeof record);
      syndrome = record.esr;
      return true;
    }
    offset += head.size;
  }
  return false;
}

// Fields of the syndrome: the exception class, and of a data abort the bit
// that tells a write and the one that marks a cache maintenance
// instruction, which reports itself as a write.
constexpr unsigned kExceptionClassShift = 26;
constexpr uint64_t kExceptionClassMask = 0x3F;
constexpr uint64_t kDataAbortFromUser = 0x24;
constexpr uint64_t kDataAbortFromKernel = 0x25;
constexpr uint64_t kWriteNotRead = 1u << 6;
constexpr uint64_t kCacheMaintenance = 1u << 8;

}  // namespace

uintptr_t InstructionAddress(const ucontext_t& context) {
  return static_cast<uintptr_t>(context.uc_mcontext.pc);
}

uintptr_t StackPointer(const ucontext_t& context) {
  return static_cast<uintptr_t>(context.uc_mcontext.sp);
}

// A data abort's syndrome tells a write. An instruction fetch, a fault
// without a syndrome (the kernel saves none for some faults, and an
// emulator may save none at all) read.
bool WasWrite(const ucontext_t& context, const siginfo_t&) {
  uint64_t syndrome = 0;
  if (!FaultSyndrome(context, syndrome)) return false;
  const uint64_t exceptionClass = (syndrome >> kExceptionClassShift) & kExceptionClassMask;
  if (exceptionClass != kDataAbortFromUser && exceptionClass != kDataAbortFromKernel) return false;
  return (syndrome & kWriteNotRead) != 0 && (syndrome & kCacheMaintenance) == 0;
}

// Run by a program, these are undefined at its level of privilege: the
// kernel (and qemu's user-mode emulation) reports them as illegal
// instructions, like an instruction that does not exist. They are told by
// their encoding.
bool IsPrivilegedInstruction(const ucontext_t& context) {
  const auto* code = reinterpret_cast<const uint32_t*>(InstructionAddress(context));
  if (code == nullptr) return false;
  const uint32_t instruction = *code;
  // System instructions: 1101 0101 00 L op0 op1 CRn CRm op2 Rt.
  if ((instruction & 0xFFC00000u) == 0xD5000000u) {
    const uint32_t op0 = (instruction >> 19) & 3;
    const uint32_t op1 = (instruction >> 16) & 7;
    const uint32_t crn = (instruction >> 12) & 0xF;
    const uint32_t op2 = (instruction >> 5) & 7;
    if (op0 == 0) {
      // MSR to a field of the processor state: the stack pointer selection
      // and the other fields of op1 0 belong to the system, and so does
      // masking the interrupts (DAIFSet, DAIFClr) unless the system lets
      // programs do it, which Linux does not.
      if (crn != 4) return false;
      return op1 != 3 || op2 == 6 || op2 == 7;
    }
    // Cache and translation maintenance (op0 1), the debug and the other
    // system registers (op0 2 and 3): op1 3 is the program's level.
    return op1 != 3;
  }
  // Exception generation: 1101 0100 opc imm16 op2 LL. Calls to the
  // hypervisor and the secure monitor (opc 0, LL 2 and 3) and the debug
  // state changes (opc 5).
  if ((instruction & 0xFF000000u) == 0xD4000000u) {
    const uint32_t opc = (instruction >> 21) & 7;
    const uint32_t ll = instruction & 3;
    return (opc == 0 && ll >= 2) || (opc == 5 && ll != 0);
  }
  // Returns from an exception (ERET, ERETAA, ERETAB) and from debug state
  // (DRPS).
  return (instruction & 0xFFFFF000u) == 0xD69F0000u || instruction == 0xD6BF03E0u;
}

// The processor traps floating-point exceptions only where the system turns
// trapping on, which Linux leaves off: the software arithmetic raises those
// faults itself, and integer division does not trap. A floating-point
// signal means what its code says; the context tells no more.
FaultKind FloatingPointFaultKind(FaultKind byCode, const ucontext_t&) { return byCode; }

}  // namespace console::platform
