// A text of single-byte characters of any length, held by the run time's
// memory manager. The programs use it for the answer lines they read.
#pragma once

#include <cstddef>
#include <string_view>

namespace console {

class Text {
 public:
  Text() = default;
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  Text(Text&& other) noexcept;
  Text& operator=(Text&& other) noexcept;
  ~Text();

  size_t Length() const { return length_; }
  bool Empty() const { return length_ == 0; }
  // The first character; the text must not be empty.
  char First() const { return data_[0]; }
  std::string_view View() const { return {data_, length_}; }

  // Adds characters at the end, growing the block as needed.
  void Append(const char* characters, size_t count);

 private:
  char* data_ = nullptr;
  size_t length_ = 0;
  size_t capacity_ = 0;
};

}  // namespace console
