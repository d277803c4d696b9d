#include "entered_values.hpp"

#include <algorithm>
#include <cstdlib>

namespace cifre {
namespace {

// The values of one block, decoded as they are visited.
class DecodedValues {
 public:
  DecodedValues(const unsigned char* begin, const unsigned char* end) : begin_(begin), end_(end) {}

  class Iterator {
   public:
    explicit Iterator(const unsigned char* next) : next_(next) {}

    std::int32_t operator*() const {
      const unsigned char* byte = next_;
      std::uint32_t zigzag = 0;
      for (unsigned shift = 0;; shift += 7) {
        zigzag |= static_cast<std::uint32_t>(*byte & 0x7fU) << shift;
        if ((*byte++ & 0x80U) == 0) break;
      }
      return static_cast<std::int32_t>((zigzag >> 1U) ^ (0U - (zigzag & 1U)));
    }
    Iterator& operator++() {
      while ((*next_++ & 0x80U) != 0) {
      }
      return *this;
    }
    bool operator!=(const unsigned char* end) const { return next_ != end; }

   private:
    const unsigned char* next_;
  };

  [[nodiscard]] Iterator begin() const { return Iterator(begin_); }
  [[nodiscard]] const unsigned char* end() const { return end_; }

 private:
  const unsigned char* begin_;
  const unsigned char* end_;
};

}  // namespace

EnteredValues::~EnteredValues() {
  while (first_ != nullptr) {
    Block* const next = first_->next;
    std::free(first_);
    first_ = next;
  }
}

bool EnteredValues::start_block() {
  // Where a whole block cannot be had, smaller ones use up what memory is left.
  std::size_t room = block_size_;
  void* memory = std::malloc(sizeof(Block) + room);
  while (memory == nullptr && room > smallest_block_size) {
    room = std::max(room / 2, smallest_block_size);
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

void EnteredValues::write_to(OutputBuffer& output) const {
  for (const Block* block = first_; block != nullptr; block = block->next) {
    const auto* const begin = reinterpret_cast<const unsigned char*>(block + 1);
    output.write_integers(DecodedValues(begin, block == last_ ? cursor_ : block->end));
  }
}

}  // namespace cifre
