// What the dialogue is told of its surroundings: line ends, the terminal, where the streams go.

#pragma once

#include <cstddef>
#include <string_view>

#include "failure_reason.hpp"

namespace cifre {

// A console window of the program's own, which closes as the program ends: what a program
// started by a double-click on Windows gets.
class OwnConsole {
 public:
  virtual ~OwnConsole() = default;
  // Drops whatever was typed or pasted ahead and not read yet.
  virtual void discard_typed_ahead() = 0;
  // Returns once the user presses Enter, or the console is gone; where the window is closed
  // instead, the program ends there with `status`, the status it would have had.
  virtual void wait_for_enter(int status) = 0;
};

// What a terminal has been sent and not handed over yet: lines typed or pasted ahead, which a
// Linux terminal echoes as they come, before the program reads them.
class TypedAhead {
 public:
  virtual ~TypedAhead() = default;
  // How many bytes of whole lines are waiting to be read.
  virtual std::size_t bytes_waiting() = 0;
};

// What the dialogue needs to know of the terminal it may be talking to: standard input's, where
// that is one, else standard output's.
struct Terminal {
  // Standard input is the terminal, which echoes what is typed on its screen line: the line is
  // open after typing that did not end with Enter (Ctrl-D at a Linux terminal, say, is not
  // echoed at all).
  bool echoes_input = false;
  // Standard output is the terminal, where a prompt leaves the line open.
  bool shows_output = false;
  // Standard error is the terminal.
  bool shows_messages = false;
  // The terminal is a console of the program's own, which closes with the program; null
  // elsewhere.
  OwnConsole* own_console = nullptr;
  // Where the terminal echoes what it is sent before it is read (a Linux terminal), what it holds
  // unread; null elsewhere, and where the echo comes with the read (the Windows console).
  TypedAhead* typed_ahead = nullptr;
};

// Where standard output and error go.
enum class Destinations {
  // Two files, pipes or terminals: messages are collected in a buffer of their own, and sent
  // before each wait for input.
  two,
  // One file, pipe or terminal, where what each writes must come in the order written: a
  // message goes out with standard output, after what it follows, through standard output's
  // own buffer.
  one,
  // Taken to be one for the order's sake, where the system cannot tell them apart (pipes before
  // Windows 10): standard output is sent before each message, which leaves at once on standard
  // error's own handle.
  presumed_one,
};

// How the standard streams behave where the program runs.
struct Surroundings {
  std::string_view line_end = "\n";
  // Windows programs take Ctrl-Z (0x1A) for the end of their input, wherever it comes from.
  bool ctrl_z_ends_input = false;
  // Standard input hands over UTF-16 units, little-endian, without a byte-order mark: the
  // Windows console.
  bool input_in_utf16 = false;
  Destinations destinations = Destinations::two;
  // The system's own words for a failure that the program's table does not hold (see
  // failure_reason.hpp); null: none, only the code.
  FailureWords failure_words = nullptr;
  // Standard output's reader going away ends the program as SIGPIPE at its default does, which
  // the caller brings about once the dialogue is over: the dialogue says nothing of it.
  bool reader_leaving_ends_program = false;
  Terminal terminal;
};

}  // namespace cifre
