// What a Windows standard stream's handle is, and where output and errors go, judged from what
// the system said, apart from the calls that say it, so that the tests try every case.

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "surroundings.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace cifre {

// What a Windows standard stream's handle is, judged from what the system said of it.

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
  std::uint32_t file_type = FILE_TYPE_UNKNOWN;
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

// What the file IDs of two handles say of them.
enum class FileIds {
  unknown,  // a handle has none
  different,
  same,
  // The same ID on volumes whose serial number is 0, as every volume under Wine and some RAM
  // disks and network shares report: two volumes may both say 0, so the two may be two files.
  same_on_unnumbered_volumes,
};

// Where standard output and error, of kinds `output` and `error`, go: one for the one console
// of the process, or two handles of one kind that are the same object, as CompareObjectHandles
// says, or lead to the same file or pipe, as their file IDs say; presumed one for two handles of
// one kind that cannot be told apart (pipes before Windows 10, the same file ID on volumes
// without a serial number). `same_object` is what CompareObjectHandles said, where it could say
// (false does not set two handles apart: Wine gives each of a Linux program's descriptors a
// handle of its own, even where `2>&1` made them one).
Destinations destinations(HandleKind output, HandleKind error, std::optional<bool> same_object,
                          FileIds file_ids);

}  // namespace cifre
