// Standard output as the dialogue writes it: the prompts, counted and written in blocks, and the
// number at the end.

#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>
#include <utility>

#include "byte_streams.hpp"
#include "output_buffer.hpp"
#include "screen_line.hpp"
#include "user_texts.hpp"
#include "value_text.hpp"

namespace cifre {

class EnteredValues;

// Standard output as the dialogue writes it. With input at hand, thousands of prompts pile up
// between two reads: they are counted and written in blocks, rather than copied one at a time.
// It keeps the screen line (see screen_line.hpp) up to date with what it writes.
class DialogueOutput {
 public:
  // The smallest buffer it can work in: one that holds a prompt to repeat, and an integer.
  static constexpr std::size_t smallest_buffer =
      std::max(user_texts::next_prompt.size(), least_room_for_values);

  DialogueOutput(OutputSink& sink, std::span<char> buffer, std::string_view line_end,
                 ScreenLine& screen_line)
      : buffer_(sink, buffer), line_end_(line_end), screen_line_(screen_line) {}

  void ask_for_first() {
    buffer_.write(user_texts::first_prompt);
    screen_line_.left_open();
  }
  void ask_for_next(std::size_t count = 1) {
    unwritten_next_prompts_ += count;
    if (count != 0) screen_line_.left_open();
  }

  // Sends out everything written so far; false once writing has failed.
  bool show() {
    write_counted_prompts();
    return buffer_.flush();
  }

  // "3.", every value, and the line end; at a terminal, on a line of its own.
  void write_number(const EnteredValues& values);

  // A message's text, where standard error is standard output's destination: after the prompts
  // still counted, with nothing said to the screen line, which the caller keeps.
  void write_message(std::string_view text) {
    write_counted_prompts();
    buffer_.write(text);
  }

  // Text without a line end, such as the close prompt.
  void write(std::string_view text) {
    buffer_.write(text);
    screen_line_.left_open();
  }

  // 0 while every write has succeeded, otherwise the errno-style code of the first failure.
  [[nodiscard]] ErrorCode error() const { return buffer_.error(); }

 private:
  void write_counted_prompts() {
    buffer_.write_repeated(user_texts::next_prompt, std::exchange(unwritten_next_prompts_, 0));
  }
  void end_line() {
    buffer_.write(line_end_);
    screen_line_.ended();
  }

  OutputBuffer buffer_;
  std::string_view line_end_;
  ScreenLine& screen_line_;
  std::size_t unwritten_next_prompts_ = 0;
};

}  // namespace cifre
