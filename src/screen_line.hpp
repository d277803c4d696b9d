#pragma once

#include <span>

#include "surroundings.hpp"

namespace cifre {

// The line the terminal's cursor is on, and the rule that keeps the number and each message on
// a line of their own. Prompts and other text without a line end leave the line open, and so
// does echoed typing that did not end with Enter (Ctrl-D at a Linux terminal, say, is not echoed
// at all); a line end closes it. Where the number or a message goes to the terminal and finds
// the line open, a line end goes first, on the same stream: standard output's bytes stay as they
// are when only standard error is the terminal.
class ScreenLine {
 public:
  explicit ScreenLine(const Terminal& terminal)
      : output_at_terminal_(terminal.echoes_input),
        messages_at_terminal_(terminal.shows_messages) {}

  void left_open() { open_ = true; }
  void ended() { open_ = false; }
  void echoed(std::span<const char> typed) {
    if (!typed.empty()) open_ = typed.back() != '\n';
  }

  // Whether the number, about to be written, must end the line first.
  [[nodiscard]] bool number_needs_line_end() const { return output_at_terminal_ && open_; }
  // Whether a message, about to be written, must end the line first; the message then leaves
  // the line closed where it goes to the terminal.
  [[nodiscard]] bool message_needs_line_end() const { return messages_at_terminal_ && open_; }
  void message_written() {
    if (messages_at_terminal_) open_ = false;
  }

 private:
  bool output_at_terminal_;
  bool messages_at_terminal_;
  bool open_ = false;
};

}  // namespace cifre
