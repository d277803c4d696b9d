#pragma once

#include <cstddef>
#include <cstdint>

#include "output_buffer.hpp"

namespace cifre {

// The values entered so far, in entry order, kept compactly in blocks taken from malloc, so that
// running out of memory is a null pointer to handle rather than an exception.
//
// Each value is stored as its zigzag form (0, -1, 1, -2, 2, ... become 0, 1, 2, 3, 4, ...) in
// little-endian base 128: seven bits to a byte, the top bit set on every byte but the last. A
// value from -64 to 63, every digit among them, takes one byte; the widest take five. A value
// never straddles two blocks.
class EnteredValues {
 public:
  // Large blocks keep the cost of taking them, and their bookkeeping, negligible per entry.
  static constexpr std::size_t default_block_size = std::size_t{1} << 21;
  static constexpr std::size_t max_encoded_size = 5;

  // `block_size` counts the bytes for values in each block: at least max_encoded_size.
  explicit EnteredValues(std::size_t block_size = default_block_size) : block_size_(block_size) {}
  EnteredValues(const EnteredValues&) = delete;
  EnteredValues& operator=(const EnteredValues&) = delete;
  ~EnteredValues();

  // Kept in the header: it runs once for every entry. False, with nothing stored, when no memory
  // is left for the value.
  bool append(std::int32_t value) {
    if (static_cast<std::size_t>(block_end_ - cursor_) < max_encoded_size && !start_block()) {
      return false;
    }
    const auto bits = static_cast<std::uint32_t>(value);
    std::uint32_t zigzag = (bits << 1U) ^ (0U - (bits >> 31U));
    unsigned char* cursor = cursor_;
    for (; zigzag >= continuation; zigzag >>= 7U) {
      *cursor++ = static_cast<unsigned char>(zigzag | continuation);
    }
    *cursor++ = static_cast<unsigned char>(zigzag);
    cursor_ = cursor;
    ++size_;
    return true;
  }

  [[nodiscard]] std::size_t size() const { return size_; }

  // Writes every value in decimal, one straight after another, in entry order.
  void write_to(OutputBuffer& output) const;

 private:
  static constexpr std::uint32_t continuation = 0x80;
  // The least that a block is cut down to when memory runs short.
  static constexpr std::size_t smallest_block_size = std::size_t{4} << 10;

  struct Block {
    Block* next;
    unsigned char* end;  // of the values stored, once the block is full
  };

  bool start_block();

  std::size_t block_size_;
  Block* first_ = nullptr;
  Block* last_ = nullptr;
  unsigned char* cursor_ = nullptr;  // where the next value goes, in the last block
  unsigned char* block_end_ = nullptr;
  std::size_t size_ = 0;
};

}  // namespace cifre
