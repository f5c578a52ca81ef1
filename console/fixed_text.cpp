// FixedText and RealText: an extended value as fixed-point text or in the
// scientific form.
#include <cstdint>

#include "console/decimal_digits.h"
#include "console/number_text.h"

namespace console {
namespace {

constexpr int32_t kMostDecimals = 216;
// The largest decimal exponent written in full; from 2^120 on the fixed form
// would need more than 37 digits before the point.
constexpr int32_t kLargestFixedExponent = 35;

// Blanks that bring a text of `length` characters to `width`. Written so
// that no width, however negative, can overflow the subtraction.
int32_t PaddingFor(int32_t width, int32_t length) {
  return width > length ? width - length : 0;
}

// The helpers fill the caller's text, so that FixedText builds every form
// in the one object it returns and no text of 256 characters is copied.
void WriteSpecial(const ExtendedFields& fields, int32_t width, NumberText& text) {
  const bool infinity = fields.BiasedExponent() == 0x7fff &&
                        fields.significand == 0x8000000000000000u;
  const char* word = !infinity ? "Nan" : fields.Negative() ? "-Inf" : "+Inf";
  while (word[text.length] != '\0') {
    text.chars[text.length] = word[text.length];
    ++text.length;
  }
  text.padding = PaddingFor(width, text.length);
}

// The scientific form of width w: s = w - 8 significant digits, at least 2
// and at most 18, then "E", the exponent's sign and four exponent digits.
void WriteScientific(bool negative, const DecimalScale& scale, int32_t width, NumberText& text) {
  const int32_t significant = width < 10 ? 2 : width > 26 ? 18 : width - 8;
  DigitString digits(scale.scaled);
  // When v × 10^17 already reached a lead digit, that digit is one of the s
  // written, so one digit fewer is rounded after the point.
  digits.RoundAt(digits.Digit(0) == 1 ? significant - 1 : significant);
  const int32_t first = digits.Digit(0) == 1 ? 0 : 1;
  const int32_t exponent = scale.exponent + (first == 0 ? 1 : 0);

  char* out = text.chars;
  *out++ = negative ? '-' : ' ';
  out = digits.WriteDigits(out, first, first);
  *out++ = '.';
  out = digits.WriteDigits(out, first + 1, first + significant - 1);
  *out++ = 'E';
  *out++ = exponent < 0 ? '-' : '+';
  int32_t magnitude = exponent < 0 ? -exponent : exponent;  // at most 4951
  for (int32_t place = 3; place >= 0; --place) {
    out[place] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
  out += 4;
  text.length = static_cast<int32_t>(out - text.chars);
  text.padding = PaddingFor(width, text.length);
}

}  // namespace

NumberText FixedText(long double x, int32_t width, int32_t decimals) {
  // Infinities and NaNs are recognised from the bits before any arithmetic:
  // under the run time's control word an invalid operation on them faults.
  NumberText text;
  const ExtendedFields fields = FieldsOf(x);
  if (fields.NotFinite()) {
    WriteSpecial(fields, width, text);
    return text;
  }
  const bool negative = fields.Negative();  // also for -0, which writes "-0.00"

  if (decimals < 0) {
    WriteScientific(negative, ScaleToDecimal(__builtin_fabsl(x)), width, text);
    return text;
  }
  // x arrives in memory; loaded from there, it reaches the unit at once,
  // where a value put together again from the fields' registers would wait
  // for two stores to meet in one load.
  long double loaded;
  asm("fldt %1" : "=t"(loaded) : "m"(x));
  const long double magnitude = __builtin_fabsl(loaded);
  if (decimals > kMostDecimals) decimals = kMostDecimals;

  // Below 10 the value is used as it is, so that D1 is its units digit and
  // only 17 decimals carry information; from 10 on it is scaled.
  DecimalScale scale{0, magnitude};
  if (fields.AtLeastTen()) {
    scale = ScaleToDecimal(magnitude);
    if (scale.exponent > kLargestFixedExponent) {
      WriteScientific(negative, scale, width, text);
      return text;
    }
  }

  // D(units) is the units digit of x, and D0 stands one place above it.
  const int32_t units = scale.exponent + 1;
  DigitString digits(scale.scaled);
  digits.RoundAt(units + decimals);

  char* out = text.chars;
  if (negative) *out++ = '-';
  out = digits.WriteDigits(out, digits.Digit(0) == 1 ? 0 : 1, units);
  if (decimals > 0) {
    *out++ = '.';
    out = digits.WriteDigits(out, units + 1, units + decimals);
  }
  text.length = static_cast<int32_t>(out - text.chars);
  text.padding = PaddingFor(width, text.length);
  return text;
}

}  // namespace console
