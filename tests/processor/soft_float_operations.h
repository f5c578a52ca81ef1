// The operations of the software arithmetic in one shape, for tests: a
// case (an operation, its operands and a control word), what an
// implementation gave for it (Observed), its description, and the run of a
// case in the software arithmetic; with what the tests of the arithmetic
// share beside it: a value written as its two fields and as text, seeded
// random numbers, and a number that the environment may set. Portable: no
// x87 here (see soft_float_check.h for the unit's side).
#pragma once

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "extended_bits.h"
#include "fast_paths.h"
#include "soft_float.h"

namespace console_test::soft_check {

using console::ExtendedBits;

// A value written as its two fields, sign and exponent first, as the
// tables of cases write it.
constexpr ExtendedBits X(uint16_t signAndExponent, uint64_t significand) {
  ExtendedBits x{};
  x.significand = significand;
  x.signAndExponent = signAndExponent;
  return x;
}

// A number from the environment (a seed, a count), or `fallback` when it
// is not set.
inline uint64_t EnvironmentNumber(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  if (text == nullptr || *text == '\0') return fallback;
  return std::strtoull(text, nullptr, 0);
}

// xoshiro256**: a small generator with a fixed output for a seed, the same
// on every processor.
class Random {
 public:
  explicit Random(uint64_t seed) {
    for (uint64_t& s : state_) {
      seed += 0x9E3779B97F4A7C15u;
      uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
      s = z ^ (z >> 31);
    }
  }
  uint64_t Next() {
    const uint64_t result = Rotate(state_[1] * 5, 7) * 9;
    const uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotate(state_[3], 45);
    return result;
  }
  uint64_t Below(uint64_t n) { return Next() % n; }
  bool OneIn(uint64_t n) { return Below(n) == 0; }
  int32_t Between(int32_t low, int32_t high) {
    return low + static_cast<int32_t>(Below(static_cast<uint64_t>(high - low + 1)));
  }

 private:
  static uint64_t Rotate(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t state_[4];
};

enum class Operation : uint8_t {
  Add,
  Subtract,
  Multiply,
  Divide,
  SquareRoot,
  Cosine,
  CompareSignalling,  // fcomi
  CompareQuiet,       // fucomi
  Negate,
  Abs,
  FromInt32,
  FromInt64,
  FromDouble,
  ToDouble,
  ToInt64,
};
inline constexpr int kOperationCount = 15;

inline const char* Name(Operation op) {
  switch (op) {
    case Operation::Add: return "Add (fadd)";
    case Operation::Subtract: return "Subtract (fsub)";
    case Operation::Multiply: return "Multiply (fmul)";
    case Operation::Divide: return "Divide (fdiv)";
    case Operation::SquareRoot: return "SquareRoot (fsqrt)";
    case Operation::Cosine: return "Cosine (fcos)";
    case Operation::CompareSignalling: return "Compare signalling (fcomi)";
    case Operation::CompareQuiet: return "Compare quiet (fucomi)";
    case Operation::Negate: return "Negate (fchs)";
    case Operation::Abs: return "Abs (fabs)";
    case Operation::FromInt32: return "FromInt32 (fild m32)";
    case Operation::FromInt64: return "FromInt64 (fild m64)";
    case Operation::FromDouble: return "FromDouble (fld m64)";
    case Operation::ToDouble: return "ToDouble (fstp m64)";
    case Operation::ToInt64: return "ToInt64 (fistp m64)";
  }
  return "?";
}

// The operands of one case: extended a and b, or `raw` for the operations
// that read an integer or a double's bits.
struct Case {
  Operation op = Operation::Add;
  ExtendedBits a;
  ExtendedBits b;
  uint64_t raw = 0;
  uint16_t controlWord = 0x1372;
};

inline std::string Hex(ExtendedBits x) {
  char text[32];
  std::snprintf(text, sizeof text, "%04X:%016" PRIX64, x.signAndExponent, x.significand);
  return text;
}

inline std::string Flags(uint8_t exceptions) {
  static const char* const kNames[] = {"IE", "DE", "ZE", "OE", "UE", "PE"};
  std::string out;
  for (int i = 0; i < 6; ++i) {
    if ((exceptions >> i) & 1) out += (out.empty() ? "" : "|") + std::string(kNames[i]);
  }
  return out.empty() ? "none" : out;
}

inline std::string DescribeCase(const Case& c) {
  char text[160];
  switch (c.op) {
    case Operation::Add:
    case Operation::Subtract:
    case Operation::Multiply:
    case Operation::Divide:
    case Operation::CompareSignalling:
    case Operation::CompareQuiet:
      std::snprintf(text, sizeof text, "%s a=%s b=%s cw=%04X", Name(c.op), Hex(c.a).c_str(), Hex(c.b).c_str(), c.controlWord);
      break;
    case Operation::FromInt32:
    case Operation::FromInt64:
    case Operation::FromDouble:
      std::snprintf(text, sizeof text, "%s raw=%016" PRIX64 " cw=%04X", Name(c.op), c.raw, c.controlWord);
      break;
    default:
      std::snprintf(text, sizeof text, "%s a=%s cw=%04X", Name(c.op), Hex(c.a).c_str(), c.controlWord);
      break;
  }
  return text;
}

// What one implementation gave, in one shape for every operation.
struct Observed {
  bool stopped = false;
  uint8_t exceptions = 0;
  uint8_t stopping = 0;  // the stopping exception's group, kUnderflow | kDenormalOperand for either
  // The result when not stopped: 80 bits, or 64 in `integer` (double bits,
  // fistp's integer, the comparison's order 0..3), with `hasValue`.
  bool hasValue = false;
  ExtendedBits value;
  bool hasInteger = false;
  uint64_t integer = 0;
  bool outOfRange = false;  // fcos's C2
};

inline std::string Describe(const Observed& o) {
  std::string out;
  if (o.stopped) {
    out = "STOPPED flags=" + Flags(o.exceptions) + " stopping=" + Flags(o.stopping);
    return out;
  }
  char text[96] = "";
  if (o.hasValue) std::snprintf(text, sizeof text, "value=%s ", Hex(o.value).c_str());
  if (o.hasInteger) std::snprintf(text, sizeof text, "bits=%016" PRIX64 " ", o.integer);
  out = text;
  out += "flags=" + Flags(o.exceptions);
  if (o.outOfRange) out += " C2(out of range)";
  return out;
}

// A stopping exception as the operating system tells it: one code for
// underflow and the denormal operand.
inline uint8_t StoppingGroup(uint8_t exception) {
  const uint8_t underflowOrDenormal = console::kUnderflow | console::kDenormalOperand;
  return (exception & underflowOrDenormal) != 0 ? underflowOrDenormal : exception;
}

// Orders as the integer in Observed: Less 0, Equal 1, Greater 2, Unordered 3.
inline uint64_t OrderCode(console::soft_float::Order order) { return static_cast<uint64_t>(order); }

inline Observed FromSoftware(uint8_t exceptions, uint16_t controlWord) {
  Observed o;
  o.exceptions = exceptions;
  const uint8_t stopping = console::soft_float::StoppingException(exceptions, controlWord);
  o.stopped = stopping != 0;
  o.stopping = StoppingGroup(stopping);
  return o;
}

inline Observed RunSoftware(const Case& c) {
  namespace s = console::soft_float;
  Observed o;
  switch (c.op) {
    case Operation::Add:
    case Operation::Subtract:
    case Operation::Multiply:
    case Operation::Divide:
    case Operation::SquareRoot:
    case Operation::FromDouble: {
      s::Outcome r;
      switch (c.op) {
        case Operation::Add: r = s::Add(c.a, c.b, c.controlWord); break;
        case Operation::Subtract: r = s::Subtract(c.a, c.b, c.controlWord); break;
        case Operation::Multiply: r = s::Multiply(c.a, c.b, c.controlWord); break;
        case Operation::Divide: r = s::Divide(c.a, c.b, c.controlWord); break;
        case Operation::SquareRoot: r = s::SquareRoot(c.a, c.controlWord); break;
        default: r = s::FromDouble(c.raw, c.controlWord); break;
      }
      o = FromSoftware(r.exceptions, c.controlWord);
      o.hasValue = true;
      o.value = r.value;
      break;
    }
    case Operation::Cosine: {
      const s::CosineOutcome r = s::Cosine(c.a, c.controlWord);
      o = FromSoftware(r.outcome.exceptions, c.controlWord);
      o.hasValue = true;
      o.value = r.outcome.value;
      o.outOfRange = r.outOfRange;
      break;
    }
    case Operation::Negate:
    case Operation::Abs:
      o.hasValue = true;
      o.value = c.op == Operation::Negate ? s::Negate(c.a) : s::Abs(c.a);
      break;
    case Operation::CompareSignalling:
    case Operation::CompareQuiet: {
      const s::Comparison r = s::Compare(c.a, c.b, c.controlWord, c.op == Operation::CompareSignalling);
      o = FromSoftware(r.exceptions, c.controlWord);
      o.hasInteger = true;
      o.integer = OrderCode(r.value);
      break;
    }
    case Operation::FromInt32:
      o.hasValue = true;
      o.value = s::FromInt32(static_cast<int32_t>(static_cast<uint32_t>(c.raw)));
      break;
    case Operation::FromInt64:
      o.hasValue = true;
      o.value = s::FromInt64(static_cast<int64_t>(c.raw));
      break;
    case Operation::ToDouble: {
      const s::DoubleOutcome r = s::ToDouble(c.a, c.controlWord);
      o = FromSoftware(r.exceptions, c.controlWord);
      o.hasInteger = true;
      o.integer = r.value;
      break;
    }
    case Operation::ToInt64: {
      const s::IntegerOutcome r = s::ToInt64(c.a, c.controlWord);
      o = FromSoftware(r.exceptions, c.controlWord);
      o.hasInteger = true;
      o.integer = static_cast<uint64_t>(r.value);
      break;
    }
  }
  return o;
}

// What the fast path of the case's operation (fast_paths.h) gave, when it
// has one and did not decline: a result, and no exception but a masked
// inexact, which a fast path does not tell.
inline bool RunFastPath(const Case& c, Observed& fast) {
  namespace s = console::soft_float;
  fast = Observed();
  bool accepted = false;
  switch (c.op) {
    case Operation::Divide: accepted = s::DivideByPowerOfTwo(c.a, c.b, fast.value); break;
    case Operation::FromDouble:
      accepted = console::WidenNormalOrZeroDouble(c.raw, fast.value.significand, fast.value.signAndExponent);
      break;
    case Operation::ToDouble: accepted = s::StoreNormalAsDouble(c.a, c.controlWord, fast.integer); break;
    case Operation::CompareSignalling:
    case Operation::CompareQuiet: {
      s::Order order = s::Order::Unordered;
      accepted = s::CompareNormalsOrZeros(c.a, c.b, order);
      fast.integer = OrderCode(order);
      break;
    }
    default: return false;
  }
  fast.hasInteger = c.op == Operation::ToDouble || c.op == Operation::CompareSignalling ||
                    c.op == Operation::CompareQuiet;
  fast.hasValue = !fast.hasInteger;
  return accepted;
}

// Whether a fast path's result agrees with what an implementation gave:
// no stop, nothing raised but inexact, the same result.
inline bool AgreeWithFastPath(const Observed& other, const Observed& fast) {
  if (other.stopped || (other.exceptions & ~console::kInexact) != 0) return false;
  if (fast.hasValue && other.value != fast.value) return false;
  return !fast.hasInteger || other.integer == fast.integer;
}

// Whether the case is fcos of a finite operand below 2^63 under a rounding
// other than to nearest: CosineOfFinite takes no control word and gives the
// cosine rounded to nearest, so there its value is not compared (flags are).
inline bool CosineValueNotModelled(const Case& c) {
  if (c.op != Operation::Cosine || (c.controlWord & 0x0C00) == 0) return false;
  const int32_t exponent = c.a.BiasedExponent();
  const bool finite = exponent == 0 || (c.a.IntegerBit() && exponent < console::kExtendedBias + 63);
  return finite;
}

// Whether the two agree: the same stop with the same flags and stopping
// exception, or no stop with the same flags and result (and C2 for fcos).
inline bool Agree(const Case& c, const Observed& unit, const Observed& software) {
  if (unit.stopped != software.stopped) return false;
  if (unit.exceptions != software.exceptions) return false;
  if (unit.stopped) return unit.stopping == software.stopping;
  if (unit.hasValue && unit.value != software.value && !CosineValueNotModelled(c)) return false;
  if (unit.hasInteger && unit.integer != software.integer) return false;
  return unit.outOfRange == software.outOfRange;
}

}  // namespace console_test::soft_check
