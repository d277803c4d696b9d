// The output buffer: sending blocks, making room, and runs of one repeated text.

#include "output_buffer.hpp"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace cifre {

void OutputBuffer::send(std::size_t bytes) {
  if (bytes != 0 && error_ == 0) error_ = sink_.write({buffer_.data() + begin_, bytes});
  sent_ += bytes;
  begin_ += bytes;
  // An empty buffer starts again where its end falls on a boundary, so that a full one sends
  // whole blocks whatever the last flush left: where a block ends on one, at its start.
  if (begin_ == end_) begin_ = end_ = static_cast<std::size_t>(sent_ % boundary_);
}

void OutputBuffer::make_room(std::size_t least) {
  send(up_to_boundary());
  if (buffer_.size() - (end_ - begin_) < least) send(end_ - begin_);
  const std::size_t rest = end_ - begin_;  // short of the next boundary
  std::size_t start = static_cast<std::size_t>(sent_ % boundary_);
  if (buffer_.size() - start - rest < least) start = 0;
  if (begin_ != start) {
    keep_copies_below(start);
    std::memmove(buffer_.data() + start, buffer_.data() + begin_, rest);
    begin_ = start;
    end_ = start + rest;
  }
}

void OutputBuffer::fill_with_copies(std::string_view text, std::size_t phase, std::size_t from,
                                    std::size_t to) {
  char* const bytes = buffer_.data();
  const std::size_t head = std::min(text.size() - phase, to - from);
  std::memcpy(bytes + from, text.data() + phase, head);
  std::size_t filled = from + head;
  if (filled == to) return;
  // One whole copy, then the copies made so far copied again, doubling them, so that filling
  // the buffer takes a few large copies rather than thousands of small ones.
  const std::size_t copies_start = filled;
  const std::size_t first = std::min(text.size(), to - filled);
  std::memcpy(bytes + filled, text.data(), first);
  filled += first;
  while (filled != to) {
    const std::size_t doubled = std::min(filled - copies_start, to - filled);
    std::memcpy(bytes + filled, bytes + copies_start, doubled);
    filled += doubled;
  }
}

void OutputBuffer::write_repeated(std::string_view text, std::size_t count) {
  assert(!text.empty() && text.size() <= buffer_.size());
  std::size_t left = count * text.size();  // bytes of the run not written yet
  if (left == 0) return;
  // Where bytes wait, a run that fits joins them; a longer one first takes them to the next
  // boundary, so that what follows comes from the copies at the buffer's start.
  std::size_t phase = 0;  // where in the text the next byte of the run is
  const auto to_next_boundary = [&] {
    return static_cast<std::size_t>((boundary_ - (sent_ + (end_ - begin_)) % boundary_) %
                                    boundary_);
  };
  if (begin_ != end_) {
    const std::size_t needed = std::min(left, to_next_boundary());
    if (buffer_.size() - end_ < needed) make_room(needed);
  }
  if (begin_ != end_) {
    const std::size_t joined = left <= buffer_.size() - end_ ? left : to_next_boundary();
    keep_copies_below(end_);
    fill_with_copies(text, 0, end_, end_ + joined);
    end_ += joined;
    left -= joined;
    if (left == 0) return;
    phase = joined % text.size();
    flush();
  }
  // The copies fill the whole buffer, the last one cut short where it ends.
  if (copy_size_ != text.size() || copies_end_ != buffer_.size() ||
      std::memcmp(buffer_.data(), text.data(), text.size()) != 0) {
    fill_with_copies(text, 0, 0, buffer_.size());
    copy_size_ = text.size();
    copies_end_ = buffer_.size();
  }
  // Blocks of copies, each ending on the last boundary that the copies reach; the run's last
  // bytes wait in the buffer, among the copies.
  for (;;) {
    begin_ = phase;
    const ByteCount reach = sent_ + (buffer_.size() - phase);
    const ByteCount boundary = reach / boundary_ * boundary_;
    const std::size_t block =
        boundary > sent_ ? static_cast<std::size_t>(boundary - sent_) : buffer_.size() - phase;
    if (left <= block) {
      end_ = phase + left;
      return;
    }
    end_ = phase + block;
    send(block);
    left -= block;
    phase = (phase + block) % text.size();
  }
}

}  // namespace cifre
