// The output buffer: bytes collected and handed to a sink in large blocks that end on boundaries.

#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <span>
#include <string_view>

#include "byte_streams.hpp"

namespace cifre {

// Collects output and hands it to the sink in large blocks, each ending on a boundary of all
// that has been sent, as a kernel writes a file fastest: a block that would not end there is
// cut at the boundary before it, and the bytes after it wait for the next. Only flush() sends a
// block that ends elsewhere, and the block after it comes back to a boundary. After the first
// failed write it drops everything, so callers check error() at the points where a failure
// changes their course.
class OutputBuffer {
 public:
  // The boundaries that blocks end on, in a buffer that holds two of them; a smaller buffer's
  // are the largest power of two that half of it holds (bench/README.md says why).
  static constexpr std::size_t largest_boundary = std::size_t{128} << 10;

  // Collects output in `buffer`, which is not empty.
  OutputBuffer(OutputSink& sink, std::span<char> buffer)
      : sink_(sink),
        buffer_(buffer),
        boundary_(std::min(largest_boundary,
                           std::bit_floor(std::max(buffer.size() / 2, std::size_t{1})))) {
    assert(!buffer.empty());
  }
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;
  ~OutputBuffer() = default;

  void write(std::string_view text) {
    while (text.size() > buffer_.size() - end_) {
      const std::size_t fitting = buffer_.size() - end_;
      append(text.substr(0, fitting));
      text.remove_prefix(fitting);
      make_room(1);
    }
    append(text);
  }

  // The free room at the buffer's end, where a writer puts text of its own and then says how
  // much with wrote(): at least `least` bytes, which the buffer's size must allow, made by
  // sending out what it holds where less is left.
  std::span<char> room(std::size_t least) {
    assert(least <= buffer_.size());
    if (buffer_.size() - end_ < least) make_room(least);
    keep_copies_below(end_);
    return buffer_.subspan(end_);
  }
  void wrote(std::size_t bytes) {
    assert(bytes <= buffer_.size() - end_);
    end_ += bytes;
  }

  // Writes `count` copies of `text`, which must fit in the buffer, non-empty. A long run is sent
  // from copies of the text that fill the buffer, however long it is, so that it costs at most
  // one buffer's worth of copying; and the copies stay for the next run of the same text, as its
  // bytes tell, until other output is written over them.
  void write_repeated(std::string_view text, std::size_t count);

  // Hands everything buffered to the sink, wherever it ends: up to the last boundary, then the
  // rest. Returns false once any write has failed.
  bool flush() {
    send(up_to_boundary());
    send(end_ - begin_);
    return error_ == 0;
  }

  // 0 while every write has succeeded, otherwise the errno-style code of the first failure.
  [[nodiscard]] ErrorCode error() const { return error_; }

 private:
  void append(std::string_view text) {
    keep_copies_below(end_);
    std::memcpy(buffer_.data() + end_, text.data(), text.size());
    end_ += text.size();
  }
  // Sends the first `bytes` of those waiting; the buffer starts again once none are left.
  void send(std::size_t bytes);
  // How many of the bytes waiting would end a block on a boundary, the most there are: 0 where
  // they do not reach one.
  [[nodiscard]] std::size_t up_to_boundary() const {
    const ByteCount boundary = (sent_ + (end_ - begin_)) / boundary_ * boundary_;
    return boundary > sent_ ? static_cast<std::size_t>(boundary - sent_) : 0;
  }
  // Makes room for `least` bytes at the buffer's end: sends what waits up to a boundary, or all
  // of it where the rest would leave too little, and moves the rest to where the buffer's end
  // falls on a boundary (the start, where that leaves too little).
  void make_room(std::size_t least);
  // Output is about to be written from `offset` on.
  void keep_copies_below(std::size_t offset) { copies_end_ = std::min(copies_end_, offset); }
  // Fills [from, to) with copies of `text`, the first starting `phase` bytes into the text.
  void fill_with_copies(std::string_view text, std::size_t phase, std::size_t from, std::size_t to);

  OutputSink& sink_;
  std::span<char> buffer_;
  std::size_t boundary_;
  // The bytes waiting to be sent are [begin_, end_).
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  // Every byte handed to the sink, which places the boundaries.
  ByteCount sent_ = 0;
  // The buffer's first copies_end_ bytes are copies of one text of copy_size_ bytes, as
  // write_repeated left them.
  std::size_t copy_size_ = 0;
  std::size_t copies_end_ = 0;
  ErrorCode error_ = 0;
};

}  // namespace cifre
