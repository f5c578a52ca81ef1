// The software arithmetic against this machine's x87, one operation per
// input (x86-64 Linux).
//
// Input bytes: the operation (byte 0, modulo the number of operations),
// the control word (byte 1: bits 0-5 the exception masks, bits 6-7 the
// rounding control; precision 64 bits), then the first operand's ten bytes
// (significand low byte first, then sign and exponent), the second's, and
// eight bytes of an integer or a double's bits for the operations that load
// one. Missing bytes are zeros. Checked: the unit and the software give the
// same result bits, the same exception flags, and when the unit stops, the
// same stopping exception.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_check.h"
#include "soft_float_check.h"
#include "x87_reference.h"

namespace {

using console_test::soft_check::Case;
using console_test::soft_check::Operation;

constexpr size_t kInputSize = 2 + 10 + 10 + 8;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  unsigned char bytes[kInputSize] = {};
  std::memcpy(bytes, data, size < kInputSize ? size : kInputSize);
  Case c;
  c.op = static_cast<Operation>(bytes[0] % console_test::soft_check::kOperationCount);
  c.controlWord = static_cast<uint16_t>(0x1340 | (bytes[1] & console::kAllExceptions) | ((bytes[1] >> 6) << 10));
  unsigned char a[10], b[10];
  std::memcpy(a, bytes + 2, 10);
  std::memcpy(b, bytes + 12, 10);
  c.a = console::LoadBytes(a);
  c.b = console::LoadBytes(b);
  std::memcpy(&c.raw, bytes + 22, 8);
  const std::string mismatch = console_test::soft_check::Check(c);
  FUZZ_CHECK(mismatch.empty(), "the software arithmetic differs from the x87:\n  %s", mismatch.c_str());
  return 0;
}
