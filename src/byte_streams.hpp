#pragma once

#include <cstddef>
#include <span>

namespace cifre {

// What one read brought: some bytes, or none at the end of the input or on a failure.
struct ReadResult {
  std::size_t bytes = 0;
  int error = 0;  // errno-style code; 0 with no bytes means the input has ended
};

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Fills the front of `buffer` with whatever is available, waiting only while nothing is.
  virtual ReadResult read(std::span<char> buffer) = 0;
  // Called once, when the reading is over, with how many of the bytes last handed out were not
  // used. An input that other programs share, such as a file, puts them back for them.
  virtual void give_back(std::size_t unused_bytes) = 0;
};

class OutputSink {
 public:
  virtual ~OutputSink() = default;
  // Writes all of `bytes`; returns 0, or the errno-style code of the failure.
  virtual int write(std::span<const char> bytes) = 0;
};

// What the dialogue needs to know of the terminal it may be talking to: all false when either
// standard stream is redirected.
struct Terminal {
  // Standard input and output are a terminal that does not echo the end of the input (Ctrl-D),
  // so the cursor stays on the line the program last wrote.
  bool end_of_input_leaves_line_open = false;
  // Standard input and output are a console of the program's own, which closes as the program
  // ends: what happens when it is started by a double-click on Windows.
  bool closes_at_exit = false;
};

}  // namespace cifre
