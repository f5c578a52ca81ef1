// What the POSIX platform reads from an aarch64 signal context: a write
// from the syndrome record that the kernel saves for a memory fault, and
// the privileged instructions, which arrive as illegal ones. The contexts
// are laid out here as the kernel lays them out, since qemu's user-mode
// emulation saves no syndrome and cannot show the kernel's.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "posix_processor.h"

namespace console::platform {
namespace {

// A record of the context's reserved area: its magic number, its size and
// what follows the header.
struct Record {
  uint32_t magic;
  uint32_t size;
  uint64_t payload;
};

// A context whose reserved area holds the records in order, then the
// record of size 0 that ends the list. A record that says size 0 still
// takes the room of a syndrome record here, so that the next one lies
// where a reader that skipped it would look.
ucontext_t ContextWith(const std::vector<Record>& records) {
  ucontext_t context;
  std::memset(&context, 0, sizeof context);
  size_t offset = 0;
  for (const Record& record : records) {
    const _aarch64_ctx head{record.magic, record.size};
    std::memcpy(context.uc_mcontext.__reserved + offset, &head, sizeof head);
    std::memcpy(context.uc_mcontext.__reserved + offset + sizeof head, &record.payload, sizeof record.payload);
    offset += record.size != 0 ? record.size : sizeof(esr_context);
  }
  return context;
}

constexpr Record kFloatingPoint{FPSIMD_MAGIC, sizeof(fpsimd_context), 0};
// A scalable vector record of the size that a 256-bit vector length gives.
constexpr Record kScalableVectors{SVE_MAGIC, 2208, 0};
Record Syndrome(uint64_t esr) { return {ESR_MAGIC, sizeof(esr_context), esr}; }

siginfo_t NoInfo() {
  siginfo_t info;
  std::memset(&info, 0, sizeof info);
  return info;
}

TEST(SignalContextAarch64, WriteFromTheSyndrome) {
  // Data aborts from the program (class 0x24, the instruction length bit,
  // a translation fault of level 2), with the write bit or without it.
  constexpr uint64_t kDataAbortRead = 0x92000006;
  constexpr uint64_t kDataAbortWrite = 0x92000046;
  const struct {
    const char* what;
    std::vector<Record> records;
    bool write;
  } cases[] = {
      {"a read", {kFloatingPoint, Syndrome(kDataAbortRead)}, false},
      {"a write", {kFloatingPoint, Syndrome(kDataAbortWrite)}, true},
      {"a write after a scalable vector record", {kFloatingPoint, kScalableVectors, Syndrome(kDataAbortWrite)},
       true},
      // The kernel's syndrome for an address in the kernel's half keeps
      // the class, the write bit and the cache maintenance bit only.
      {"a write to the kernel's half", {kFloatingPoint, Syndrome(0x92000044)}, true},
      // A cache maintenance instruction sets the write bit and reads.
      {"cache maintenance", {kFloatingPoint, Syndrome(kDataAbortWrite | 0x100)}, false},
      // An instruction fetch (class 0x20) is a read, whatever its bit 6.
      {"an instruction fetch", {kFloatingPoint, Syndrome(0x82000046)}, false},
      // No syndrome at all, as under qemu: a read.
      {"no syndrome", {kFloatingPoint, kScalableVectors}, false},
      {"no records", {}, false},
      // A list that ends before the syndrome, or whose size runs past the
      // area, is not read on.
      {"a record of size 0 first", {{FPSIMD_MAGIC, 0, 0}, Syndrome(kDataAbortWrite)}, false},
      {"a record larger than the area", {{FPSIMD_MAGIC, 8192, 0}}, false},
  };
  const siginfo_t info = NoInfo();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(WasWrite(ContextWith(c.records), info), c.write);
  }
}

TEST(SignalContextAarch64, PrivilegedInstructionsByTheirEncoding) {
  const struct {
    const char* instruction;
    uint32_t word;
    bool privileged;
  } cases[] = {
      // Fields of the processor state: the interrupt masks and the stack
      // pointer selection are the system's; the others of op1 3 are the
      // program's.
      {"msr daifset, #2", 0xD50342DF, true},
      {"msr daifclr, #2", 0xD50342FF, true},
      {"msr spsel, #1", 0xD50041BF, true},
      {"msr pan, #1", 0xD500419F, true},
      {"msr ssbs, #1", 0xD503413F, false},
      {"msr dit, #1", 0xD503415F, false},
      // System registers of the system and of the program.
      {"mrs x0, sctlr_el1", 0xD5381000, true},
      {"msr tpidr_el1, x0", 0xD518D080, true},
      {"mrs x0, mdscr_el1", 0xD5300240, true},
      {"mrs x0, tpidr_el0", 0xD53BD040, false},
      {"mrs x0, fpcr", 0xD53B4400, false},
      {"msr fpsr, x0", 0xD51B4420, false},
      {"mrs x0, cntvct_el0", 0xD53BE040, false},
      {"mrs x0, nzcv", 0xD53B4200, false},
      // Cache and translation maintenance.
      {"dc zva, x0", 0xD50B7420, false},
      {"dc civac, x0", 0xD50B7E20, false},
      {"ic ivau, x0", 0xD50B7520, false},
      {"ic iallu", 0xD508751F, true},
      {"tlbi vmalle1", 0xD508871F, true},
      {"dc isw, x0", 0xD5087640, true},
      {"at s1e1r, x0", 0xD5087800, true},
      // Hints and barriers.
      {"nop", 0xD503201F, false},
      {"wfi", 0xD503207F, false},
      {"isb", 0xD5033FDF, false},
      {"dsb sy", 0xD5033F9F, false},
      // Exception generation: a call to the system is the program's.
      {"svc #0", 0xD4000001, false},
      {"hvc #0", 0xD4000002, true},
      {"smc #0", 0xD4000003, true},
      {"brk #0", 0xD4200000, false},
      {"hlt #0", 0xD4400000, false},
      {"dcps1", 0xD4A00001, true},
      // Returns from an exception and from debug state, and plain ones.
      {"eret", 0xD69F03E0, true},
      {"eretaa", 0xD69F0BFF, true},
      {"drps", 0xD6BF03E0, true},
      {"ret", 0xD65F03C0, false},
      {"br x0", 0xD61F0000, false},
      {"udf #0", 0x00000000, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.instruction);
    ucontext_t context = ContextWith({});
    context.uc_mcontext.pc = reinterpret_cast<uintptr_t>(&c.word);
    EXPECT_EQ(IsPrivilegedInstruction(context), c.privileged);
  }
}

}  // namespace
}  // namespace console::platform
