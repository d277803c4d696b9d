// The system layer on POSIX: the standard streams by their descriptors, and the signals.

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>

#include "failure_reason.hpp"
#include "system_io.hpp"

namespace cifre {
namespace {

// Linux moves at most about 2 GiB per call; the count must also fit ssize_t.
constexpr std::size_t largest_transfer = INT_MAX;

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

// The program's code for a failed transfer's errno value.
ErrorCode error_code(int error) {
  return error == EDQUOT ? disk_quota_exceeded : static_cast<ErrorCode>(error);
}

// Ignores `signal`, keeping what it did before in `previous` where given; false if that failed.
bool ignore_signal(int signal, struct sigaction* previous = nullptr) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigemptyset(&ignore.sa_mask);
  return ::sigaction(signal, &ignore, previous) == 0;
}

// The two descriptors lead to the same file, pipe or terminal. Two of the null device, or of any
// other device that is not a terminal, share nothing worth keeping in order.
bool same_destination(int one, int other) {
  struct stat first {};
  struct stat second {};
  if (::fstat(one, &first) != 0 || ::fstat(other, &second) != 0) return false;
  if (S_ISCHR(first.st_mode) && S_ISCHR(second.st_mode)) {
    return first.st_rdev == second.st_rdev && ::isatty(one) == 1;
  }
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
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

// Standard input's terminal, in canonical mode: FIONREAD counts the bytes of whole lines.
class TerminalQueue final : public TypedAhead {
 public:
  std::size_t bytes_waiting() override {
    int count = 0;
    return ::ioctl(STDIN_FILENO, FIONREAD, &count) == 0 && count > 0
               ? static_cast<std::size_t>(count)
               : 0;
  }
};

// Standard input, by its descriptor.
class PosixInput final : public InputSource {
 public:
  PosixInput() : is_file_(is_regular_file(STDIN_FILENO)) {}

  ReadResult read(std::span<char> buffer) override {
    for (;;) {
      const ssize_t count =
          ::read(STDIN_FILENO, buffer.data(), std::min(buffer.size(), largest_transfer));
      if (count >= 0) return {static_cast<std::size_t>(count), 0};
      if (const int error = errno; !should_retry(STDIN_FILENO, error, POLLIN)) {
        return {0, error_code(error)};
      }
    }
  }

  void give_back(ByteCount unused_bytes) override {
    // Nothing depends on it: a file whose offset cannot move back is simply left where it is.
    if (is_file_ && unused_bytes != 0) {
      (void)::lseek(STDIN_FILENO, -static_cast<off_t>(unused_bytes), SEEK_CUR);
    }
  }

 private:
  bool is_file_;
};

// Standard output or error, by its descriptor.
class PosixOutput final : public OutputSink {
 public:
  explicit PosixOutput(int descriptor) : descriptor_(descriptor) {}

  ErrorCode write(std::span<const char> bytes) override {
    const int error = write_all(descriptor_, bytes);
    if (error == EPIPE) reader_left_ = true;
    return error_code(error);
  }

  [[nodiscard]] const bool& reader_left() const { return reader_left_; }

 private:
  int descriptor_;
  bool reader_left_ = false;
};

// malloc and free.
class PosixMemory final : public Memory {
 public:
  void* take(std::size_t size) override { return std::malloc(size); }
  void release(void* memory) noexcept override { std::free(memory); }
  // The block's whole pages, where the kernel can (Linux 5.14 and later): elsewhere they are
  // mapped as they are touched, as ever (bench/README.md says what it gains).
  void map_now(void* memory, std::size_t size) noexcept override {
#ifdef MADV_POPULATE_WRITE
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t to_first_page =
        (page - reinterpret_cast<std::uintptr_t>(memory) % page) % page;
    const std::size_t whole_pages = size > to_first_page ? (size - to_first_page) / page * page : 0;
    if (whole_pages != 0) {
      (void)::madvise(static_cast<char*>(memory) + to_first_page, whole_pages, MADV_POPULATE_WRITE);
    }
#else
    (void)memory;
    (void)size;
#endif
  }
  // glibc's malloc keeps a size beside each block and aligns to two words.
  [[nodiscard]] std::size_t bookkeeping() const override { return 2 * sizeof(void*); }
};

}  // namespace

Memory& system_memory() {
  static PosixMemory memory;
  return memory;
}

ClosedPipe prepare_process() {
  // Past a file-size limit a write then fails with EFBIG, reported like any other failure,
  // instead of SIGXFSZ ending the program, entries and all. Should that fail, the limit ends the
  // program as it would have anyway.
  (void)ignore_signal(SIGXFSZ);
#ifdef __GLIBC__
  // glibc's malloc asks the system for 128 KiB more than it needs each time the heap grows, so
  // that near a memory limit a small request fails while pages are still free.
  (void)mallopt(M_TOP_PAD, 0);
#endif
  // SIGPIPE as the caller left it: at its default, and not blocked, it would end the program at
  // the write, before the input is given back; the program ends itself the same way once it has.
  sigset_t blocked;
  const bool sigpipe_blocked =
      ::sigprocmask(SIG_BLOCK, nullptr, &blocked) != 0 || ::sigismember(&blocked, SIGPIPE) == 1;
  struct sigaction previous {};
  if (!ignore_signal(SIGPIPE, &previous)) return ClosedPipe::fails_write;
  const bool was_default = previous.sa_handler == SIG_DFL;
  return was_default && !sigpipe_blocked ? ClosedPipe::ends_program : ClosedPipe::fails_write;
}

void end_as_closed_pipe() {
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  ::sigemptyset(&default_action.sa_mask);
  (void)::sigaction(SIGPIPE, &default_action, nullptr);
  (void)::raise(SIGPIPE);
  // raise() returns where the signal could not end the program after all.
  // cppcheck-suppress unreachableCode
  std::_Exit(1);
}

StandardStreams open_standard_streams(ClosedPipe closed_pipe) {
  static PosixInput input;
  static PosixOutput output(STDOUT_FILENO);
  static PosixOutput error(STDERR_FILENO);
  static TerminalQueue terminal_queue;
  const bool input_at_terminal = ::isatty(STDIN_FILENO) == 1;
  // The terminal whose line the dialogue keeps: standard input's, else standard output's.
  const int terminal = input_at_terminal ? STDIN_FILENO : STDOUT_FILENO;
  const bool at_terminal = ::isatty(terminal) == 1;
  const bool one_destination = same_destination(STDOUT_FILENO, STDERR_FILENO);
  // Every stream and the terminal's queue are static: they outlive the call, as the caller needs.
  // cppcheck-suppress returnDanglingLifetime
  return {input,
          output,
          error,
          {.destinations = one_destination ? Destinations::one : Destinations::two,
           .failure_words = c_library_reason,
           .reader_leaving_ends_program = closed_pipe == ClosedPipe::ends_program,
           .terminal = {.echoes_input = input_at_terminal,
                        .shows_output = at_terminal && same_destination(terminal, STDOUT_FILENO),
                        .shows_messages = at_terminal && same_destination(terminal, STDERR_FILENO),
                        .typed_ahead = input_at_terminal ? &terminal_queue : nullptr}},
          output.reader_left()};
}

}  // namespace cifre
