// The floating-point unit behind Extended as the run time and the tests
// reach it, and the programs do not (console.h leaves this header out):
// the control word that decides how the unit rounds and which exceptions
// stop a program, and, through extended_bits.h, which it includes, the
// bits of a value as the ExtendedBits that Extended::FromBits and Bits()
// (declared with Extended) take and give.
#pragma once

#include <cstdint>

#include "extended_bits.h"

namespace console {

// The control word that the unit holds after it is emptied (fninit): every
// exception masked, a 64-bit significand, rounding to nearest.
inline constexpr uint16_t kControlWordAfterReset = 0x037F;
// Bit 6 of the control word is reserved, and the unit reads it back as one.
inline constexpr uint16_t kControlWordReservedBit = 0x0040;

// Empties the unit (its registers, its status and any fault still
// pending) and loads `controlWord`.
void ResetUnit(uint16_t controlWord);
// Loads `controlWord` and nothing else.
void LoadControlWord(uint16_t controlWord);
// The control word in force.
uint16_t ControlWordInForce();

}  // namespace console
