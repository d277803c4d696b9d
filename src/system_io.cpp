#include "system_io.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <poll.h>
#include <unistd.h>

#include <csignal>
#endif

namespace cifre {
namespace {

// Both systems take at most INT_MAX bytes per call, which also keeps the count in range for
// Windows' unsigned int parameter.
constexpr std::size_t largest_transfer = INT_MAX;

long long read_some(int descriptor, char* buffer, std::size_t size) {
#ifdef _WIN32
  return _read(descriptor, buffer, static_cast<unsigned>(size));
#else
  return ::read(descriptor, buffer, size);
#endif
}

long long write_some(int descriptor, const char* bytes, std::size_t size) {
#ifdef _WIN32
  return _write(descriptor, bytes, static_cast<unsigned>(size));
#else
  return ::write(descriptor, bytes, size);
#endif
}

enum class Transfer { read, write };

// Called after a transfer failed with `error`: true when it is worth trying again, after an
// interrupting signal, or once a descriptor that another program made non-blocking is ready.
bool should_retry(int descriptor, int error, Transfer transfer) {
  if (error == EINTR) return true;
#ifdef _WIN32
  (void)descriptor;
  (void)transfer;
  return false;
#else
  if (error != EAGAIN && error != EWOULDBLOCK) return false;
  const short readiness = transfer == Transfer::read ? POLLIN : POLLOUT;
  pollfd waited{descriptor, readiness, 0};
  while (::poll(&waited, 1, -1) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
#endif
}

bool is_regular_file(int descriptor) {
  struct stat status {};
  return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

SystemInput::SystemInput(int descriptor)
    : descriptor_(descriptor), is_file_(is_regular_file(descriptor)) {
#ifdef _WIN32
  // White space is all the reader needs of a line end, so the CR of a CR LF may as well arrive.
  if (is_file_) _setmode(descriptor_, _O_BINARY);
#endif
}

ReadResult SystemInput::read(std::span<char> buffer) {
  if (ended_at_ctrl_z_) return {};
  const std::size_t size = std::min(buffer.size(), largest_transfer);
  for (;;) {
    const long long count = read_some(descriptor_, buffer.data(), size);
    if (count >= 0) {
      auto bytes = static_cast<std::size_t>(count);
#ifdef _WIN32
      if (const void* ctrl_z = is_file_ ? std::memchr(buffer.data(), '\x1a', bytes) : nullptr) {
        const auto kept =
            static_cast<std::size_t>(static_cast<const char*>(ctrl_z) - buffer.data());
        withheld_bytes_ = bytes - kept;
        bytes = kept;
        ended_at_ctrl_z_ = true;
      }
#endif
      return {bytes, 0};
    }
    const int error = errno;
    if (!should_retry(descriptor_, error, Transfer::read)) return {0, error};
  }
}

void SystemInput::give_back(std::size_t unused_bytes) {
  // Nothing depends on it: a file whose offset cannot move back is simply left where it is.
  const std::size_t back = unused_bytes + withheld_bytes_;
  if (!is_file_ || back == 0) return;
#ifdef _WIN32
  (void)_lseeki64(descriptor_, -static_cast<long long>(back), SEEK_CUR);
#else
  (void)::lseek(descriptor_, -static_cast<off_t>(back), SEEK_CUR);
#endif
}

int SystemOutput::write(std::span<const char> bytes) {
#ifndef _WIN32
  if (closed_pipe_ == ClosedPipe::fails_write) {
    // With SIGPIPE ignored for the moment, a closed pipe shows as EPIPE from the write alone.
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previous);
    const int error = write_all(bytes);
    ::sigaction(SIGPIPE, &previous, nullptr);
    return error;
  }
#endif
  return write_all(bytes);
}

int SystemOutput::write_all(std::span<const char> bytes) const {
  while (!bytes.empty()) {
    const long long count =
        write_some(descriptor_, bytes.data(), std::min(bytes.size(), largest_transfer));
    if (count > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(count));
    } else if (count == 0) {
      return EIO;  // a sink that takes nothing would otherwise be retried for ever
    } else if (const int error = errno; !should_retry(descriptor_, error, Transfer::write)) {
      return error;
    }
  }
  return 0;
}

Terminal detect_terminal() {
#ifdef _WIN32
  // The console echoes Ctrl-Z and Enter, so the end of input always leaves a fresh line.
  DWORD mode = 0;
  const bool on_console = GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0 &&
                          GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
  // Started from a shell, the console holds the shell too; started by a double-click (or
  // `start`), the program is alone in it, and the console closes when the program ends.
  std::array<DWORD, 2> processes{};
  const bool alone = on_console && GetConsoleProcessList(processes.data(), processes.size()) == 1;
  return {.end_of_input_leaves_line_open = false, .closes_at_exit = alone};
#else
  const bool on_terminal = ::isatty(standard_input) == 1 && ::isatty(standard_output) == 1;
  return {.end_of_input_leaves_line_open = on_terminal, .closes_at_exit = false};
#endif
}

}  // namespace cifre
