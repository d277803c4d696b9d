#include "output_buffer.hpp"

#include <algorithm>
#include <cassert>

namespace cifre {

bool OutputBuffer::flush() {
  if (used_ != 0) {
    write_through({buffer_.data(), used_});
    used_ = 0;
  }
  return error_ == 0;
}

void OutputBuffer::write_repeated(std::string_view text, std::size_t count) {
  assert(!text.empty() && text.size() <= buffer_.size());
  if (count == 0) return;
  flush();
  const std::size_t copies_per_block = buffer_.size() / text.size();
  for (std::size_t copy = 0; copy < std::min(count, copies_per_block); ++copy) {
    std::memcpy(buffer_.data() + copy * text.size(), text.data(), text.size());
  }
  for (; count > copies_per_block; count -= copies_per_block) {
    write_through({buffer_.data(), copies_per_block * text.size()});
  }
  used_ = count * text.size();
}

void OutputBuffer::write_through(std::string_view text) {
  if (error_ == 0) error_ = sink_.write(text);
}

}  // namespace cifre
