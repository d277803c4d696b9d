// What a read or a write on a Windows standard stream came to, judged from the codes the system
// gave, apart from the calls, so that the tests try every outcome.

#pragma once

#include <cstdint>

#include "byte_streams.hpp"
#include "windows_handles.hpp"

namespace cifre {

// What the outcome of a read or a write on a Windows standard stream means, which depends on the
// kind of handle as much as on the outcome.

// ERROR_DISK_QUOTA_EXCEEDED, as Microsoft's system error codes list it; MinGW-w64 lacks it.
inline constexpr std::uint32_t error_disk_quota_exceeded = 1295;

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

}  // namespace cifre
