#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "system_io.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace cifre {
namespace {

// Before Windows 8 the console takes the buffer of each call from a 64 KiB heap that it shares,
// and fails calls much larger than 8 KiB with ERROR_NOT_ENOUGH_MEMORY.
constexpr std::size_t console_transfer_limit = std::size_t{8} << 10;
// ReadFile and WriteFile count in DWORDs.
constexpr std::size_t largest_transfer = std::size_t{1} << 30;

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

StreamHandle handle_of(StandardStream stream) {
  DWORD which = STD_ERROR_HANDLE;
  switch (stream) {
    case StandardStream::input:
      which = STD_INPUT_HANDLE;
      break;
    case StandardStream::output:
      which = STD_OUTPUT_HANDLE;
      break;
    case StandardStream::error:
      break;
  }
  const HANDLE handle = GetStdHandle(which);
  return {handle, is_console(handle)};
}

// The errno-style code for a failure that reading or writing meets, so that the program gives
// the same reasons on every system.
int errno_for(DWORD error) {
  switch (error) {
    // The reader has gone: the pipe is closed, being closed, or has nobody at its other end.
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
      return EPIPE;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_ACCESS_DENIED:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_FILE_TOO_LARGE:
      return EFBIG;
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    default:
      return EIO;
  }
}

// The console window that a double-clicked program has to itself.
class ConsoleWindow final : public OwnConsole {
 public:
  explicit ConsoleWindow(HANDLE input) : input_(input) {}

  void discard_typed_ahead() override { (void)FlushConsoleInputBuffer(input_); }

  void wait_for_enter() override {
    // The console hands over a line once Enter ends it, a long one in several reads. A failed
    // read means that the console is gone.
    std::array<char, 256> typed{};
    DWORD count = 0;
    while (ReadConsoleA(input_, typed.data(), static_cast<DWORD>(typed.size()), &count, nullptr) !=
               0 &&
           count != 0) {
      if (std::memchr(typed.data(), '\n', count) != nullptr) return;
    }
  }

 private:
  HANDLE input_;
};

}  // namespace

SystemInput::SystemInput()
    : stream_(handle_of(StandardStream::input)),
      is_file_(GetFileType(stream_.handle) == FILE_TYPE_DISK) {}

ReadResult SystemInput::read(std::span<char> buffer) {
  DWORD count = 0;
  // The console itself, rather than ReadFile, which turns a Ctrl-Z at the start of a line into
  // the end of the input and hides the line end typed after it.
  const BOOL done =
      stream_.is_console
          ? ReadConsoleA(stream_.handle, buffer.data(),
                         static_cast<DWORD>(std::min(buffer.size(), console_transfer_limit)),
                         &count, nullptr)
          : ReadFile(stream_.handle, buffer.data(),
                     static_cast<DWORD>(std::min(buffer.size(), largest_transfer)), &count,
                     nullptr);
  if (done != 0) return {count, 0};
  const DWORD error = GetLastError();
  // A pipe whose writer has gone has simply come to its end.
  if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return {};
  return {0, errno_for(error)};
}

void SystemInput::give_back(std::size_t unused_bytes) {
  // Nothing depends on it: a file whose offset cannot move back is simply left where it is.
  if (!is_file_ || unused_bytes == 0) return;
  LARGE_INTEGER distance{};
  distance.QuadPart = -static_cast<LONGLONG>(unused_bytes);
  (void)SetFilePointerEx(stream_.handle, distance, nullptr, FILE_CURRENT);
}

SystemOutput::SystemOutput(StandardStream stream, ClosedPipe closed_pipe)
    : stream_(handle_of(stream)), closed_pipe_(closed_pipe) {}

int SystemOutput::write(std::span<const char> bytes) {
  // Without signals, a closed pipe fails the write whatever closed_pipe_ asks.
  const std::size_t most = stream_.is_console ? console_transfer_limit : largest_transfer;
  while (!bytes.empty()) {
    DWORD count = 0;
    if (WriteFile(stream_.handle, bytes.data(), static_cast<DWORD>(std::min(bytes.size(), most)),
                  &count, nullptr) == 0) {
      return errno_for(GetLastError());
    }
    if (count == 0) return EIO;  // a sink that takes nothing would otherwise be retried for ever
    bytes = bytes.subspan(count);
  }
  return 0;
}

Surroundings detect_surroundings() {
  const StreamHandle input = handle_of(StandardStream::input);
  const bool on_console = input.is_console && handle_of(StandardStream::output).is_console;
  // Started from a shell, the console holds the shell too; started by a double-click (or
  // `start`), the program is alone in it, and the console closes when the program ends.
  std::array<DWORD, 2> processes{};
  const bool alone = on_console && GetConsoleProcessList(processes.data(), processes.size()) == 1;
  static ConsoleWindow window(input.handle);
  return {.line_end = "\r\n",
          .ctrl_z_ends_input = true,
          .terminal = {.echoes_input = on_console,
                       .shows_messages = on_console && handle_of(StandardStream::error).is_console,
                       .closes_at_exit = alone ? &window : nullptr}};
}

}  // namespace cifre
