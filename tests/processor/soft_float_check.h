// One operation run by both implementations, this machine's x87 unit
// (x87_reference.h) and the software one (soft_float.h), and the comparison
// of what they gave: the result's bits (80, or 64 for the double store and
// fistp), the exception flags, and when the unit stops, which exception
// stops it. Shared by the differential test and the fuzzer. x86-64 Linux.
#pragma once

#include <cstdint>
#include <string>

#include "soft_float_operations.h"
#include "x87_reference.h"

namespace console_test::soft_check {

// fcomi's ZF, PF, CF (bits 0, 1, 2) as Observed's order code.
inline uint64_t OrderCodeFromFlags(uint8_t zfPfCf) {
  switch (zfPfCf) {
    case 4: return 0;  // CF: less
    case 1: return 1;  // ZF: equal
    case 0: return 2;  // greater
    default: return 3;  // ZF PF CF: unordered (and anything unexpected)
  }
}

inline Observed FromUnit(const x87::UnitResult& r) {
  Observed o;
  o.stopped = r.faulted;
  o.exceptions = r.exceptions;
  o.stopping = r.faulted ? r.stopping : 0;
  return o;
}

inline Observed RunUnit(const Case& c) {
  namespace x = x87;
  Observed o;
  switch (c.op) {
    case Operation::Add:
    case Operation::Subtract:
    case Operation::Multiply:
    case Operation::Divide: {
      const x::Binary kinds[] = {x::Binary::Add, x::Binary::Subtract, x::Binary::Multiply, x::Binary::Divide};
      const auto r = x::BinaryOperation(kinds[static_cast<int>(c.op)], c.a, c.b, c.controlWord);
      o = FromUnit(r);
      o.hasValue = true;
      o.value = r.value;
      break;
    }
    case Operation::SquareRoot:
    case Operation::Cosine:
    case Operation::Negate:
    case Operation::Abs: {
      const x::Unary kind = c.op == Operation::SquareRoot ? x::Unary::SquareRoot
                            : c.op == Operation::Cosine   ? x::Unary::Cosine
                            : c.op == Operation::Negate   ? x::Unary::Negate
                                                           : x::Unary::Abs;
      const auto r = x::UnaryOperation(kind, c.a, c.controlWord);
      o = FromUnit(r);
      o.hasValue = true;
      o.value = r.value;
      o.outOfRange = c.op == Operation::Cosine && r.c2;
      break;
    }
    case Operation::CompareSignalling:
    case Operation::CompareQuiet: {
      const auto r = x::CompareOperation(c.a, c.b, c.controlWord, c.op == Operation::CompareSignalling);
      o = FromUnit(r);
      o.hasInteger = true;
      o.integer = OrderCodeFromFlags(r.compareFlags);
      break;
    }
    case Operation::FromInt32:
      o.hasValue = true;
      o.value = x::LoadInt32(static_cast<int32_t>(static_cast<uint32_t>(c.raw)));
      break;
    case Operation::FromInt64:
      o.hasValue = true;
      o.value = x::LoadInt64(static_cast<int64_t>(c.raw));
      break;
    case Operation::FromDouble: {
      const auto r = x::LoadDouble(c.raw, c.controlWord);
      o = FromUnit(r);
      o.hasValue = true;
      o.value = r.value;
      break;
    }
    case Operation::ToDouble:
    case Operation::ToInt64: {
      const auto r = c.op == Operation::ToDouble ? x::StoreDouble(c.a, c.controlWord) : x::StoreInt64(c.a, c.controlWord);
      o = FromUnit(r);
      o.hasInteger = true;
      o.integer = r.integer;
      break;
    }
  }
  return o;
}

// Runs a case in both, and in the software's fast path where it has one;
// empty when they agree, else the whole story.
inline std::string Check(const Case& c) {
  const Observed unit = RunUnit(c);
  const Observed software = RunSoftware(c);
  Observed fast;
  const bool fastAgrees = !RunFastPath(c, fast) || AgreeWithFastPath(unit, fast);
  if (Agree(c, unit, software) && fastAgrees) return {};
  std::string story = DescribeCase(c) + "\n    x87:      " + Describe(unit) + "\n    software: " + Describe(software);
  if (!fastAgrees) story += "\n    fast path: " + Describe(fast);
  return story;
}

}  // namespace console_test::soft_check
