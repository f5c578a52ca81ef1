/*
 * Keeps the characters in one block with a single owning Text: moves hand the block over and leave
 * the source empty, so its destructor releases nothing.
 */
#include "text.h"

#include <cstring>
#include <utility>

#include "memory.h"

namespace console {

Text::Text(Text&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      length_(std::exchange(other.length_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

Text& Text::operator=(Text&& other) noexcept {
  if (this != &other) {
    FreeMemory(data_);
    data_ = std::exchange(other.data_, nullptr);
    length_ = std::exchange(other.length_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

Text::~Text() { FreeMemory(data_); }

void Text::Append(const char* characters, size_t count) {
  if (count == 0) return;
  // Holding 200 characters in 256, adding 400 doubles to 512, then 1024.
  if (length_ + count > capacity_) {
    // Doubling keeps a long line's appends linear in its length.
    size_t capacity = capacity_ == 0 ? 256 : capacity_;
    while (capacity < length_ + count) capacity *= 2;
    // If this throws, no member has changed and the old block still holds the text.
    data_ = static_cast<char*>(ResizeMemory(data_, capacity));
    capacity_ = capacity;
  }
  std::memcpy(data_ + length_, characters, count);
  length_ += count;
}

}  // namespace console
