#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include "failure_reason.hpp"
#include "system_io.hpp"

namespace cifre {
namespace {

// Linux moves at most about 2 GiB per call; the count must also fit ssize_t.
constexpr std::size_t largest_transfer = INT_MAX;

StreamHandle handle_of(StandardStream stream) {
  switch (stream) {
    case StandardStream::input:
      return {STDIN_FILENO};
    case StandardStream::output:
      return {STDOUT_FILENO};
    case StandardStream::error:
      break;
  }
  return {STDERR_FILENO};
}

// Called after a transfer failed with `error`: true when it is worth trying again, after an
// interrupting signal, or once a descriptor that another program made non-blocking is ready
// for `readiness` (POLLIN or POLLOUT).
bool should_retry(int descriptor, int error, short readiness) {
  if (error == EINTR) return true;
  if (error != EAGAIN && error != EWOULDBLOCK) return false;
  pollfd waited{descriptor, readiness, 0};
  while (::poll(&waited, 1, -1) < 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool is_regular_file(int descriptor) {
  struct stat status {};
  return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

int write_all(int descriptor, std::span<const char> bytes) {
  while (!bytes.empty()) {
    const ssize_t count =
        ::write(descriptor, bytes.data(), std::min(bytes.size(), largest_transfer));
    if (count > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(count));
    } else if (count == 0) {
      return EIO;  // a sink that takes nothing would otherwise be retried for ever
    } else if (const int error = errno; !should_retry(descriptor, error, POLLOUT)) {
      return error;
    }
  }
  return 0;
}

}  // namespace

SystemInput::SystemInput()
    : stream_(handle_of(StandardStream::input)), is_file_(is_regular_file(stream_.descriptor)) {}

ReadResult SystemInput::read(std::span<char> buffer) {
  for (;;) {
    const ssize_t count =
        ::read(stream_.descriptor, buffer.data(), std::min(buffer.size(), largest_transfer));
    if (count >= 0) return {static_cast<std::size_t>(count), 0};
    if (const int error = errno; !should_retry(stream_.descriptor, error, POLLIN)) {
      return {0, error};
    }
  }
}

void SystemInput::give_back(std::size_t unused_bytes) {
  // Nothing depends on it: a file whose offset cannot move back is simply left where it is.
  if (is_file_ && unused_bytes != 0) {
    (void)::lseek(stream_.descriptor, -static_cast<off_t>(unused_bytes), SEEK_CUR);
  }
}

SystemOutput::SystemOutput(StandardStream stream, ClosedPipe closed_pipe)
    : stream_(handle_of(stream)), closed_pipe_(closed_pipe) {
  // Past a file-size limit a write then fails with EFBIG, reported like any other failure,
  // instead of SIGXFSZ ending the program, entries and all.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGXFSZ, &ignore, nullptr);
}

int SystemOutput::write(std::span<const char> bytes) {
  if (closed_pipe_ == ClosedPipe::ends_program) return write_all(stream_.descriptor, bytes);
  // With SIGPIPE ignored for the moment, a closed pipe shows as EPIPE from the write alone.
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  ::sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, &previous);
  const int error = write_all(stream_.descriptor, bytes);
  ::sigaction(SIGPIPE, &previous, nullptr);
  return error;
}

Surroundings detect_surroundings() {
  const bool on_terminal = ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1;
  return {.terminal = {.echoes_input = on_terminal,
                       .shows_messages = on_terminal && ::isatty(STDERR_FILENO) == 1}};
}

std::string_view system_reason(int error) { return std::strerror(error); }

}  // namespace cifre
