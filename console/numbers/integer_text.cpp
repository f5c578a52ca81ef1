// IntegerText: a 32-bit integer in decimal.
#include <cstdint>

#include "number_text.h"

namespace console {

NumberText IntegerText(int32_t n) {
  // The magnitude is taken modulo 2^32, so that -2147483648, which has no
  // positive counterpart, still gives 2147483648.
  uint32_t magnitude = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  char reversed[10];
  int32_t count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);

  NumberText text;
  if (n < 0) text.chars[text.length++] = '-';
  while (count > 0) text.chars[text.length++] = reversed[--count];
  return text;
}

}  // namespace console
