#pragma once

#include "byte_streams.hpp"

namespace cifre {

// The process's standard streams, used as raw byte streams: all buffering is the dialogue's own.
// On Windows they stay in the C runtime's text mode, so that Ctrl-Z ends console input and line
// ends are written as CR LF.
inline constexpr int standard_input = 0;
inline constexpr int standard_output = 1;
inline constexpr int standard_error = 2;

// Reads wait for the input even where another program left it non-blocking.
class SystemInput final : public InputSource {
 public:
  explicit SystemInput(int descriptor);
  ReadResult read(std::span<char> buffer) override;
  // Moves a regular file's offset back over the unused bytes, so that whatever reads the file
  // next (a shell running a script, say) starts just past the last byte used; pipes and
  // terminals cannot take bytes back and are left alone.
  void give_back(std::size_t unused_bytes) override;

 private:
  int descriptor_;
  bool is_file_;
  // On Windows a file is read in binary mode, so that the bytes given back are the file's own;
  // a Ctrl-Z in it still ends the input, as in text mode, and what was read past it is withheld.
  std::size_t withheld_bytes_ = 0;
  bool ended_at_ctrl_z_ = false;
};

// What a write into a pipe that nobody reads any more does.
enum class ClosedPipe {
  // SIGPIPE, at its default, ends the program silently, as usual for the data itself.
  ends_program,
  // Only the write fails: messages are not worth losing the data over.
  fails_write,
};

// Writes wait for the output even where another program left it non-blocking.
class SystemOutput final : public OutputSink {
 public:
  SystemOutput(int descriptor, ClosedPipe closed_pipe)
      : descriptor_(descriptor), closed_pipe_(closed_pipe) {}
  int write(std::span<const char> bytes) override;

 private:
  [[nodiscard]] int write_all(std::span<const char> bytes) const;

  int descriptor_;
  ClosedPipe closed_pipe_;
};

// What the standard streams are connected to, as far as the dialogue cares.
Terminal detect_terminal();

}  // namespace cifre
