// The entered-value list: the values in entry order, kept compactly in blocks of memory.

#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "memory_pages.hpp"
#include "value_code.hpp"

namespace cifre {

// The values entered so far, in entry order, kept compactly (see value_code.hpp) in blocks
// taken from `memory`. A value never straddles two blocks. When memory runs short, a block takes
// the whole pages that are left (see take_largest), so that what memory is left is used.
class EnteredValues {
 public:
  // `block_size` counts the bytes for values in each block: at least one value's worth.
  EnteredValues(std::size_t block_size, Memory& memory);
  EnteredValues(const EnteredValues&) = delete;
  EnteredValues& operator=(const EnteredValues&) = delete;
  ~EnteredValues();

  static constexpr std::size_t smallest_block_size = value_code::max_size;

  // Starts with a first block in `memory`, which the caller keeps (in static storage, say) and
  // which needs room for a block's bookkeeping and a value; its room for values is at most the
  // block size. The first values then need no memory from the system.
  void start_in(std::span<unsigned char> memory);

  // Kept in the header: it runs once for every entry. False, with nothing stored, when no memory
  // is left for the value.
  bool append(std::int32_t value) {
    if (static_cast<std::size_t>(block_end_ - cursor_) < value_code::max_size &&
        !start_block(block_size_)) {
      return false;
    }
    cursor_ = value_code::encode(value, cursor_);
    ++size_;
    return true;
  }

  [[nodiscard]] std::size_t size() const { return size_; }

  // The free room of the last block, for appending a run of values at once: encoded values go
  // from `cursor` on, each with max_size bytes of room before `end`, and appended() records them.
  // A new block is started first where the last one has too little room; where memory for it
  // is short, the room is too small for a value.
  struct Room {
    unsigned char* cursor;
    const unsigned char* end;
  };
  Room room() {
    if (static_cast<std::size_t>(block_end_ - cursor_) < value_code::max_size) {
      (void)start_block(block_size_);
    }
    return {cursor_, block_end_};
  }
  void appended(unsigned char* cursor, std::size_t values) {
    cursor_ = cursor;
    size_ += values;
  }

  // Calls `visit` with the encoded values of each block in turn (see value_code.hpp), as a
  // span of bytes, so that all of them are visited in entry order.
  template <typename Visit>
  void visit_blocks(Visit visit) const {
    for (const Block* block = first_; block != nullptr; block = block->next) {
      const unsigned char* const end = block == last_ ? cursor_ : block->end;
      visit(std::span<const unsigned char>(values_of(block), end));
    }
  }

 private:
  struct Block {
    Block* next;
    unsigned char* end;  // of the values stored, once the block is full
  };

  static const unsigned char* values_of(const Block* block) {
    return reinterpret_cast<const unsigned char*>(block + 1);
  }
  // Starts a block of `room` bytes for values, or smaller where memory is short.
  bool start_block(std::size_t room);
  // Makes `block`, with `room` bytes for values after it, the last.
  void append_block(Block* block, std::size_t room);

  std::size_t block_size_;
  Memory& memory_;
  Block* first_ = nullptr;
  Block* last_ = nullptr;
  unsigned char* cursor_ = nullptr;  // where the next value goes, in the last block
  unsigned char* block_end_ = nullptr;
  std::size_t size_ = 0;
  bool first_is_the_callers_ = false;
};

}  // namespace cifre
