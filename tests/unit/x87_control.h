// The x87 control and status words, for tests that run conversions under the
// programs' floating-point settings and look for faults they left behind.
#pragma once

#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

namespace console_test {

// The 80 bits of an extended value, so that -0 differs from +0 and the last
// bit of the significand counts in a failure message.
inline std::string Bits(long double x) {
  unsigned char bytes[10];
  std::memcpy(bytes, &x, sizeof bytes);
  std::ostringstream out;
  out << std::hexfloat << x << " [";
  for (int i = 9; i >= 0; --i) out << std::hex << (bytes[i] >> 4) << (bytes[i] & 15);
  out << "]";
  return out.str();
}

// Invalid operation, division by zero and overflow unmasked; extended
// precision; rounding to nearest. The programs run under this word.
constexpr uint16_t kProgramControlWord = 0x1332;
// Every exception masked, so that a fault only sets its flag.
constexpr uint16_t kAllMaskedControlWord = 0x137f;

constexpr uint16_t kInvalidFlag = 0x01;
constexpr uint16_t kZeroDivideFlag = 0x04;
constexpr uint16_t kOverflowFlag = 0x08;
constexpr uint16_t kFaultFlags = kInvalidFlag | kZeroDivideFlag | kOverflowFlag;

inline uint16_t StatusWord() {
  uint16_t status;
  asm volatile("fnstsw %0" : "=m"(status) : : "memory");
  return status;
}

// Loads a control word with all exception flags cleared for the time of a
// scope, and restores the previous word on the way out. The flags are
// cleared again before the restore, so that a flag left pending under an
// unmasked exception cannot strike in the test's own code.
class ScopedControlWord {
 public:
  explicit ScopedControlWord(uint16_t word) {
    asm volatile("fnstcw %0" : "=m"(saved_) : : "memory");
    asm volatile("fnclex\n\tfldcw %0" : : "m"(word) : "memory");
  }
  ~ScopedControlWord() { asm volatile("fnclex\n\tfldcw %0" : : "m"(saved_) : "memory"); }
  ScopedControlWord(const ScopedControlWord&) = delete;
  ScopedControlWord& operator=(const ScopedControlWord&) = delete;

 private:
  uint16_t saved_;
};

}  // namespace console_test
