/*
 * Does exact arithmetic on signed numbers held as 32-bit limbs with separate exponents of two and
 * ten. Values are built from extended bits, digit strings or 64-bit integers. Comparing,
 * subtracting and adding first bring both operands to the smaller of each exponent, which only
 * ever multiplies, so nothing is rounded; the limb helpers then work on plain magnitudes. NextUp
 * stands apart and steps the bits of an extended value directly.
 */
#include "exact_number.h"

#include <algorithm>

namespace console_test {
namespace {

using Whole = std::vector<uint32_t>;

// Zero becomes the empty vector, and limb counts can then be compared as sizes.
void Trim(Whole& n) {
  while (!n.empty() && n.back() == 0) n.pop_back();
}

void MultiplySmall(Whole& n, uint32_t factor) {
  uint64_t carry = 0;
  for (uint32_t& limb : n) {
    // Cannot overflow: the largest limb times the largest factor plus the largest carry is (2^32 -
    // 1) × 2^32, below 2^64.
    const uint64_t product = static_cast<uint64_t>(limb) * factor + carry;
    limb = static_cast<uint32_t>(product);
    carry = product >> 32;
  }
  if (carry != 0) n.push_back(static_cast<uint32_t>(carry));
}

// Takes a count that is not negative. A shift by 35 moves the bits up by 3 and then puts one zero
// limb at the low end.
void ShiftLeft(Whole& n, int32_t bits) {
  if (n.empty() || bits == 0) return;
  const size_t limbs = static_cast<size_t>(bits / 32);
  const int32_t rest = bits % 32;
  // Whole limbs skip this step, since a 32-bit shift by 32 - 0 would be undefined.
  if (rest != 0) {
    uint32_t carry = 0;
    for (uint32_t& limb : n) {
      const uint32_t next = limb >> (32 - rest);
      limb = limb << rest | carry;
      carry = next;
    }
    if (carry != 0) n.push_back(carry);
  }
  n.insert(n.begin(), limbs, 0u);
}

void MultiplyByTen(Whole& n, int32_t times) {
  // 10^9 is the largest power of ten that fits a limb, so 20 tens take two of these steps and two
  // single ones.
  for (; times >= 9; times -= 9) MultiplySmall(n, 1000000000u);
  for (; times > 0; --times) MultiplySmall(n, 10);
}

int CompareWhole(Whole a, Whole b) {
  // High zero limbs must go first, because the longer number is then the larger one.
  Trim(a);
  Trim(b);
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

// a - b for a >= b.
Whole SubtractWhole(Whole a, const Whole& b) {
  int64_t borrow = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    int64_t difference = static_cast<int64_t>(a[i]) - borrow - (i < b.size() ? static_cast<int64_t>(b[i]) : 0);
    borrow = difference < 0 ? 1 : 0;
    // Adds 2^32 back when the limb went below zero: 0 - 1 leaves 0xFFFFFFFF here and a borrow of 1
    // for the next limb.
    a[i] = static_cast<uint32_t>(difference + (borrow << 32));
  }
  Trim(a);
  return a;
}

Whole AddWhole(Whole a, const Whole& b) {
  if (a.size() < b.size()) a.resize(b.size(), 0);
  uint64_t carry = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const uint64_t sum = static_cast<uint64_t>(a[i]) + (i < b.size() ? b[i] : 0) + carry;
    a[i] = static_cast<uint32_t>(sum);
    carry = sum >> 32;
  }
  if (carry != 0) a.push_back(static_cast<uint32_t>(carry));
  return a;
}

// The magnitudes of a and b over one power of two and one power of ten.
void Align(const Exact& a, const Exact& b, Whole& first, Whole& second) {
  // The smaller exponents keep both shifts from being negative. With twos of -3 and 2, the first
  // magnitude stays and the second moves left by 5.
  const int32_t twos = std::min(a.twos, b.twos);
  const int32_t tens = std::min(a.tens, b.tens);
  first = a.magnitude;
  second = b.magnitude;
  ShiftLeft(first, a.twos - twos);
  MultiplyByTen(first, a.tens - tens);
  ShiftLeft(second, b.twos - twos);
  MultiplyByTen(second, b.tens - tens);
}

bool IsZero(const Exact& a) {
  return std::all_of(a.magnitude.begin(), a.magnitude.end(), [](uint32_t limb) { return limb == 0; });
}

}  // namespace

Exact ExactOf(const console::ExtendedBits& bits) {
  Exact exact;
  exact.magnitude = {static_cast<uint32_t>(bits.significand), static_cast<uint32_t>(bits.significand >> 32)};
  Trim(exact.magnitude);
  // A denormal counts as the smallest normal exponent.
  const int32_t biased = bits.BiasedExponent() == 0 ? 1 : bits.BiasedExponent();
  // The significand is read as a whole number, so its 63 fraction bits go into the exponent: 1.0
  // is 2^63 with twos = -63.
  exact.twos = biased - console::kExtendedBias - 63;
  exact.negative = bits.Negative();
  return exact;
}

// Goes from the highest digit down, multiplying by ten and adding; the characters must be '0' to
// '9'. An empty string gives zero.
Exact ExactOfDigits(const std::string& digits, int32_t tens, bool negative) {
  Exact exact;
  for (char digit : digits) {
    MultiplySmall(exact.magnitude, 10);
    if (exact.magnitude.empty()) exact.magnitude.push_back(0);
    exact.magnitude = AddWhole(exact.magnitude, {static_cast<uint32_t>(digit - '0')});
  }
  Trim(exact.magnitude);
  exact.tens = tens;
  exact.negative = negative;
  return exact;
}

Exact ExactOfWhole(uint64_t whole, int32_t twos, int32_t tens) {
  Exact exact;
  exact.magnitude = {static_cast<uint32_t>(whole), static_cast<uint32_t>(whole >> 32)};
  Trim(exact.magnitude);
  exact.twos = twos;
  exact.tens = tens;
  return exact;
}

int Compare(const Exact& a, const Exact& b) {
  const bool aZero = IsZero(a);
  const bool bZero = IsZero(b);
  // A zero's sign is dropped, so -0 and +0 compare equal.
  const bool aNegative = a.negative && !aZero;
  const bool bNegative = b.negative && !bZero;
  if (aNegative != bNegative) return aNegative ? -1 : 1;
  Whole first, second;
  Align(a, b, first, second);
  const int order = CompareWhole(first, second);
  // Among negative values the larger magnitude is the smaller number.
  return aNegative ? -order : order;
}

Exact Distance(const Exact& a, const Exact& b) {
  Whole first, second;
  Align(a, b, first, second);
  Exact distance;
  distance.twos = std::min(a.twos, b.twos);
  distance.tens = std::min(a.tens, b.tens);
  // With equal signs, or a zero on either side, the distance is the difference of the magnitudes;
  // otherwise it is their sum, as 3 and -2 are 5 apart.
  const bool sameSign = a.negative == b.negative || IsZero(a) || IsZero(b);
  if (!sameSign) {
    distance.magnitude = AddWhole(first, second);
  } else if (CompareWhole(first, second) >= 0) {
    distance.magnitude = SubtractWhole(first, second);
  } else {
    distance.magnitude = SubtractWhole(second, first);
  }
  return distance;
}

// Adds magnitudes without looking at the signs, so the operands must not be negative.
Exact Sum(const Exact& a, const Exact& b) {
  Whole first, second;
  Align(a, b, first, second);
  Exact sum;
  sum.twos = std::min(a.twos, b.twos);
  sum.tens = std::min(a.tens, b.tens);
  sum.magnitude = AddWhole(first, second);
  return sum;
}

Exact Scaled(Exact a, int32_t twos, int32_t tens) {
  a.twos += twos;
  a.tens += tens;
  return a;
}

console::ExtendedBits NextUp(const console::ExtendedBits& bits) {
  const uint16_t sign = bits.signAndExponent & console::kSignBit;
  const uint16_t exponent = bits.signAndExponent & console::kExponentField;
  if (bits.significand == 0 && exponent == 0) return {1, 0};  // +0 and -0 alike
  if (sign != 0) {
    // Toward zero: one unit less in magnitude.
    if (exponent != 0 && bits.significand == 0x8000000000000000u) {
      // Below a power of two the exponent drops and the significand becomes all ones. From
      // exponent 1 the step leads to the largest subnormal, whose top bit is clear because
      // exponents 0 and 1 share one scale.
      return {exponent == 1 ? 0x7FFFFFFFFFFFFFFFu : 0xFFFFFFFFFFFFFFFFu,
              static_cast<uint16_t>(sign | (exponent - 1))};
    }
    return {bits.significand - 1, bits.signAndExponent};
  }
  // The significand would wrap to zero, so the carry goes to the exponent: the value just below 2,
  // exponent 0x3FFF, becomes 0x4000 with only the top bit set.
  if (bits.significand == 0xFFFFFFFFFFFFFFFFu) return {0x8000000000000000u, static_cast<uint16_t>(exponent + 1)};
  if (exponent == 0 && bits.significand == 0x7FFFFFFFFFFFFFFFu) return {0x8000000000000000u, 1};
  return {bits.significand + 1, bits.signAndExponent};
}

}  // namespace console_test
