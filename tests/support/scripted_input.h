// The standard input of the tests' fake systems: a script handed out as a
// system's read hands out a pipe's bytes, from where the last read stopped.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace console_test {

// Copies the next bytes of `script` from `position` into `buffer`, at most
// `most` of them (the read's size, or less where the fake system reads in
// shorter pieces), moves `position` past them and returns their count: 0
// at the end of the script.
inline size_t TakeScripted(std::string_view script, size_t& position, char* buffer, size_t most) {
  const size_t piece = std::min(most, script.size() - position);
  std::memcpy(buffer, script.data() + position, piece);
  position += piece;
  return piece;
}

}  // namespace console_test
