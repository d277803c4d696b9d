#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>
#include <utility>

#include "byte_streams.hpp"
#include "output_buffer.hpp"
#include "prompts.hpp"

namespace cifre {

class EnteredValues;

// Standard output as the dialogue writes it. With input at hand, thousands of prompts pile up
// between two reads: they are counted and written in blocks, rather than copied one at a time.
// It also follows whether a terminal's screen line is open: a prompt leaves it open, and so does
// echoed typing that did not end with Enter.
class DialogueOutput {
 public:
  // The smallest buffer it can work in: one that holds a prompt to repeat, and an integer.
  static constexpr std::size_t smallest_buffer =
      std::max(next_prompt.size(), OutputBuffer::smallest_buffer);

  DialogueOutput(OutputSink& sink, std::span<char> buffer, std::string_view line_end)
      : buffer_(sink, buffer), line_end_(line_end) {}

  void ask_for_first() {
    buffer_.write(first_prompt);
    screen_line_open_ = true;
  }
  void ask_for_next(std::size_t count = 1) {
    unwritten_next_prompts_ += count;
    screen_line_open_ = screen_line_open_ || count != 0;
  }

  // Sends out everything written so far; false once writing has failed.
  bool show() {
    write_counted_prompts();
    return buffer_.flush();
  }

  void echoed(std::span<const char> typed) {
    if (!typed.empty()) screen_line_open_ = typed.back() != '\n';
  }
  [[nodiscard]] bool screen_line_open() const { return screen_line_open_; }
  // Something else, written to the same terminal, ended the screen line.
  void screen_line_ended() { screen_line_open_ = false; }

  // "3.", every value, and the line end; at a terminal, on a line of its own.
  void write_number(const EnteredValues& values, bool at_terminal);

  // Text without a line end, such as the close prompt.
  void write(std::string_view text) {
    buffer_.write(text);
    screen_line_open_ = true;
  }

  // 0 while every write has succeeded, otherwise the errno-style code of the first failure.
  [[nodiscard]] int error() const { return buffer_.error(); }

 private:
  void write_counted_prompts() {
    buffer_.write_repeated(next_prompt, std::exchange(unwritten_next_prompts_, 0));
  }
  void end_line() {
    buffer_.write(line_end_);
    screen_line_open_ = false;
  }

  OutputBuffer buffer_;
  std::string_view line_end_;
  std::size_t unwritten_next_prompts_ = 0;
  bool screen_line_open_ = false;
};

}  // namespace cifre
