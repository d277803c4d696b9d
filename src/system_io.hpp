// The system layer: the standard streams and the process's own settings, one file per system.

#pragma once

#include <string_view>

#include "byte_streams.hpp"
#include "memory_pages.hpp"
#include "surroundings.hpp"

namespace cifre {

// The one layer that makes system calls: the process's standard streams as raw bytes, on POSIX
// systems and on Windows alike, so that the buffering, the line ends and what each byte read
// means are the dialogue's own, never the C runtime's. This says what every system provides;
// each system's side is in files of its own (system_io_posix.cpp; system_io_win32.cpp).

// malloc and free.
Memory& system_memory();

// The C library's words for an errno value, as strerror gives them; the program's own words for
// a failure of which it knows nothing more.
std::string_view c_library_reason(ErrorCode error);

// What a write into a pipe that nobody reads any more is to do to the program.
enum class ClosedPipe {
  // End it silently, as SIGPIPE at its default does, but only once the input has been given
  // back and the messages written.
  ends_program,
  // Fail the write, and so report it, as where the caller ignores SIGPIPE, and on Windows.
  fails_write,
};

// The settings for the whole process that the streams rely on, made once before anything is
// read or written: writes into a closed pipe or past a file-size limit fail rather than end the
// program there and then, and the memory allocator takes no more from the system than it is
// asked for. Returns what a closed pipe on standard output is to do.
ClosedPipe prepare_process();

// Ends the program as SIGPIPE at its default does.
[[noreturn]] void end_as_closed_pipe();

// The standard streams, and what they are connected to.
//
// Standard input's reads wait for the input even where another program left it non-blocking, and
// on Windows through empty messages and empty writes on a pipe; a pipe ends when its writer goes.
// Giving bytes back moves a regular file's offset back over them, so that whatever reads the file
// next (a shell running a script, say) starts just past the last byte used; pipes and terminals
// cannot take bytes back and are left alone. A Windows console is read in UTF-16 (see
// Surroundings::input_in_utf16), and, in line-input mode, to the end of the line already typed
// when the reading is over, so that none of it reaches the shell.
//
// Standard output's and error's writes wait for the output even where another program left it
// non-blocking, and a write past a file-size limit fails rather than ending the program. A
// Windows console is written in UTF-16, converted from UTF-8.
struct StandardStreams {
  InputSource& input;
  OutputSink& output;
  OutputSink& error;
  Surroundings surroundings;
  // Set once a write to standard output has failed because the pipe's reader had gone.
  const bool& output_reader_left;
};

// Opens the standard streams, once, for the whole process; `closed_pipe` is what
// prepare_process() returned.
StandardStreams open_standard_streams(ClosedPipe closed_pipe);

}  // namespace cifre
