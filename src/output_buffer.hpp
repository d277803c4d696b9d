#pragma once

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string_view>

#include "byte_streams.hpp"
#include "value_code.hpp"

namespace cifre {

// Collects output and hands it to the sink in large blocks. After the first failed write it
// drops everything, so callers check error() at the points where a failure changes their course.
class OutputBuffer {
 public:
  static constexpr std::size_t max_integer_width = std::numeric_limits<std::int32_t>::digits10 + 2;
  // Integers are written where three characters for each byte of a value, and one more, fit.
  static constexpr std::size_t room_for_integers = 3 * value_code::max_size + 1;
  static constexpr std::size_t smallest_buffer = room_for_integers;

  // Collects output in `buffer`, of smallest_buffer bytes at least.
  OutputBuffer(OutputSink& sink, std::span<char> buffer) : sink_(sink), buffer_(buffer) {
    assert(buffer.size() >= smallest_buffer);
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

  // Writes each value that `encoded` holds (see value_code.hpp) in decimal, one straight
  // after another.
  void write_encoded_integers(std::span<const unsigned char> encoded);

  // Writes `count` copies of `text`, which must fit in the buffer, non-empty. The buffer is filled
  // with copies and then handed to the sink as often as needed, so however long the run, it
  // costs at most one buffer's worth of copying; and the copies stay for the next run of the same
  // text, until other output is written over them. The same text is told by its address: it must
  // stay where it is, unchanged, as long as the buffer (static storage, as the prompts are).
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
  // The buffer's first copies_end_ bytes are copies of copied_text_, as write_repeated left them.
  std::string_view copied_text_;
  std::size_t copies_end_ = 0;
  ErrorCode error_ = 0;
};

}  // namespace cifre
