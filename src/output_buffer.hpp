#pragma once

#include <algorithm>
#include <cassert>
#include <cstring>
#include <span>
#include <string_view>

#include "byte_streams.hpp"

namespace cifre {

// Collects output and hands it to the sink in large blocks. After the first failed write it
// drops everything, so callers check error() at the points where a failure changes their course.
class OutputBuffer {
 public:
  // Collects output in `buffer`, which is not empty.
  OutputBuffer(OutputSink& sink, std::span<char> buffer) : sink_(sink), buffer_(buffer) {
    assert(!buffer.empty());
  }
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;
  ~OutputBuffer() = default;

  void write(std::string_view text) {
    if (text.size() > buffer_.size() - used_) {
      flush();
      if (text.size() > buffer_.size()) {
        write_through(text);
        return;
      }
    }
    keep_copies_below(used_);
    std::memcpy(buffer_.data() + used_, text.data(), text.size());
    used_ += text.size();
  }

  // The free room at the buffer's end, where a writer puts text of its own and then says how
  // much with wrote(): at least `least` bytes, which the buffer's size must allow, made by
  // sending out what it holds where less is left.
  std::span<char> room(std::size_t least) {
    assert(least <= buffer_.size());
    if (buffer_.size() - used_ < least) flush();
    keep_copies_below(used_);
    return buffer_.subspan(used_);
  }
  void wrote(std::size_t bytes) {
    assert(bytes <= buffer_.size() - used_);
    used_ += bytes;
  }

  // Writes `count` copies of `text`, which must fit in the buffer, non-empty. The buffer is filled
  // with copies and then handed to the sink as often as needed, so however long the run, it
  // costs at most one buffer's worth of copying; and the copies stay for the next run of the same
  // text, as its bytes tell, until other output is written over them.
  void write_repeated(std::string_view text, std::size_t count);

  // Hands everything buffered to the sink. Returns false once any write has failed.
  bool flush();

  // 0 while every write has succeeded, otherwise the errno-style code of the first failure.
  [[nodiscard]] ErrorCode error() const { return error_; }

 private:
  void write_through(std::string_view text);
  // Output is about to be written from `offset` on.
  void keep_copies_below(std::size_t offset) { copies_end_ = std::min(copies_end_, offset); }

  OutputSink& sink_;
  std::span<char> buffer_;
  std::size_t used_ = 0;
  // The buffer's first copies_end_ bytes are copies of one text of copy_size_ bytes, as
  // write_repeated left them.
  std::size_t copy_size_ = 0;
  std::size_t copies_end_ = 0;
  ErrorCode error_ = 0;
};

}  // namespace cifre
