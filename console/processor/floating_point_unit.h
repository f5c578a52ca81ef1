// The floating-point unit behind Extended as the run time and the tests
// reach it, and the programs do not (console.h leaves this header out):
// the bits of a value, which Extended::FromBits and Bits() give with
// ExtendedBits defined here, and the control word that decides how the
// unit rounds and which exceptions stop a program.
#pragma once

#include <cstdint>

#include "extended_bits.h"

namespace console {

// Empties the unit (its registers, its status and any fault still
// pending) and loads `controlWord`.
void ResetUnit(uint16_t controlWord);
// Loads `controlWord` and nothing else.
void LoadControlWord(uint16_t controlWord);
// The control word in force.
uint16_t ControlWordInForce();

}  // namespace console
