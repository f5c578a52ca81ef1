// Extended values on the processor's own floating-point unit (x87).
//
// Every x87 instruction of the run time is in this unit: the arithmetic,
// which the compiler emits for long double, and the instructions it has no
// words for, written out here. The unit faults by trapping: a fault that an
// instruction raises is noticed at the next floating-point instruction that
// waits, so a store into a double waits at once, and an overflow ends the
// program at the store and not somewhere later.
//
// The operations are inline: a long double that a function hands on in
// memory goes as two halves that the unit's 10-byte load must wait for.
#pragma once

#include <cstdint>
#include <limits>

// Refuse to build where long double is not the unit's format, rather than
// compute with another one: build with the software arithmetic there.
static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "the x87 arithmetic needs long double in the 80-bit extended format");

#define CONSOLE_EXTENDED_INLINE [[gnu::always_inline]] inline

namespace console {

struct ExtendedBits;  // extended_bits.h

class Extended {
 public:
  CONSOLE_EXTENDED_INLINE Extended() : value_(0) {}
  CONSOLE_EXTENDED_INLINE Extended(double d) : value_(d) {}
  CONSOLE_EXTENDED_INLINE Extended(int32_t n) : value_(n) {}

  // The value of the format's bits, loaded without arithmetic, and the bits
  // of the value. Out of line, in extended_value.cpp, so that only code that
  // includes extended_bits.h, where ExtendedBits is defined (directly or
  // through floating_point_unit.h), can use them: the programs never see a
  // value's bits. The package and bench builds optimise across units, which
  // inlines them where they are used.
  static Extended FromBits(const ExtendedBits& bits);
  ExtendedBits Bits() const;

  CONSOLE_EXTENDED_INLINE Extended operator-() const { return Extended(-value_); }
  CONSOLE_EXTENDED_INLINE friend Extended operator+(Extended a, Extended b) { return Extended(a.value_ + b.value_); }
  CONSOLE_EXTENDED_INLINE friend Extended operator-(Extended a, Extended b) { return Extended(a.value_ - b.value_); }
  CONSOLE_EXTENDED_INLINE friend Extended operator*(Extended a, Extended b) { return Extended(a.value_ * b.value_); }
  CONSOLE_EXTENDED_INLINE friend Extended operator/(Extended a, Extended b) { return Extended(a.value_ / b.value_); }
  // The compiler compares with fucomi for == and != and with fcomi for the
  // ordered comparisons: the quiet and the signalling forms.
  CONSOLE_EXTENDED_INLINE friend bool operator==(Extended a, Extended b) { return a.value_ == b.value_; }
  CONSOLE_EXTENDED_INLINE friend bool operator!=(Extended a, Extended b) { return a.value_ != b.value_; }
  CONSOLE_EXTENDED_INLINE friend bool operator<(Extended a, Extended b) { return a.value_ < b.value_; }
  CONSOLE_EXTENDED_INLINE friend bool operator<=(Extended a, Extended b) { return a.value_ <= b.value_; }
  CONSOLE_EXTENDED_INLINE friend bool operator>(Extended a, Extended b) { return a.value_ > b.value_; }
  CONSOLE_EXTENDED_INLINE friend bool operator>=(Extended a, Extended b) { return a.value_ >= b.value_; }

  CONSOLE_EXTENDED_INLINE friend Extended Abs(Extended x) { return Extended(__builtin_fabsl(x.value_)); }

  CONSOLE_EXTENDED_INLINE friend Extended SquareRoot(Extended x) {
    long double value = x.value_;
    asm("fsqrt" : "+t"(value));
    return Extended(value);
  }

  CONSOLE_EXTENDED_INLINE friend Extended Cosine(Extended x) {
    long double value = x.value_;
    uint16_t status;
    asm("fcos\n\tfnstsw %%ax" : "+t"(value), "=a"(status));
    // C2 set: the operand was out of range and is left as it was.
    constexpr uint16_t kStatusC2 = 0x0400;
    if (status & kStatusC2) return Extended();
    return Extended(value);
  }

  CONSOLE_EXTENDED_INLINE friend double StoreReal(Extended x) {
    double stored;
    asm volatile("fstpl %0\n\tfwait" : "=m"(stored) : "t"(x.value_) : "st");
    return stored;
  }

  // fistp rounds as frndint would, under the control word's rounding, and
  // hands over the integer itself.
  CONSOLE_EXTENDED_INLINE friend int64_t RoundToInteger(Extended x) {
    int64_t whole;
    asm("fistpll %0" : "=m"(whole) : "t"(x.value_) : "st");
    return whole;
  }

 private:
  CONSOLE_EXTENDED_INLINE explicit Extended(long double value) : value_(value) {}
  long double value_;
};

}  // namespace console

#undef CONSOLE_EXTENDED_INLINE
