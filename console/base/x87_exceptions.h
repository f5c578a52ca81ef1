// The x87 unit's floating-point exceptions as bits, written once for all
// that read them: the unit's arithmetic and the software arithmetic that
// does as the unit does (through extended_bits.h), and the POSIX platform
// file that reads the unit's status word out of a signal's context
// (posix_processor_x86_64.cpp).
//
// The six exceptions are the low six bits of the control word (a set bit
// masks the exception: it only gives a default result) and of the status
// word (a set bit says that the exception occurred). They are bits to
// combine, so they are constants, not the enumerators of a type.
#pragma once

#include <cstdint>

#include "fault_kind.h"

namespace console {

inline constexpr uint8_t kInvalidOperation = 0x01;
inline constexpr uint8_t kDenormalOperand = 0x02;
inline constexpr uint8_t kZeroDivide = 0x04;
inline constexpr uint8_t kOverflow = 0x08;
inline constexpr uint8_t kUnderflow = 0x10;
inline constexpr uint8_t kInexact = 0x20;
inline constexpr uint8_t kAllExceptions = 0x3F;

// Of the status word alone: the stack fault, which comes with an invalid
// operation when the register stack overflowed or underflowed.
inline constexpr uint16_t kStackFault = 0x40;

// The fault that an exception is when it stops the unit, one exception
// bit at a time.
constexpr FaultKind FaultOfException(uint8_t exception) {
  switch (exception) {
    case kInvalidOperation: return FaultKind::FloatInvalidOperation;
    case kDenormalOperand: return FaultKind::FloatDenormalOperand;
    case kZeroDivide: return FaultKind::FloatDivideByZero;
    case kOverflow: return FaultKind::FloatOverflow;
    case kUnderflow: return FaultKind::FloatUnderflow;
    case kInexact: return FaultKind::FloatInexactResult;
  }
  return FaultKind::Other;
}

}  // namespace console
