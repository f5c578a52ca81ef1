// A program of the web build that meets one trap of the WebAssembly engine
// inside a dialogue, so that the host's way from a trap to the fault table
// can be checked end to end: the failure's class and message, the report,
// its address and the exit code. The name of the trap is the first input
// line; "pending-output" writes a line first, held back on a pipe, which
// must come out before the report.
#include <emscripten/emscripten.h>

#include <cstdint>

#include "console.h"
#include "probe_table.h"
#include "runtime.h"

using namespace console;

namespace {

// Values the optimiser cannot see through.
volatile int integerZero = 0;
volatile int minusOne = -1;
volatile int smallest = INT32_MIN;
volatile uintptr_t beyondMemory = 0xFFFFFFF0u;
volatile int sink;
volatile bool recurseForever = true;

[[gnu::noinline]] void Unreachable() { __builtin_trap(); }
[[gnu::noinline]] void ReadBeyondMemory() { sink = *reinterpret_cast<volatile int*>(beyondMemory); }
[[gnu::noinline]] void WriteBeyondMemory() { *reinterpret_cast<volatile int*>(beyondMemory) = 1; }
// Frames of the engine's own stack only: the locals stay out of the memory.
[[gnu::noinline]] int Recurse(int depth) { return recurseForever ? Recurse(depth + 1) + 1 : depth; }
[[gnu::noinline]] void ExhaustCallStack() { sink = Recurse(0); }
[[gnu::noinline]] void IntegerDivideByZero() { sink = 7 / integerZero; }
[[gnu::noinline]] void IntegerQuotientOverflow() { sink = smallest / minusOne; }
[[gnu::noinline]] void CallNowhere() {
  auto nowhere = reinterpret_cast<void (*)()>(static_cast<uintptr_t>(integerZero));
  nowhere();
}
// An error that the host raises while the module calls it: no trap of the
// engine, which the host cannot place.
[[gnu::noinline]] void HostError() {
  EM_ASM({ throw new Error('an error of the host'); });
}
[[gnu::noinline]] void PendingOutputThenUnreachable() {
  WriteText(Output, "written before the failure");
  EndLine(Output);
  CheckIO();
  Unreachable();
}

const probes::Probe kProbes[] = {
    {"unreachable", Unreachable},
    {"read-beyond-memory", ReadBeyondMemory},
    {"write-beyond-memory", WriteBeyondMemory},
    {"call-stack-exhausted", ExhaustCallStack},
    {"integer-divide-by-zero", IntegerDivideByZero},
    {"integer-quotient-overflow", IntegerQuotientOverflow},
    {"call-nowhere", CallNowhere},
    {"host-error", HostError},
    {"pending-output", PendingOutputThenUnreachable},
};

[[gnu::noinline]] void Dialogue() { probes::RunNamedProbe(kProbes); }

}  // namespace

int main() { RunProgram(Dialogue); }
