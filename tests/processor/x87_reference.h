// The reference for the software arithmetic: this machine's x87 unit itself,
// run one instruction at a time under a given control word, with the
// unmasked exceptions really unmasked.
//
// Each operation loads its operands from memory in their own formats (an
// 80-bit load never raises anything), runs the one instruction under the
// control word and ends with an fwait in the same asm, where the unit
// delivers a fault that the instruction left pending. The SIGFPE handler
// records the status word from the signal context and the code the
// operating system chose, and jumps back; the operation then reports the
// fault instead of a value.
//
// x86-64 with the System V signal context (Linux) only.
#pragma once

#if !defined(__x86_64__) || !defined(__linux__)
#error "tests/processor/x87_reference.h needs the x87 of an x86-64 Linux machine"
#endif

#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "extended_bits.h"
#include "floating_point_unit.h"

namespace console_test::x87 {

using console::ExtendedBits;

// What one instruction of the unit did.
struct UnitResult {
  bool faulted = false;
  // The six exception flags of the status word: after the instruction, or
  // at the fault.
  uint8_t exceptions = 0;
  // At a fault: the exception the operating system names in si_code, as
  // exception bits (kUnderflow | kDenormalOperand for its one
  // code FPE_FLTUND, which stands for both); 0 when no fault.
  uint8_t stopping = 0;
  ExtendedBits value;     // an extended result
  uint64_t integer = 0;   // a double's bits or a 64-bit integer
  bool c2 = false;        // condition code C2 after fcos
  // ZF, PF and CF after fcomi / fucomi, as bits 0, 1 and 2.
  uint8_t compareFlags = 0;
};

namespace detail {

struct FaultState {
  sigjmp_buf jump;
  volatile sig_atomic_t armed = 0;
  volatile uint16_t status = 0;
  volatile int code = 0;
};
inline FaultState fault;

inline void OnFault(int, siginfo_t* info, void* context) {
  if (!fault.armed) {
    static const char kMessage[] = "x87_reference: SIGFPE outside an x87 reference operation\n";
    (void)!write(2, kMessage, sizeof kMessage - 1);
    _exit(99);
  }
  const auto* uc = static_cast<const ucontext_t*>(context);
  fault.status = uc->uc_mcontext.fpregs != nullptr ? uc->uc_mcontext.fpregs->swd : 0xFFFF;
  fault.code = info->si_code;
  fault.armed = 0;
  siglongjmp(fault.jump, 1);
}

inline uint8_t StoppingFromCode(int code) {
  switch (code) {
    case FPE_FLTINV: return console::kInvalidOperation;
    case FPE_FLTDIV: return console::kZeroDivide;
    case FPE_FLTOVF: return console::kOverflow;
    case FPE_FLTUND: return console::kUnderflow | console::kDenormalOperand;
    case FPE_FLTRES: return console::kInexact;
    default: return 0xFF;
  }
}

// The control word every operation leaves behind: all masked.
inline constexpr uint16_t kQuietControlWord = console::kControlWordAfterReset;

inline void ResetUnit() {
  const uint16_t word = kQuietControlWord;
  asm volatile("fninit\n\tfldcw %0" : : "m"(word) : "memory");
}

// Runs `body` (which runs one instruction ending with an fwait) and turns
// a fault into `result`. The body must write its outputs through memory.
template <typename Body>
[[gnu::noinline]] void Guarded(UnitResult& result, Body&& body) {
  if (sigsetjmp(fault.jump, 0) != 0) {
    ResetUnit();
    result.faulted = true;
    result.exceptions = static_cast<uint8_t>(fault.status & console::kAllExceptions);
    result.stopping = StoppingFromCode(fault.code);
    return;
  }
  fault.armed = 1;
  body();
  fault.armed = 0;
}

struct Bytes10 {
  unsigned char b[10];
};
inline Bytes10 ToBytes(ExtendedBits x) {
  Bytes10 out;
  console::StoreBytes(x, out.b);
  return out;
}
inline ExtendedBits FromBytes(const Bytes10& bytes) { return console::LoadBytes(bytes.b); }

}  // namespace detail

// Installs the SIGFPE handler (once; SA_NODEFER so that the jump out of
// the handler leaves the signal unblocked without saving the mask).
inline void InstallFaultHandler() {
  static bool installed = false;
  if (installed) return;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_sigaction = detail::OnFault;
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  if (sigaction(SIGFPE, &action, nullptr) != 0) {
    std::perror("sigaction(SIGFPE)");
    std::abort();
  }
  installed = true;
}

// The binary arithmetic instructions, st(0) = a op st(1) = b.
enum class Binary { Add, Subtract, Multiply, Divide };

#define CONSOLE_X87_BINARY(INSTRUCTION)                                              \
  asm volatile("fninit\n\t"                                                          \
               "fldcw %[cw]\n\t"                                                     \
               "fldt %[b]\n\t"                                                       \
               "fldt %[a]\n\t" INSTRUCTION " %%st(1), %%st\n\t"                     \
               "fwait\n\t"                                                           \
               "fstpt %[r]\n\t"                                                      \
               "fstp %%st(0)\n\t"                                                    \
               "fnstsw %[sw]\n\t"                                                    \
               "fninit\n\t"                                                          \
               "fldcw %[quiet]"                                                      \
               : [r] "=m"(r), [sw] "=m"(sw)                                          \
               : [a] "m"(ab), [b] "m"(bb), [cw] "m"(controlWord), [quiet] "m"(quiet) \
               : "st", "st(1)", "memory")

inline UnitResult BinaryOperation(Binary op, ExtendedBits a, ExtendedBits b, uint16_t controlWord) {
  InstallFaultHandler();
  UnitResult result;
  const detail::Bytes10 ab = detail::ToBytes(a), bb = detail::ToBytes(b);
  const uint16_t quiet = detail::kQuietControlWord;
  detail::Guarded(result, [&] {
    detail::Bytes10 r;
    uint16_t sw;
    switch (op) {
      case Binary::Add: CONSOLE_X87_BINARY("fadd"); break;
      case Binary::Subtract: CONSOLE_X87_BINARY("fsub"); break;
      case Binary::Multiply: CONSOLE_X87_BINARY("fmul"); break;
      case Binary::Divide: CONSOLE_X87_BINARY("fdiv"); break;
    }
    result.value = detail::FromBytes(r);
    result.exceptions = static_cast<uint8_t>(sw & console::kAllExceptions);
  });
  return result;
}
#undef CONSOLE_X87_BINARY

#define CONSOLE_X87_UNARY(INSTRUCTION)                                                     \
  asm volatile("fninit\n\t"                                                                \
               "fldcw %[cw]\n\t"                                                           \
               "fldt %[a]\n\t" INSTRUCTION "\n\t"                                          \
               "fnstsw %[sw1]\n\t"                                                         \
               "fwait\n\t"                                                                 \
               "fstpt %[r]\n\t"                                                            \
               "fnstsw %[sw]\n\t"                                                          \
               "fninit\n\t"                                                                \
               "fldcw %[quiet]"                                                            \
               : [r] "=m"(r), [sw] "=m"(sw), [sw1] "=m"(sw1)                               \
               : [a] "m"(ab), [cw] "m"(controlWord), [quiet] "m"(quiet)                    \
               : "st", "memory")

enum class Unary { SquareRoot, Cosine, Negate, Abs };

inline UnitResult UnaryOperation(Unary op, ExtendedBits a, uint16_t controlWord) {
  InstallFaultHandler();
  UnitResult result;
  const detail::Bytes10 ab = detail::ToBytes(a);
  const uint16_t quiet = detail::kQuietControlWord;
  detail::Guarded(result, [&] {
    detail::Bytes10 r;
    uint16_t sw, sw1;
    switch (op) {
      case Unary::SquareRoot: CONSOLE_X87_UNARY("fsqrt"); break;
      case Unary::Cosine: CONSOLE_X87_UNARY("fcos"); break;
      case Unary::Negate: CONSOLE_X87_UNARY("fchs"); break;
      case Unary::Abs: CONSOLE_X87_UNARY("fabs"); break;
    }
    result.value = detail::FromBytes(r);
    result.exceptions = static_cast<uint8_t>(sw & console::kAllExceptions);
    result.c2 = (sw1 & 0x0400) != 0;
  });
  return result;
}
#undef CONSOLE_X87_UNARY

// fcomi (signalling) or fucomi of st(0) = a with st(1) = b.
inline UnitResult CompareOperation(ExtendedBits a, ExtendedBits b, uint16_t controlWord, bool signalling) {
  InstallFaultHandler();
  UnitResult result;
  const detail::Bytes10 ab = detail::ToBytes(a), bb = detail::ToBytes(b);
  const uint16_t quiet = detail::kQuietControlWord;
  detail::Guarded(result, [&] {
    uint16_t sw;
    bool zf, pf, cf;
    if (signalling) {
      asm volatile("fninit\n\tfldcw %[cw]\n\tfldt %[b]\n\tfldt %[a]\n\t"
                   "fcomi %%st(1), %%st\n\tfwait\n\t"
                   "fstp %%st(0)\n\tfstp %%st(0)\n\tfnstsw %[sw]\n\tfninit\n\tfldcw %[quiet]"
                   : [sw] "=m"(sw), "=@ccz"(zf), "=@ccp"(pf), "=@ccc"(cf)
                   : [a] "m"(ab), [b] "m"(bb), [cw] "m"(controlWord), [quiet] "m"(quiet)
                   : "st", "st(1)", "memory");
    } else {
      asm volatile("fninit\n\tfldcw %[cw]\n\tfldt %[b]\n\tfldt %[a]\n\t"
                   "fucomi %%st(1), %%st\n\tfwait\n\t"
                   "fstp %%st(0)\n\tfstp %%st(0)\n\tfnstsw %[sw]\n\tfninit\n\tfldcw %[quiet]"
                   : [sw] "=m"(sw), "=@ccz"(zf), "=@ccp"(pf), "=@ccc"(cf)
                   : [a] "m"(ab), [b] "m"(bb), [cw] "m"(controlWord), [quiet] "m"(quiet)
                   : "st", "st(1)", "memory");
    }
    result.compareFlags = static_cast<uint8_t>((zf ? 1 : 0) | (pf ? 2 : 0) | (cf ? 4 : 0));
    result.exceptions = static_cast<uint8_t>(sw & console::kAllExceptions);
  });
  return result;
}

// fld m64 of a double's bits, the value stored back as 80 bits.
inline UnitResult LoadDouble(uint64_t doubleBits, uint16_t controlWord) {
  InstallFaultHandler();
  UnitResult result;
  const uint16_t quiet = detail::kQuietControlWord;
  detail::Guarded(result, [&] {
    detail::Bytes10 r;
    uint16_t sw;
    asm volatile("fninit\n\tfldcw %[cw]\n\tfldl %[d]\n\tfwait\n\tfstpt %[r]\n\t"
                 "fnstsw %[sw]\n\tfninit\n\tfldcw %[quiet]"
                 : [r] "=m"(r), [sw] "=m"(sw)
                 : [d] "m"(doubleBits), [cw] "m"(controlWord), [quiet] "m"(quiet)
                 : "st", "memory");
    result.value = detail::FromBytes(r);
    result.exceptions = static_cast<uint8_t>(sw & console::kAllExceptions);
  });
  return result;
}

// fstp m64: the extended value stored into a double.
inline UnitResult StoreDouble(ExtendedBits a, uint16_t controlWord) {
  InstallFaultHandler();
  UnitResult result;
  const detail::Bytes10 ab = detail::ToBytes(a);
  const uint16_t quiet = detail::kQuietControlWord;
  detail::Guarded(result, [&] {
    uint64_t r;
    uint16_t sw;
    asm volatile("fninit\n\tfldcw %[cw]\n\tfldt %[a]\n\tfstpl %[r]\n\tfwait\n\t"
                 "fnstsw %[sw]\n\tfninit\n\tfldcw %[quiet]"
                 : [r] "=m"(r), [sw] "=m"(sw)
                 : [a] "m"(ab), [cw] "m"(controlWord), [quiet] "m"(quiet)
                 : "st", "memory");
    result.integer = r;
    result.exceptions = static_cast<uint8_t>(sw & console::kAllExceptions);
  });
  return result;
}

// fistp m64 under the control word's rounding.
inline UnitResult StoreInt64(ExtendedBits a, uint16_t controlWord) {
  InstallFaultHandler();
  UnitResult result;
  const detail::Bytes10 ab = detail::ToBytes(a);
  const uint16_t quiet = detail::kQuietControlWord;
  detail::Guarded(result, [&] {
    uint64_t r;
    uint16_t sw;
    asm volatile("fninit\n\tfldcw %[cw]\n\tfldt %[a]\n\tfistpll %[r]\n\tfwait\n\t"
                 "fnstsw %[sw]\n\tfninit\n\tfldcw %[quiet]"
                 : [r] "=m"(r), [sw] "=m"(sw)
                 : [a] "m"(ab), [cw] "m"(controlWord), [quiet] "m"(quiet)
                 : "st", "memory");
    result.integer = r;
    result.exceptions = static_cast<uint8_t>(sw & console::kAllExceptions);
  });
  return result;
}

// fild m32 and fild m64: exact, never raise anything.
inline ExtendedBits LoadInt32(int32_t n) {
  detail::Bytes10 r;
  asm volatile("fildl %[n]\n\tfstpt %[r]" : [r] "=m"(r) : [n] "m"(n) : "st", "memory");
  return detail::FromBytes(r);
}
inline ExtendedBits LoadInt64(int64_t n) {
  detail::Bytes10 r;
  asm volatile("fildll %[n]\n\tfstpt %[r]" : [r] "=m"(r) : [n] "m"(n) : "st", "memory");
  return detail::FromBytes(r);
}

// The unit's cosine of any operand with every exception masked: the value
// and whether the inexact flag was raised.
inline ExtendedBits MaskedCosine(ExtendedBits a, bool& inexact) {
  UnitResult r = UnaryOperation(Unary::Cosine, a, detail::kQuietControlWord);
  inexact = (r.exceptions & console::kInexact) != 0;
  return r.value;
}

}  // namespace console_test::x87
