#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>

#include "byte_streams.hpp"

namespace cifre {

// Collects output and hands it to the sink in large blocks. After the first failed write it
// drops everything, so callers check error() at the points where a failure changes their course.
class OutputBuffer {
 public:
  explicit OutputBuffer(OutputSink& sink) : sink_(sink) {}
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
    std::memcpy(buffer_.data() + used_, text.data(), text.size());
    used_ += text.size();
  }

  void write_integer(std::int32_t value) {
    if (buffer_.size() - used_ < max_integer_width) flush();
    char* const free_space = buffer_.data() + used_;
    used_ += static_cast<std::size_t>(
        std::to_chars(free_space, free_space + max_integer_width, value).ptr - free_space);
  }

  // Hands everything buffered to the sink. Returns false once any write has failed.
  bool flush();

  // 0 while every write has succeeded, otherwise the errno-style code of the first failure.
  [[nodiscard]] int error() const { return error_; }

 private:
  static constexpr std::size_t max_integer_width = std::numeric_limits<std::int32_t>::digits10 + 2;

  void write_through(std::string_view text);

  OutputSink& sink_;
  std::array<char, std::size_t{1} << 16> buffer_{};
  std::size_t used_ = 0;
  int error_ = 0;
};

}  // namespace cifre
