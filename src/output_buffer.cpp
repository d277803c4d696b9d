#include "output_buffer.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>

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
  // The copies made so far are copied again, doubling them, so that filling the buffer takes a
  // few large copies rather than thousands of small ones.
  const std::size_t copies = std::min(count, copies_per_block);
  // The copies left are of this text where the first of them is: one look at its bytes.
  if (copy_size_ != text.size() || copies_end_ < text.size() ||
      std::memcmp(buffer_.data(), text.data(), text.size()) != 0) {
    copy_size_ = text.size();
    copies_end_ = 0;
  }
  std::size_t made = copies_end_ / text.size();
  if (made == 0) {
    std::memcpy(buffer_.data(), text.data(), text.size());
    made = 1;
  }
  for (; made < copies; made *= 2) {
    std::memcpy(buffer_.data() + made * text.size(), buffer_.data(),
                std::min(made, copies - made) * text.size());
  }
  copies_end_ = std::max(copies_end_, copies * text.size());
  for (; count > copies_per_block; count -= copies_per_block) {
    write_through({buffer_.data(), copies_per_block * text.size()});
  }
  used_ = count * text.size();
}

void OutputBuffer::write_through(std::string_view text) {
  if (error_ == 0) error_ = sink_.write(text);
}

}  // namespace cifre
