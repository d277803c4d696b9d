// In-memory ends for the byte streams, for driving the reader and the dialogue in tests and in
// the fuzzer.

#pragma once

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <limits>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "byte_streams.hpp"

namespace cifre::test_support {

class RecordingOutput final : public OutputSink {
 public:
  RecordingOutput() = default;
  // An output that takes `room` bytes and then fails with `error`, as a full disk does.
  RecordingOutput(std::size_t room, ErrorCode error) : room_(room), error_(error) {}

  ErrorCode write(std::span<const char> bytes) override {
    ++writes;
    const std::size_t taken = std::min(bytes.size(), room_ - text.size());
    text.append(bytes.data(), taken);
    write_ends.push_back(text.size());
    return taken == bytes.size() ? 0 : error_;
  }

  std::string text;
  int writes = 0;
  std::vector<std::size_t> write_ends;  // where each write left the text

 private:
  std::size_t room_ = std::numeric_limits<std::size_t>::max();
  ErrorCode error_ = 0;
};

// A piece larger than any test's input: all of it at once, as from a redirected file.
inline constexpr std::size_t all_at_once = std::size_t{1} << 20;

// The sizes of the pieces in which tests hand the input over: one byte at a time puts a wait
// inside every entry, small pieces put the ends of reads everywhere, and all at once is a
// redirected file.
inline constexpr std::size_t piece_sizes[] = {1, 2, 3, 5, all_at_once};

// Hands out a fixed text in pieces of at most `piece_size` bytes, or a line at a time as a
// terminal does, then reports the end of the input or, with a non-zero `final_error`, a failure.
// At each read it notes what the watched output showed at that moment, which is what a user would
// see while the program waits.
class ScriptedInput final : public InputSource {
 public:
  ScriptedInput(std::string text, std::size_t piece_size, int final_error = 0,
                const RecordingOutput* watched = nullptr)
      : text_(std::move(text)),
        piece_size_(piece_size),
        final_error_(final_error),
        watched_(watched) {}

  static ScriptedInput a_line_at_a_time(std::string text, int final_error = 0,
                                        const RecordingOutput* watched = nullptr) {
    ScriptedInput input(std::move(text), 0, final_error, watched);
    input.by_lines_ = true;
    return input;
  }

  ReadResult read(std::span<char> buffer) override {
    ++reads;
    if (watched_ != nullptr) output_at_reads.push_back(watched_->text);
    std::size_t piece_size = piece_size_;
    if (by_lines_) {
      const std::size_t line_end = text_.find('\n', offset_);
      piece_size = line_end == std::string::npos ? text_.size() - offset_ : line_end + 1 - offset_;
    }
    const std::size_t size = std::min({buffer.size(), piece_size, text_.size() - offset_});
    if (size == 0) return {0, final_error_};
    std::copy_n(text_.data() + offset_, size, buffer.data());
    offset_ += size;
    return {size, 0};
  }

  void give_back(ByteCount unused_bytes) override {
    ++give_backs;
    assert(unused_bytes <= offset_);
    offset_ -= static_cast<std::size_t>(unused_bytes);
  }

  // How far the input has been read, less what was given back.
  [[nodiscard]] std::size_t offset() const { return offset_; }
  [[nodiscard]] std::size_t size() const { return text_.size(); }

  int reads = 0;
  int give_backs = 0;
  std::vector<std::string> output_at_reads;

 private:
  std::string text_;
  std::size_t piece_size_;
  bool by_lines_ = false;
  std::size_t offset_ = 0;
  int final_error_;
  const RecordingOutput* watched_;
};

// Input that never ends, like `yes 1`.
class EndlessInput final : public InputSource {
 public:
  ReadResult read(std::span<char> buffer) override {
    ++reads;
    for (std::size_t i = 0; i + 1 < buffer.size(); i += 2) {
      buffer[i] = '1';
      buffer[i + 1] = '\n';
    }
    return {buffer.size() & ~std::size_t{1}, 0};
  }

  void give_back(ByteCount /*unused_bytes*/) override {}

  int reads = 0;
};

}  // namespace cifre::test_support
