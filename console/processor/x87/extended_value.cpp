#include "extended_value.h"

namespace console {

void ResetUnit(uint16_t controlWord) { asm volatile("fninit\n\tfldcw %0" : : "m"(controlWord)); }

void LoadControlWord(uint16_t controlWord) { asm volatile("fldcw %0" : : "m"(controlWord)); }

uint16_t ControlWordInForce() {
  uint16_t word;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

}  // namespace console
