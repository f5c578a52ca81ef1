// The signal context of an x86-64 processor.
#include "posix_processor.h"
#include "x87_exceptions.h"

namespace console::platform {

namespace {

// The page-fault error code that the kernel saves: bit 1 is set for a write.
constexpr greg_t kPageFaultWrite = 1 << 1;

}  // namespace

uintptr_t InstructionAddress(const ucontext_t& context) {
  return static_cast<uintptr_t>(context.uc_mcontext.gregs[REG_RIP]);
}

uintptr_t StackPointer(const ucontext_t& context) {
  return static_cast<uintptr_t>(context.uc_mcontext.gregs[REG_RSP]);
}

bool WasWrite(const ucontext_t& context, const siginfo_t&) {
  return (context.uc_mcontext.gregs[REG_ERR] & kPageFaultWrite) != 0;
}

// In user mode these raise a general-protection fault, which reaches a
// process as a segmentation fault that the kernel sends, not as an illegal
// opcode.
bool IsPrivilegedInstruction(const ucontext_t& context) {
  const auto* code = reinterpret_cast<const unsigned char*>(InstructionAddress(context));
  if (code == nullptr) return false;
  switch (code[0]) {
    case 0xF4:  // hlt
    case 0xFA:  // cli
    case 0xFB:  // sti
    case 0xE4: case 0xE5: case 0xE6: case 0xE7:  // in, out with an immediate port
    case 0xEC: case 0xED: case 0xEE: case 0xEF:  // in, out through dx
      return true;
    case 0x0F:
      switch (code[1]) {
        case 0x01:  // lgdt, lidt, lmsw, ...
        case 0x06:  // clts
        case 0x08:  // invd
        case 0x09:  // wbinvd
        case 0x20: case 0x21: case 0x22: case 0x23:  // mov to or from control and debug registers
        case 0x30:  // wrmsr
        case 0x32:  // rdmsr
          return true;
      }
      return false;
  }
  return false;
}

// The unit's status word tells the exceptions that it has met, and the
// stack fault, in the bits of x87_exceptions.h.
FaultKind FloatingPointFaultKind(FaultKind byCode, const ucontext_t& context) {
  const uint16_t status = context.uc_mcontext.fpregs ? context.uc_mcontext.fpregs->swd : 0;
  switch (byCode) {
    case FaultKind::FloatInvalidOperation:
      return (status & kStackFault) != 0 ? FaultKind::FloatStackCheck : FaultKind::FloatInvalidOperation;
    case FaultKind::FloatUnderflow:
      // The system reports a denormal operand as an underflow: it is one
      // when the unit has met a denormal operand and no underflow.
      return (status & (kDenormalOperand | kUnderflow)) == kDenormalOperand
                 ? FaultKind::FloatDenormalOperand
                 : FaultKind::FloatUnderflow;
    default: return byCode;
  }
}

}  // namespace console::platform
