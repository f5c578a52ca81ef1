// FixedText and RealText: an extended value as fixed-point text or in the
// scientific form.
#include <cstdint>

#include "decimal_scale.h"
#include "digit_string.h"
#include "floating_point_unit.h"
#include "number_text.h"

namespace console {
namespace {

constexpr int32_t kMostDecimals = 216;
// The largest decimal exponent written in full; from 2^120 on the fixed form
// would need more than 37 digits before the point.
constexpr int32_t kLargestFixedExponent = 35;

// Blanks that bring a text of `length` characters to `width`. Written so
// that no width, however negative, can overflow the subtraction.
int32_t PaddingFor(int32_t width, int32_t length) { return width > length ? width - length : 0; }

void Append(NumberText& text, char character) { text.chars[text.length++] = character; }

void AppendDigits(NumberText& text, const DigitString& digits, int32_t from, int32_t to) {
  text.length = static_cast<int32_t>(digits.WriteDigits(text.chars + text.length, from, to) - text.chars);
}

// Infinities, NaNs, and the encodings that the unit refuses as operands (a
// non-zero exponent without the integer bit): nothing that arithmetic may
// touch, so they are told from the bits.
bool IsNumber(const ExtendedBits& bits) {
  return bits.BiasedExponent() != kExtendedMaxExponent && (bits.BiasedExponent() == 0 || bits.IntegerBit());
}

// "+Inf", "-Inf", or "Nan" for everything else that is no number.
void WriteSpecial(const ExtendedBits& bits, int32_t width, NumberText& text) {
  const char* special = !bits.IsInfinity() ? "Nan" : bits.Negative() ? "-Inf" : "+Inf";
  for (const char* c = special; *c != '\0'; ++c) Append(text, *c);
  text.padding = PaddingFor(width, text.length);
}

// The scientific form of width w: s = w - 8 significant digits, at least 2
// and at most 18, then "E", the exponent's sign and four exponent digits.
void WriteScientific(bool negative, const DecimalScale& scale, int32_t width, NumberText& text) {
  const int32_t significant = width < 10 ? 2 : width > 26 ? 18 : width - 8;
  DigitString digits(scale.scaled, significant + 1);
  // When v × 10^17 reached a lead digit, that digit is one of the s
  // written, so the string is rounded one digit earlier.
  digits.RoundAt(digits.Digit(0) == 1 ? significant - 1 : significant);
  const int32_t first = digits.Digit(0) == 1 ? 0 : 1;
  const int32_t exponent = scale.exponent + (first == 0 ? 1 : 0);

  Append(text, negative ? '-' : ' ');
  AppendDigits(text, digits, first, first);
  Append(text, '.');
  AppendDigits(text, digits, first + 1, first + significant - 1);
  Append(text, 'E');
  Append(text, exponent < 0 ? '-' : '+');
  int32_t magnitude = exponent < 0 ? -exponent : exponent;  // at most 4951
  char exponentDigits[4];
  for (int32_t place = 3; place >= 0; --place) {
    exponentDigits[place] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  for (char digit : exponentDigits) Append(text, digit);
  text.padding = PaddingFor(width, text.length);
}

}  // namespace

NumberText FixedText(Extended x, int32_t width, int32_t decimals) {
  NumberText text;
  const ExtendedBits bits = x.Bits();
  if (!IsNumber(bits)) {
    WriteSpecial(bits, width, text);
    return text;
  }
  const bool negative = bits.Negative();  // also for -0, which writes "-0.00"
  const Extended magnitude = Abs(x);
  if (decimals < 0) {
    WriteScientific(negative, ScaleToDecimal(magnitude), width, text);
    return text;
  }
  if (decimals > kMostDecimals) decimals = kMostDecimals;

  // Below 10 the value is used as it is, so that D1 is its units digit and
  // only 17 decimals carry information; from 10 on it is scaled.
  DecimalScale scale{0, magnitude};
  if (magnitude >= Extended(10)) {
    scale = ScaleToDecimal(magnitude);
    if (scale.exponent > kLargestFixedExponent) {
      WriteScientific(negative, scale, width, text);
      return text;
    }
  }

  // D(units) is the units digit of x, and D0 stands one place above it.
  const int32_t units = scale.exponent + 1;
  DigitString digits(scale.scaled, units + decimals + 1);
  digits.RoundAt(units + decimals);

  if (negative) Append(text, '-');
  AppendDigits(text, digits, digits.Digit(0) == 1 ? 0 : 1, units);
  if (decimals > 0) {
    Append(text, '.');
    AppendDigits(text, digits, units + 1, units + decimals);
  }
  text.padding = PaddingFor(width, text.length);
  return text;
}

NumberText RealText(Extended x) { return FixedText(x, 23, -1); }

}  // namespace console
