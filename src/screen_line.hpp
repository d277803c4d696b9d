// The terminal's line, and the rule that starts the number and each message on a line of its own.

#pragma once

#include <algorithm>
#include <cstddef>
#include <span>

#include "surroundings.hpp"

namespace cifre {

// The line the terminal's cursor is on, and the rule that keeps the number and each message on
// a line of their own. Prompts and other text without a line end leave the line open, and so
// does echoed typing that did not end with Enter (Ctrl-D at a Linux terminal, say, is not echoed
// at all); a line end closes it. Where a message goes to the terminal and finds the line open, a
// line end goes first, on the same stream: standard output's bytes stay as they are when only
// standard error is the terminal. The number does the same only where the input is echoed: where
// it is not (`cifre < file` at a terminal), the prompts and the number share one line, as they
// do in a file.
//
// A Linux terminal echoes what it is sent at once: lines typed or pasted ahead stand on the
// screen before the prompts written after them, and reading them later changes nothing there.
// So what was waiting when the last output went out counts for nothing when it is read. A key
// that races a prompt may cost an extra line end, never a number or a message on a prompt's line.
class ScreenLine {
 public:
  explicit ScreenLine(const Terminal& terminal)
      : echoes_(terminal.echoes_input),
        output_at_terminal_(terminal.shows_output),
        messages_at_terminal_(terminal.shows_messages),
        typed_ahead_(terminal.typed_ahead) {}

  // Standard output left the line open, or ended it.
  void left_open() {
    if (output_at_terminal_) shown(true);
  }
  void ended() {
    if (output_at_terminal_) shown(false);
  }
  // Called right before the terminal is read, once all output is on the screen.
  void before_read() {
    if (shown_since_read_ && typed_ahead_ != nullptr) {
      echoed_before_output_ = typed_ahead_->bytes_waiting();
    }
    shown_since_read_ = false;
  }
  void echoed(std::span<const char> typed) {
    if (!echoes_) return;
    const std::size_t earlier = std::min(typed.size(), echoed_before_output_);
    echoed_before_output_ -= earlier;
    if (typed.size() > earlier) open_ = typed.back() != '\n';
  }

  // Whether the number, about to be written, must end the line first.
  [[nodiscard]] bool number_needs_line_end() const {
    return echoes_ && output_at_terminal_ && open_;
  }
  // Whether a message, about to be written, must end the line first; the message then leaves
  // the line closed where it goes to the terminal.
  [[nodiscard]] bool message_needs_line_end() const { return messages_at_terminal_ && open_; }
  void message_written() {
    if (messages_at_terminal_) shown(false);
  }

 private:
  void shown(bool open) {
    open_ = open;
    shown_since_read_ = true;
  }

  bool echoes_;
  bool output_at_terminal_;
  bool messages_at_terminal_;
  TypedAhead* typed_ahead_;
  bool open_ = false;
  bool shown_since_read_ = false;
  std::size_t echoed_before_output_ = 0;  // of the bytes still to be read
};

}  // namespace cifre
