#pragma once

#include <cstddef>
#include <span>

#include "byte_streams.hpp"
#include "surroundings.hpp"

namespace cifre {

// The process's standard streams as raw bytes, on POSIX systems and on Windows alike: the
// buffering, the line ends and what each byte read means are the dialogue's own, never the C
// runtime's. Each system's side is in a file of its own.

enum class StandardStream { input, output, error };

// One of the standard streams as the system knows it.
struct StreamHandle {
#ifdef _WIN32
  void* handle = nullptr;
  bool is_console = false;
#else
  int descriptor = -1;
#endif
};

// Standard input. Reads wait for the input even where another program left it non-blocking. On
// Windows a console is read at most 8 KiB at a time, the most that Windows 7's console takes.
class SystemInput final : public InputSource {
 public:
  SystemInput();
  ReadResult read(std::span<char> buffer) override;
  // Moves a regular file's offset back over the unused bytes, so that whatever reads the file
  // next (a shell running a script, say) starts just past the last byte used; pipes and
  // terminals cannot take bytes back and are left alone.
  void give_back(std::size_t unused_bytes) override;

 private:
  StreamHandle stream_;
  bool is_file_ = false;
};

// What a write into a pipe that nobody reads any more does on POSIX systems. On Windows, which
// has no such signal, the write always fails.
enum class ClosedPipe {
  // SIGPIPE, at its default, ends the program silently, as usual for the data itself.
  ends_program,
  // Only the write fails: messages are not worth losing the data over.
  fails_write,
};

// Standard output or error. Writes wait for the output even where another program left it
// non-blocking, and a write past a file-size limit fails rather than ending the program. On
// Windows a console is written at most 8 KiB at a time.
class SystemOutput final : public OutputSink {
 public:
  SystemOutput(StandardStream stream, ClosedPipe closed_pipe);
  int write(std::span<const char> bytes) override;

 private:
  StreamHandle stream_;
  ClosedPipe closed_pipe_;
};

// What the standard streams are connected to, and how text is written where the program runs.
Surroundings detect_surroundings();

}  // namespace cifre
