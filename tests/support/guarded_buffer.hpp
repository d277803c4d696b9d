// A buffer with guard bytes after it, to catch a write past its end.

#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <vector>

namespace cifre::test_support {

// A buffer of exactly `size` bytes, with guard bytes after it that no write may touch.
class GuardedBuffer {
 public:
  explicit GuardedBuffer(std::size_t size) : bytes_(size + guard_size, guard), size_(size) {}
  [[nodiscard]] std::span<char> span() { return {bytes_.data(), size_}; }
  [[nodiscard]] bool guard_intact() const {
    return std::all_of(bytes_.begin() + static_cast<std::ptrdiff_t>(size_), bytes_.end(),
                       [](char byte) { return byte == guard; });
  }

 private:
  static constexpr std::size_t guard_size = 16;
  static constexpr char guard = '#';
  std::vector<char> bytes_;
  std::size_t size_;
};

}  // namespace cifre::test_support
