#pragma once

#include <cstddef>
#include <span>

#include "byte_streams.hpp"
#include "surroundings.hpp"
#ifdef _WIN32
#include "utf8.hpp"
#include "windows_transfers.hpp"
#endif

namespace cifre {

// The process's standard streams as raw bytes, on POSIX systems and on Windows alike: the
// buffering, the line ends and what each byte read means are the dialogue's own, never the C
// runtime's. Each system's side is in a file of its own.

enum class StandardStream { input, output, error };

// One of the standard streams as the system knows it.
struct StreamHandle {
#ifdef _WIN32
  void* handle = nullptr;
  HandleKind kind = HandleKind::other;
  std::size_t pipe_buffer_size = 0;  // for a pipe
#else
  int descriptor = -1;
#endif
};

// Standard input. Reads wait for the input even where another program left it non-blocking, and
// on Windows through empty messages and empty writes on a pipe; a pipe ends when its writer goes.
// A Windows console is read in UTF-16, handed on as UTF-8, at most 8 KiB at a time, the most that
// Windows 7's console takes.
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
#ifndef _WIN32
  bool is_file_ = false;
#endif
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
// non-blocking, and a write past a file-size limit fails rather than ending the program. A
// Windows console is written in UTF-16, converted from UTF-8, at most 8 KiB at a time.
class SystemOutput final : public OutputSink {
 public:
  SystemOutput(StandardStream stream, ClosedPipe closed_pipe);
  int write(std::span<const char> bytes) override;

 private:
  StreamHandle stream_;
  ClosedPipe closed_pipe_;
#ifdef _WIN32
  Utf8ToUtf16 console_text_;
  // Set once a pipe took nothing: it is non-blocking, and a write larger than its free space
  // might never be taken.
  bool pipe_took_nothing_ = false;
#endif
};

// What the standard streams are connected to, and how text is written where the program runs.
Surroundings detect_surroundings();

}  // namespace cifre
