// The start of a number token, as ParseReal and ParseInteger both read it.
#pragma once

#include <cstddef>
#include <string_view>

namespace console {

// Where the number itself starts, after the leading blanks and at most one
// sign, and whether that sign was '-'.
struct TokenStart {
  size_t at;
  bool negative;
};

inline TokenStart SkipBlanksAndSign(std::string_view token) {
  size_t at = 0;
  const size_t end = token.size();
  while (at < end && token[at] == ' ') ++at;
  bool negative = false;
  if (at < end && (token[at] == '+' || token[at] == '-')) {
    negative = token[at] == '-';
    ++at;
  }
  return {at, negative};
}

}  // namespace console
