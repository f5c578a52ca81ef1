// What the POSIX platform reads from an x86-64 signal context: the meaning
// of a floating-point trap from its code and the unit's status word, a
// write from the page-fault error code, and the privileged instructions,
// which arrive as protection faults. The contexts are laid out here, so
// that the traps that the programs never meet (an integer overflow, a
// subscript out of range, an unmasked underflow) are read too.
#include <gtest/gtest.h>

#include <cstring>

#include "posix_processor.h"

namespace console::platform {
namespace {

// A context whose x87 state has the given status word and whose
// instruction pointer is at `code`.
struct Context {
  ucontext_t context;
  _libc_fpstate unit;
  Context(uint16_t status, const unsigned char* code) {
    std::memset(&context, 0, sizeof context);
    std::memset(&unit, 0, sizeof unit);
    unit.swd = status;
    context.uc_mcontext.fpregs = &unit;
    context.uc_mcontext.gregs[REG_RIP] = static_cast<greg_t>(reinterpret_cast<uintptr_t>(code));
  }
};

constexpr uint16_t kInvalid = 1 << 0, kDenormal = 1 << 1, kUnderflow = 1 << 4, kStackFault = 1 << 6,
                   kInexact = 1 << 5;

TEST(SignalContextX86_64, FloatingPointTrapsByCodeAndStatus) {
  const struct {
    int code;
    uint16_t status;
    FaultKind kind;
  } kCases[] = {
      {FPE_INTDIV, 0, FaultKind::IntegerDivideByZero},
      {FPE_INTOVF, 0, FaultKind::IntegerOverflow},
      {FPE_FLTDIV, 0, FaultKind::FloatDivideByZero},
      {FPE_FLTOVF, kInexact, FaultKind::FloatOverflow},
      {FPE_FLTRES, kInexact, FaultKind::FloatInexactResult},
      {FPE_FLTSUB, 0, FaultKind::ArrayBoundsExceeded},
      {FPE_FLTINV, kInvalid, FaultKind::FloatInvalidOperation},
      {FPE_FLTINV, kInvalid | kStackFault, FaultKind::FloatStackCheck},
      // One code for both: a denormal operand only when no underflow came.
      {FPE_FLTUND, kDenormal, FaultKind::FloatDenormalOperand},
      {FPE_FLTUND, kUnderflow, FaultKind::FloatUnderflow},
      {FPE_FLTUND, kUnderflow | kDenormal, FaultKind::FloatUnderflow},
      {FPE_FLTUND, kUnderflow | kInexact, FaultKind::FloatUnderflow},
      {0, 0, FaultKind::Other},
  };
  for (const auto& c : kCases) {
    const Context context(c.status, nullptr);
    EXPECT_EQ(FloatingPointFaultKind(FloatingPointCodeKind(c.code), context.context), c.kind)
        << "code " << c.code << ", status " << c.status;
  }
  // Without the unit's state the status reads as nothing met.
  Context stateless(kDenormal, nullptr);
  stateless.context.uc_mcontext.fpregs = nullptr;
  EXPECT_EQ(FloatingPointFaultKind(FloatingPointCodeKind(FPE_FLTUND), stateless.context),
            FaultKind::FloatUnderflow);
  EXPECT_EQ(FloatingPointFaultKind(FloatingPointCodeKind(FPE_FLTINV), stateless.context),
            FaultKind::FloatInvalidOperation);
}

TEST(SignalContextX86_64, PrivilegedInstructionsByTheirBytes) {
  const struct {
    unsigned char code[2];
    bool privileged;
  } kCases[] = {
      {{0xF4, 0x00}, true},   // hlt
      {{0xFA, 0x00}, true},   // cli
      {{0xFB, 0x00}, true},   // sti
      {{0xE4, 0x60}, true},   // in al, 0x60
      {{0xE7, 0x80}, true},   // out 0x80, eax
      {{0xEC, 0x00}, true},   // in al, dx
      {{0xEF, 0x00}, true},   // out dx, eax
      {{0x0F, 0x01}, true},   // lgdt and its group
      {{0x0F, 0x06}, true},   // clts
      {{0x0F, 0x08}, true},   // invd
      {{0x0F, 0x09}, true},   // wbinvd
      {{0x0F, 0x20}, true},   // mov from a control register
      {{0x0F, 0x23}, true},   // mov to a debug register
      {{0x0F, 0x30}, true},   // wrmsr
      {{0x0F, 0x32}, true},   // rdmsr
      {{0x90, 0x00}, false},  // nop
      {{0xCC, 0x00}, false},  // int3
      {{0xE8, 0x00}, false},  // call
      {{0x0F, 0x05}, false},  // syscall
      {{0x0F, 0x0B}, false},  // ud2
      {{0x0F, 0x31}, false},  // rdtsc
  };
  for (const auto& c : kCases) {
    const Context context(0, c.code);
    EXPECT_EQ(IsPrivilegedInstruction(context.context), c.privileged)
        << std::hex << int{c.code[0]} << " " << int{c.code[1]};
  }
  const Context nowhere(0, nullptr);
  EXPECT_FALSE(IsPrivilegedInstruction(nowhere.context));
}

TEST(SignalContextX86_64, WriteFromThePageFaultErrorCode) {
  const siginfo_t info{};
  const struct {
    greg_t error;
    bool write;
  } kCases[] = {{0x4, false}, {0x5, false}, {0x6, true}, {0x7, true}, {0x2, true}, {0x14, false}};
  for (const auto& c : kCases) {
    Context context(0, nullptr);
    context.context.uc_mcontext.gregs[REG_ERR] = c.error;
    EXPECT_EQ(WasWrite(context.context, info), c.write) << "error code " << c.error;
  }
}

}  // namespace
}  // namespace console::platform
