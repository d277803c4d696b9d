#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "byte_streams.hpp"

namespace cifre {

// What the outcome of a read or a write on a Windows standard stream means, which depends on the
// kind of handle as much as on the outcome. It is kept apart from the calls themselves, in
// portable code, so that every outcome can be tried on any system.

// The Win32 error codes that the program tells apart, as <winerror.h> defines them.
namespace win32_error {
inline constexpr std::uint32_t invalid_function = 1;
inline constexpr std::uint32_t access_denied = 5;
inline constexpr std::uint32_t invalid_handle = 6;
inline constexpr std::uint32_t not_enough_memory = 8;
inline constexpr std::uint32_t write_protect = 19;
inline constexpr std::uint32_t lock_violation = 33;
inline constexpr std::uint32_t handle_eof = 38;
inline constexpr std::uint32_t handle_disk_full = 39;
inline constexpr std::uint32_t invalid_parameter = 87;
inline constexpr std::uint32_t broken_pipe = 109;
inline constexpr std::uint32_t disk_full = 112;
inline constexpr std::uint32_t file_too_large = 223;
inline constexpr std::uint32_t no_data = 232;
inline constexpr std::uint32_t pipe_not_connected = 233;
inline constexpr std::uint32_t more_data = 234;
inline constexpr std::uint32_t operation_aborted = 995;
}  // namespace win32_error

// The events that a console's control handler is told of, as <wincon.h> defines them.
namespace win32_console_event {
inline constexpr std::uint32_t ctrl_c = 0;
inline constexpr std::uint32_t ctrl_break = 1;
inline constexpr std::uint32_t close = 2;
inline constexpr std::uint32_t logoff = 5;
inline constexpr std::uint32_t shutdown = 6;
}  // namespace win32_console_event

// Whether the control handler that stands during the wait before a console of the program's own
// closes ends the program itself, with the status it would have had: only where the window is
// being closed, for which Windows would end it with STATUS_CONTROL_C_EXIT. Every other event is
// left to Windows, which ends the program at Ctrl-C as at any other time.
bool ends_the_close_wait(std::uint32_t event);

// What GetFileType says of a handle, as <winbase.h> defines it.
namespace win32_file_type {
inline constexpr std::uint32_t unknown = 0;
inline constexpr std::uint32_t disk = 1;
inline constexpr std::uint32_t character = 2;
inline constexpr std::uint32_t pipe = 3;
}  // namespace win32_file_type

enum class HandleKind {
  console,
  // Anonymous and named pipes, in byte or message mode, blocking or not. Sockets, which
  // GetFileType also calls pipes, are `other`.
  pipe,
  disk_file,
  directory,
  other,  // the NUL device, a socket, a serial port...
};

// What the system said of a standard stream's handle.
struct HandleFacts {
  bool console = false;  // GetConsoleMode took it
  std::uint32_t file_type = win32_file_type::unknown;
  // For a pipe: GetNamedPipeInfo's buffer sizes, or why it refused.
  bool pipe_info_given = false;
  std::uint32_t pipe_info_error = 0;
  std::uint32_t outgoing_buffer = 0;
  std::uint32_t incoming_buffer = 0;
  bool directory = false;  // for a disk file
};

struct StreamKind {
  HandleKind kind = HandleKind::other;
  std::size_t pipe_buffer_size = 0;  // what one write to a pipe can count on
};

// What a pipe that does not say its buffer's size is taken to hold.
inline constexpr std::size_t assumed_pipe_buffer = std::size_t{4} << 10;

// The kind of a handle. A pipe is what GetNamedPipeInfo describes, and also what GetFileType
// calls a pipe where GetNamedPipeInfo is refused for lack of access (a named pipe's outbound
// server end, a client opened for writing only); where it is refused for any other reason, the
// handle is a socket, which must never be waited on after its peer has gone.
StreamKind classify_handle(const HandleFacts& facts);

// Whether standard output and error, of kinds `output` and `error`, are one destination, where
// what each writes must keep its order: the one console of the process, or two handles of one
// kind that are the same object, as CompareObjectHandles says (`same_object`), or lead to the
// same file or pipe, as their file IDs say (`same_file`; Wine gives each of a Linux program's
// descriptors a handle of its own, even where `2>&1` made them one). Where neither can be told
// (before Windows 10), two handles of one kind are taken to be the same, for the order's sake.
bool one_destination(HandleKind output, HandleKind error, std::optional<bool> same_object,
                     std::optional<bool> same_file);

// What one ReadFile, ReadConsoleW or WriteFile call gave back.
struct Win32Transfer {
  bool succeeded = true;
  std::uint32_t count = 0;  // bytes, or UTF-16 units for the console
  std::uint32_t error = 0;  // GetLastError() after the call, cleared before it
};

struct TransferVerdict {
  enum class Step {
    take,  // `count` bytes or units were moved
    end,   // the input has ended
    wait,  // nothing could move yet: pause, then try again
    fail,  // `error` says why
  };
  Step step{};
  ErrorCode error = 0;  // for fail
};

// A read of standard input. On a pipe only its writer going away ends the input: a message
// larger than the read is read in parts, and an empty message, an empty write or a
// non-blocking pipe with nothing in it yet are waited out. At the console an empty read ends the
// input, but not one that Ctrl-C cut short: the console's handler is ending the program.
TransferVerdict judge_read(HandleKind kind, const Win32Transfer& transfer);

// A write to standard output or error. A pipe that takes nothing is a non-blocking one that is
// full: it is waited out. Anything else that takes nothing would take nothing for ever.
TransferVerdict judge_write(HandleKind kind, const Win32Transfer& transfer);

// The code for a Win32 failure: the errno-style one where the program's table of reasons has
// one, else the Windows code itself, to be reported with the system's text.
ErrorCode errno_for(std::uint32_t error);

// The pauses before trying a stream again: short at first, so that what comes soon is taken at
// once, then longer, so that a long wait costs no processor time.
class GrowingPause {
 public:
  std::uint32_t next_milliseconds() {
    const std::uint32_t pause = pause_;
    pause_ = pause_ * 2 > longest ? longest : pause_ * 2;
    return pause;
  }

 private:
  static constexpr std::uint32_t longest = 50;
  std::uint32_t pause_ = 1;
};

}  // namespace cifre
