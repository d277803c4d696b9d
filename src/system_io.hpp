#pragma once

#include <cstddef>
#include <span>

#include "byte_streams.hpp"
#include "surroundings.hpp"
#ifdef _WIN32
#include "utf8.hpp"
#include "windows_handles.hpp"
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
// A Windows console is read in UTF-16 (see Surroundings::input_in_utf16), at most 8 KiB at a
// time, the most that Windows 7's console takes.
class SystemInput final : public InputSource {
 public:
  SystemInput();
  ReadResult read(std::span<char> buffer) override;
  // Moves a regular file's offset back over the unused bytes, so that whatever reads the file
  // next (a shell running a script, say) starts just past the last byte used; pipes and
  // terminals cannot take bytes back and are left alone. A Windows console in line-input mode
  // is read to the end of the line already typed, so that none of it reaches the shell.
  void give_back(std::size_t unused_bytes) override;

 private:
  StreamHandle stream_;
#ifndef _WIN32
  bool is_file_ = false;
#endif
};

// What a write into a pipe that nobody reads any more is to do to the program.
enum class ClosedPipe {
  // End it silently, as SIGPIPE at its default does, but only once the input has been given
  // back and the messages written.
  ends_program,
  // Fail the write, and so report it, as where the caller ignores SIGPIPE, and on Windows.
  fails_write,
};

// The settings for the whole process that the streams rely on, made once before anything is
// read or written: SIGPIPE and SIGXFSZ are ignored, so that writes into a closed pipe or past a
// file-size limit fail rather than end the program there and then, and the memory allocator
// takes no more from the system than it is asked for. Returns what a closed pipe on standard
// output is to do, which is what SIGPIPE did before.
ClosedPipe prepare_process();

// Ends the program as SIGPIPE at its default does.
[[noreturn]] void end_as_closed_pipe();

// Standard output or error. Writes wait for the output even where another program left it
// non-blocking, and a write past a file-size limit fails rather than ending the program. A
// Windows console is written in UTF-16, converted from UTF-8, at most 8 KiB at a time.
class SystemOutput final : public OutputSink {
 public:
  explicit SystemOutput(StandardStream stream);
  ErrorCode write(std::span<const char> bytes) override;

  // A write failed because the pipe's reader had gone.
  [[nodiscard]] bool reader_left() const { return reader_left_; }

 private:
  StreamHandle stream_;
  bool reader_left_ = false;
#ifdef _WIN32
  ErrorCode write_all(std::span<const char> bytes);

  Utf8ToUtf16 console_text_;
  // Set once a pipe took nothing: it is non-blocking, and a write larger than its free space
  // might never be taken.
  bool pipe_took_nothing_ = false;
#endif
};

// What the standard streams are connected to, and how text is written where the program runs.
Surroundings detect_surroundings(ClosedPipe closed_pipe);

}  // namespace cifre
