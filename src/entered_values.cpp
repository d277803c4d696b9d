#include "entered_values.hpp"

#include <algorithm>
#include <cassert>
#include <cstdlib>

#include "memory_pages.hpp"

namespace cifre {

EnteredValues::EnteredValues(std::size_t block_size) : block_size_(block_size) {
  assert(block_size >= smallest_block_size);
}

EnteredValues::~EnteredValues() {
  while (first_ != nullptr) {
    Block* const next = first_->next;
    std::free(first_);
    first_ = next;
  }
}

bool EnteredValues::start_block(std::size_t room) {
  // Where a whole block cannot be had, smaller ones use up what memory is left, down to a page.
  constexpr std::size_t one_page_of_room = memory_page - malloc_bookkeeping - sizeof(Block);
  void* memory = std::malloc(sizeof(Block) + room);
  while (memory == nullptr && room > one_page_of_room) {
    room = std::max(room / 2, one_page_of_room);
    memory = std::malloc(sizeof(Block) + room);
  }
  if (memory == nullptr) return false;
  auto* const block = static_cast<Block*>(memory);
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
  return true;
}

}  // namespace cifre
