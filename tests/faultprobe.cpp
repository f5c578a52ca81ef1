// A test program that meets one chosen fault inside a dialogue, so that the
// fault table can be checked end to end: the fault's class, its message, the
// report and the exit code. The name of the fault is the first input line.
#include <climits>
#include <cstdint>
#include <cstring>

#include "console.h"
#include "floating_point_unit.h"
#include "memory.h"
#include "probe_table.h"
#include "runtime.h"

using namespace console;

namespace {

// Values the optimiser cannot see through.
volatile double hugeValue = 1e300;
volatile double minusOne = -1.0;
volatile double zero = 0.0;
// 2^13000 and 2^-13000: beyond the double's range, well within the
// extended one.
volatile uint16_t extendedHugeExponent = 16383 + 13000;
volatile uint16_t tinyExponent = 16383 - 13000;
volatile double denormal = 5e-324;
volatile int integerZero = 0;
volatile uintptr_t lowAddress = 0x10;
volatile double sink;

Extended Huge() { return hugeValue; }
Extended MinusOne() { return minusOne; }
Extended Zero() { return zero; }
Extended ExtendedHuge() { return Extended::FromBits({0x8000000000000000u, extendedHugeExponent}); }
Extended Tiny() { return Extended::FromBits({0x8000000000000000u, tinyExponent}); }

[[gnu::noinline]] void StoreBeyondDouble() { sink = StoreReal(Huge() * Huge()); }
[[gnu::noinline]] void ProductBeyondExtended() { sink = StoreReal(ExtendedHuge() * ExtendedHuge()); }
[[gnu::noinline]] void SquareRootOfMinusOne() { sink = StoreReal(SquareRoot(MinusOne())); }
[[gnu::noinline]] void DivideByZero() { sink = StoreReal(Extended(1) / Zero()); }
[[gnu::noinline]] void ZeroByZero() { sink = StoreReal(Zero() / Zero()); }
// The division is meant to reach the processor, also in a build whose
// sanitizer would otherwise stop it first.
[[gnu::noinline, gnu::no_sanitize("integer-divide-by-zero")]] void HardwareIntegerDivide() {
  sink = 7 / integerZero;
}
[[gnu::noinline]] void IntegerRemainderByZero() { sink = IntegerRemainder(7, integerZero); }
[[gnu::noinline]] void IntegerQuotientOverflow() { sink = IntegerRemainder(INT_MIN, -1 + integerZero); }
[[gnu::noinline]] void ReadLowAddress() { sink = *reinterpret_cast<volatile int*>(lowAddress); }
[[gnu::noinline]] void WriteLowAddress() { *reinterpret_cast<volatile int*>(lowAddress + 0x10) = 1; }
[[gnu::noinline]] void CallNowhere() {
  auto nowhere = reinterpret_cast<void (*)()>(lowAddress - 0x10);
  nowhere();
}
[[gnu::noinline]] void Halt() { asm volatile("hlt"); }
[[gnu::noinline]] void UndefinedInstruction() { asm volatile("ud2"); }
volatile bool recurseForever = true;
[[gnu::noinline]] int Recurse(int depth) {
  volatile char frame[256];
  frame[0] = static_cast<char>(depth);
  return recurseForever ? Recurse(depth + 1) + frame[0] : 0;
}
[[gnu::noinline]] void StackOverflow() { sink = Recurse(0); }
[[gnu::noinline]] void FloatStackOverflow() {
  // Nine loads into the eight registers of the floating-point stack.
  asm volatile("fld1\n\tfld1\n\tfld1\n\tfld1\n\tfld1\n\tfld1\n\tfld1\n\tfld1\n\tfld1\n\tfwait");
}
[[gnu::noinline]] void Underflow() {
  LoadControlWord(ControlWordInForce() & ~kUnderflow);
  sink = StoreReal(Tiny() * Tiny());
}
[[gnu::noinline]] void DenormalOperand() {
  LoadControlWord(ControlWordInForce() & ~kDenormalOperand);
  sink = StoreReal(Extended(denormal) * Extended(2));
}
[[gnu::noinline]] void Inexact() {
  LoadControlWord(ControlWordInForce() & ~kInexact);
  sink = StoreReal(Extended(1) / (Extended(3) + Zero()));
}
[[gnu::noinline]] void OutOfMemory() { sink = static_cast<double>(reinterpret_cast<uintptr_t>(GetMemory(SIZE_MAX / 4))); }
[[gnu::noinline]] void ReleaseForeignBlock() {
  alignas(16) static char notABlock[64];
  FreeMemory(notABlock + 32);
}
[[gnu::noinline]] void PendingOutputThenRefusedNumber() {
  WriteText(Output, "written before the failure");
  EndLine(Output);
  CheckIO();
  ReadInteger(Input);
  SkipLine(Input);
  CheckIO();
}
// The address to show comes on the next line, in hexadecimal.
[[gnu::noinline]] void PlainRuntimeError() {
  Text line = ReadString(Input);
  SkipLine(Input);
  CheckIO();
  uintptr_t address = 0;
  for (char c : line.View()) {
    address = address << 4 | static_cast<uintptr_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  }
  WriteText(Output, "pending");
  EndWithRuntimeError(204, address);
}
// The control word after start-up (the processor reads its reserved bit 6
// back as one, so 0x1332 shows as 0x1372), and a product formed in extended
// precision beside the same product stored into a double.
[[gnu::noinline]] void ShowSettings() {
  WriteInteger(Output, ControlWordInForce());
  EndLine(Output);
  CheckIO();
  volatile double small = 1e-200;
  WriteReal(Output, Extended(small) * small);
  WriteReal(Output, StoreReal(Extended(small) * small));
  EndLine(Output);
  CheckIO();
}

const probes::Probe kProbes[] = {
    {"store-beyond-double", StoreBeyondDouble},
    {"product-beyond-extended", ProductBeyondExtended},
    {"square-root-of-minus-one", SquareRootOfMinusOne},
    {"divide-by-zero", DivideByZero},
    {"zero-by-zero", ZeroByZero},
    {"hardware-integer-divide", HardwareIntegerDivide},
    {"integer-remainder-by-zero", IntegerRemainderByZero},
    {"integer-quotient-overflow", IntegerQuotientOverflow},
    {"read-low-address", ReadLowAddress},
    {"write-low-address", WriteLowAddress},
    {"call-nowhere", CallNowhere},
    {"halt", Halt},
    {"undefined-instruction", UndefinedInstruction},
    {"stack-overflow", StackOverflow},
    {"float-stack-overflow", FloatStackOverflow},
    {"underflow", Underflow},
    {"denormal-operand", DenormalOperand},
    {"inexact", Inexact},
    {"out-of-memory", OutOfMemory},
    {"release-foreign-block", ReleaseForeignBlock},
    {"pending-output", PendingOutputThenRefusedNumber},
    {"plain-runtime-error", PlainRuntimeError},
    {"settings", ShowSettings},
};

[[gnu::noinline]] void Dialogue() { probes::RunNamedProbe(kProbes); }

}  // namespace

int main() { RunProgram(Dialogue); }
