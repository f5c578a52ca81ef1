// A text put together from pieces, texts and numbers, in a fixed space that
// the caller owns. The messages of failures and the lines of the report are
// composed so, each in its own layer above this one: no memory is asked
// for, so a failure can be made and reported when there is none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "number_text.h"

namespace console {

// Pieces that no longer fit are cut at the end of the space, which always
// keeps a final '\0': a space of 256 holds 255 characters.
template <size_t kSize>
class ComposedText {
 public:
  explicit ComposedText(char (&text)[kSize]) : text_(text) { text_[0] = '\0'; }

  ComposedText& operator<<(std::string_view piece) {
    const size_t room = kSize - 1 - length_;
    const size_t taken = piece.size() < room ? piece.size() : room;
    std::memcpy(text_ + length_, piece.data(), taken);
    length_ += taken;
    text_[length_] = '\0';
    return *this;
  }
  // A number in decimal, as IntegerText writes it.
  ComposedText& operator<<(int32_t number) { return *this << IntegerText(number).Chars(); }

  size_t Length() const { return length_; }
  std::string_view View() const { return {text_, length_}; }

 private:
  char (&text_)[kSize];
  size_t length_ = 0;
};

}  // namespace console
