#include "console/floating_point.h"

#include "console/platform.h"

namespace console {

namespace {
uint16_t controlWord = kStartUpControlWord;
}

void ChooseControlWord() {
  controlWord = kStartUpControlWord;
  uint32_t masks;
  if (platform::ReadMachineFloatingPointMasks(masks)) {
    // The low six bits are the exception masks; the rest stays.
    controlWord = static_cast<uint16_t>((kStartUpControlWord & ~0x3Fu) | (masks & 0x3Fu));
  }
}

uint16_t ControlWord() { return controlWord; }

void ResetFloatingPoint() {
  uint16_t word = controlWord;
  asm volatile("fninit\n\tfldcw %0" : : "m"(word));
}

}  // namespace console
