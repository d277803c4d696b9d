// The entered-value list: its blocks, taken and released.

#include "entered_values.hpp"

#include <algorithm>
#include <cassert>
#include <cstdint>

namespace cifre {

// No object is larger than PTRDIFF_MAX bytes: a block with its bookkeeping stays within that.
EnteredValues::EnteredValues(std::size_t block_size, Memory& memory)
    : block_size_(std::min(block_size, static_cast<std::size_t>(PTRDIFF_MAX) - sizeof(Block))),
      memory_(memory) {
  assert(block_size >= smallest_block_size);
}

EnteredValues::~EnteredValues() {
  for (Block* block = first_; block != nullptr;) {
    Block* const next = block->next;
    if (block != first_ || !first_is_the_callers_) memory_.release(block);
    block = next;
  }
}

void EnteredValues::start_in(std::span<unsigned char> memory) {
  assert(first_ == nullptr && memory.size() >= sizeof(Block) + value_code::max_size &&
         reinterpret_cast<std::uintptr_t>(memory.data()) % alignof(Block) == 0);
  first_is_the_callers_ = true;
  append_block(reinterpret_cast<Block*>(memory.data()),
               std::min(memory.size() - sizeof(Block), block_size_));
}

bool EnteredValues::start_block(std::size_t room) {
  // Where a whole block cannot be had, a smaller one uses up what memory is left, down to a page.
  const Allocation taken = take_largest(memory_, sizeof(Block) + room);
  if (taken.memory == nullptr) return false;
  memory_.map_now(taken.memory, taken.size);
  append_block(static_cast<Block*>(taken.memory), taken.size - sizeof(Block));
  return true;
}

void EnteredValues::append_block(Block* block, std::size_t room) {
  block->next = nullptr;
  if (last_ != nullptr) {
    last_->end = cursor_;
    last_->next = block;
  } else {
    first_ = block;
  }
  last_ = block;
  cursor_ = reinterpret_cast<unsigned char*>(block + 1);
  block_end_ = cursor_ + room;
}

}  // namespace cifre
