// The system layer on Windows: the standard streams by their handles, the console in UTF-16, the
// waits that non-blocking pipes need, and Windows' own words for a failure.

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "system_io.hpp"
#include "user_texts.hpp"
#include "utf8.hpp"
#include "windows_handles.hpp"
#include "windows_outcomes.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace cifre {

namespace {

// Before Windows 8 the console takes the buffer of each call from a 64 KiB heap that it shares,
// and fails calls much larger than 8 KiB with ERROR_NOT_ENOUGH_MEMORY.
constexpr std::size_t console_transfer_limit = std::size_t{8} << 10;
constexpr std::size_t console_units = console_transfer_limit / sizeof(char16_t);
// ReadFile and WriteFile count in DWORDs.
constexpr std::size_t largest_transfer = std::size_t{1} << 30;
// A pipe takes a large write in pieces as its reader drains it; under Wine each piece costs a
// round trip to its server, and writes of 192 KiB through a pipe drained at once took 1.6 times
// as long as the same bytes in writes of 64 KiB (bench/README.md).
constexpr std::size_t largest_pipe_write = std::size_t{64} << 10;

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

DWORD dword_size(std::size_t size, std::size_t most) {
  return static_cast<DWORD>(std::min(size, most));
}

// One of the standard streams as the system knows it.
struct StreamHandle {
  HANDLE handle = nullptr;
  HandleKind kind = HandleKind::other;
  std::size_t pipe_buffer_size = 0;  // for a pipe
};

StreamHandle stream_handle(HANDLE handle) {
  HandleFacts facts;
  DWORD console_mode = 0;
  facts.console = GetConsoleMode(handle, &console_mode) != 0;
  if (!facts.console) facts.file_type = GetFileType(handle);
  if (facts.file_type == FILE_TYPE_PIPE) {
    DWORD outgoing = 0;
    DWORD incoming = 0;
    facts.pipe_info_given = GetNamedPipeInfo(handle, nullptr, &outgoing, &incoming, nullptr) != 0;
    facts.pipe_info_error = facts.pipe_info_given ? 0 : GetLastError();
    facts.outgoing_buffer = outgoing;
    facts.incoming_buffer = incoming;
  } else if (facts.file_type == FILE_TYPE_DISK) {
    BY_HANDLE_FILE_INFORMATION information{};
    facts.directory = GetFileInformationByHandle(handle, &information) != 0 &&
                      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  }
  const StreamKind kind = classify_handle(facts);
  return {handle, kind.kind, kind.pipe_buffer_size};
}

StreamHandle handle_of(DWORD standard_stream) {
  return stream_handle(GetStdHandle(standard_stream));
}

// What a read or a write came to, once the stream was waited for: how many bytes or units moved.
struct Transferred {
  TransferVerdict verdict;
  std::size_t count = 0;
};

// Makes the read or write `call` (BOOL call(DWORD* count)) until `judge` takes its outcome for
// more than "not yet", pausing between tries.
template <typename Call>
Transferred transfer(TransferVerdict (*judge)(HandleKind, const Win32Transfer&), HandleKind kind,
                     Call call) {
  GrowingPause pause;
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    DWORD count = 0;
    const BOOL succeeded = call(&count);
    const TransferVerdict verdict = judge(kind, {succeeded != 0, count, GetLastError()});
    if (verdict.step != TransferVerdict::Step::wait) return {verdict, count};
    Sleep(pause.next_milliseconds());
  }
}

ReadResult read_result(const Transferred& read) {
  switch (read.verdict.step) {
    case TransferVerdict::Step::take:
      return {read.count, 0};
    case TransferVerdict::Step::fail:
      return {0, read.verdict.error};
    case TransferVerdict::Step::end:
    case TransferVerdict::Step::wait:
      break;
  }
  return {};
}

// The console's input, read in UTF-16 and handed on as such, little-endian, for the dialogue to
// decode. The dialogue's reads and the wait before a window of the program's own closes share
// it, so that the wait knows where the last read left the typed line.
class ConsoleInput {
 public:
  explicit ConsoleInput(HANDLE handle) : handle_(handle) {}

  ReadResult read(std::span<char> buffer) {
    // The console takes a buffer of any alignment: units are copied into it as bytes.
    const Transferred units_read = read_units(buffer.data(), buffer.size() / sizeof(char16_t));
    if (units_read.verdict.step != TransferVerdict::Step::take) return read_result(units_read);
    return {units_read.count * sizeof(char16_t), 0};
  }

  // Reads on, dropping what is read, to the end of a line that the last read did not reach: a
  // line longer than one read leaves its rest, line end and all, in the console, where whatever
  // reads the console next (the shell) would take it. Only in line-input mode has the line been
  // typed to its end; in any other, nothing more is read.
  void finish_line() {
    DWORD mode = 0;
    if (GetConsoleMode(handle_, &mode) == 0 || (mode & ENABLE_LINE_INPUT) == 0) return;
    std::array<char16_t, console_units> units{};
    while (line_open_ &&
           read_units(units.data(), units.size()).verdict.step == TransferVerdict::Step::take) {
    }
  }

  // Returns once a line end is read, or the console has nothing more to give.
  void wait_for_line_end() {
    std::array<char16_t, 256> units{};
    do {
      if (read_units(units.data(), units.size()).verdict.step != TransferVerdict::Step::take) {
        return;
      }
    } while (line_open_);
  }

 private:
  // One read of at most `most` units into `units`. A line longer than that comes in several
  // reads; one that Ctrl-C cut short is waited out, while the console's handler ends the program.
  Transferred read_units(void* units, std::size_t most) {
    const Transferred units_read = transfer(judge_read, HandleKind::console, [&](DWORD* count) {
      return ReadConsoleW(handle_, units, dword_size(most, console_units), count, nullptr);
    });
    if (units_read.verdict.step == TransferVerdict::Step::take) {
      char16_t last = 0;
      std::memcpy(&last, static_cast<const char*>(units) + (units_read.count - 1) * sizeof last,
                  sizeof last);
      line_open_ = last != u'\n';
    }
    return units_read;
  }

  HANDLE handle_;
  bool line_open_ = false;
};

ConsoleInput& console_input() {
  static ConsoleInput console(GetStdHandle(STD_INPUT_HANDLE));
  return console;
}

// The console window that a double-clicked program has to itself.
class ConsoleWindow final : public OwnConsole {
 public:
  // The rest of the last line read was dropped when the reading ended.
  void discard_typed_ahead() override {
    (void)FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
  }

  void wait_for_enter(int status) override {
    status_at_close = status;
    (void)SetConsoleCtrlHandler(end_at_close, TRUE);
    console_input().wait_for_line_end();
    (void)SetConsoleCtrlHandler(end_at_close, FALSE);
  }

 private:
  // Runs on a thread of its own when the window is being closed: everything has been written
  // before the wait, so the program can end there, with the status it would have had, where
  // Windows would end it with STATUS_CONTROL_C_EXIT. Every other event is left to Windows, which
  // ends the program at Ctrl-C as at any other time.
  static BOOL WINAPI end_at_close(DWORD event) {
    if (event != CTRL_CLOSE_EVENT) return FALSE;
    ExitProcess(static_cast<UINT>(status_at_close.load()));
  }

  static inline std::atomic<int> status_at_close = 0;
};

// Standard input. The console itself, rather than ReadFile, which reads in the console's code
// page, turns a Ctrl-Z at the start of a line into the end of the input and hides the line end
// after it, is read in UTF-16.
class WindowsInput final : public InputSource {
 public:
  WindowsInput() : stream_(handle_of(STD_INPUT_HANDLE)) {}

  // Whether the input is the console, read in UTF-16: decided here alone.
  [[nodiscard]] bool is_console() const { return stream_.kind == HandleKind::console; }

  ReadResult read(std::span<char> buffer) override {
    if (is_console()) return console_input().read(buffer);
    return read_result(transfer(judge_read, stream_.kind, [&](DWORD* count) {
      return ReadFile(stream_.handle, buffer.data(), dword_size(buffer.size(), largest_transfer),
                      count, nullptr);
    }));
  }

  void give_back(ByteCount unused_bytes) override {
    // A console takes nothing back, and the rest of the typed line is for nobody else.
    if (is_console()) {
      console_input().finish_line();
      return;
    }
    // Nothing depends on it: a file whose offset cannot move back is simply left where it is.
    if (stream_.kind != HandleKind::disk_file || unused_bytes == 0) return;
    LARGE_INTEGER distance{};
    distance.QuadPart = -static_cast<LONGLONG>(unused_bytes);
    (void)SetFilePointerEx(stream_.handle, distance, nullptr, FILE_CURRENT);
  }

 private:
  StreamHandle stream_;
};

// Standard output or error, at most 8 KiB at a time on a console.
class WindowsOutput final : public OutputSink {
 public:
  explicit WindowsOutput(DWORD standard_stream) : stream_(handle_of(standard_stream)) {}

  ErrorCode write(std::span<const char> bytes) override {
    const ErrorCode error = write_all(bytes);
    if (error == EPIPE) reader_left_ = true;
    return error;
  }

  [[nodiscard]] const StreamHandle& stream() const { return stream_; }
  [[nodiscard]] const bool& reader_left() const { return reader_left_; }

 private:
  ErrorCode write_all(std::span<const char> bytes) {
    if (stream_.kind == HandleKind::console) {
      std::array<char16_t, console_units> units{};
      for (std::string_view rest(bytes.data(), bytes.size()); !rest.empty();) {
        std::span<const char16_t> converted =
            std::span(units).first(console_text_.convert(rest, units));
        while (!converted.empty()) {
          const Transferred written = transfer(judge_write, HandleKind::console, [&](DWORD* count) {
            return WriteConsoleW(stream_.handle, converted.data(),
                                 dword_size(converted.size(), console_units), count, nullptr);
          });
          if (written.verdict.step == TransferVerdict::Step::fail) return written.verdict.error;
          converted = converted.subspan(written.count);
        }
      }
      return 0;
    }
    while (!bytes.empty()) {
      const Transferred written = transfer(judge_write, stream_.kind, [&](DWORD* count) {
        const std::size_t most = pipe_took_nothing_                 ? stream_.pipe_buffer_size
                                 : stream_.kind == HandleKind::pipe ? largest_pipe_write
                                                                    : largest_transfer;
        const BOOL done =
            WriteFile(stream_.handle, bytes.data(), dword_size(bytes.size(), most), count, nullptr);
        if (done != 0 && *count == 0 && stream_.kind == HandleKind::pipe) pipe_took_nothing_ = true;
        return done;
      });
      if (written.verdict.step == TransferVerdict::Step::fail) return written.verdict.error;
      bytes = bytes.subspan(written.count);
    }
    return 0;
  }

  StreamHandle stream_;
  bool reader_left_ = false;
  Utf8ToUtf16 console_text_;
  // Set once a pipe took nothing: it is non-blocking, and a write larger than its free space
  // might never be taken.
  bool pipe_took_nothing_ = false;
};

// Windows' own words for a Windows failure, in the user's language, as UTF-8, and the C
// library's for an errno value (see Surroundings::failure_words). Like strerror's, the text stays
// valid until the next call.
std::string_view windows_reason(ErrorCode error) {
  if (error < windows_error_base) return c_library_reason(error);
  constexpr std::size_t most_units = 512;
  std::array<wchar_t, most_units> text{};
  const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code_to_show(error).number, 0, text.data(),
                                      static_cast<DWORD>(text.size()), nullptr);
  if (length == 0) return user_texts::unknown_failure;
  std::array<char16_t, most_units> units{};
  std::copy_n(text.begin(), length, units.begin());
  static std::array<char, Utf16ToUtf8::most_bytes(most_units)> reason;
  std::string_view converted(reason.data(),
                             Utf16ToUtf8().convert(std::span(units).first(length), reason));
  while (!converted.empty() &&
         (converted.back() == '\n' || converted.back() == '\r' || converted.back() == ' ')) {
    converted.remove_suffix(1);
  }
  return converted;
}

// The C runtime's malloc and free.
class WindowsMemory final : public Memory {
 public:
  void* take(std::size_t size) override { return std::malloc(size); }
  void release(void* memory) noexcept override { std::free(memory); }
  // The C runtime's heap keeps a size beside each block and aligns to two words.
  [[nodiscard]] std::size_t bookkeeping() const override { return 2 * sizeof(void*); }
};

}  // namespace

Memory& system_memory() {
  static WindowsMemory memory;
  return memory;
}

// Without signals, a closed pipe fails the write.
ClosedPipe prepare_process() { return ClosedPipe::fails_write; }

void end_as_closed_pipe() {
  std::_Exit(1);  // never asked for: prepare_process() has a closed pipe fail the write
}

namespace {

// The two handles are the same kernel object, where Windows can tell: CompareObjectHandles is
// looked up at run time, since Windows 10 and Wine 8 have it and Windows 7 has not.
std::optional<bool> same_object(HANDLE one, HANDLE other) {
  using Compare = BOOL(WINAPI*)(HANDLE, HANDLE);
  const HMODULE kernelbase = GetModuleHandleW(L"kernelbase.dll");
  const FARPROC found =
      kernelbase == nullptr ? nullptr : GetProcAddress(kernelbase, "CompareObjectHandles");
  if (found == nullptr) return std::nullopt;
  return std::bit_cast<Compare>(found)(one, other) != 0;
}

// What the file IDs of two handles say: the ID that Windows 8 and later, and Wine, give, or
// else the file index that Windows 7 gives a file.
FileIds compare_file_ids(HANDLE one, HANDLE other) {
  const auto judged = [](bool same_id, bool same_volume, bool volume_numbered) {
    if (!same_id || !same_volume) return FileIds::different;
    return volume_numbered ? FileIds::same : FileIds::same_on_unnumbered_volumes;
  };
  FILE_ID_INFO first_id{};
  FILE_ID_INFO second_id{};
  if (GetFileInformationByHandleEx(one, FileIdInfo, &first_id, sizeof first_id) != 0 &&
      GetFileInformationByHandleEx(other, FileIdInfo, &second_id, sizeof second_id) != 0) {
    return judged(std::memcmp(&first_id.FileId, &second_id.FileId, sizeof first_id.FileId) == 0,
                  first_id.VolumeSerialNumber == second_id.VolumeSerialNumber,
                  first_id.VolumeSerialNumber != 0);
  }
  BY_HANDLE_FILE_INFORMATION first{};
  BY_HANDLE_FILE_INFORMATION second{};
  if (GetFileInformationByHandle(one, &first) != 0 &&
      GetFileInformationByHandle(other, &second) != 0) {
    return judged(first.nFileIndexHigh == second.nFileIndexHigh &&
                      first.nFileIndexLow == second.nFileIndexLow,
                  first.dwVolumeSerialNumber == second.dwVolumeSerialNumber,
                  first.dwVolumeSerialNumber != 0);
  }
  return FileIds::unknown;
}

}  // namespace

StandardStreams open_standard_streams(ClosedPipe /*closed_pipe*/) {
  static WindowsInput input;
  static WindowsOutput output(STD_OUTPUT_HANDLE);
  static WindowsOutput error(STD_ERROR_HANDLE);
  static ConsoleWindow window;
  const bool output_at_console = output.stream().kind == HandleKind::console;
  const bool error_at_console = error.stream().kind == HandleKind::console;
  // Started from a shell, the console holds the shell too; started by a double-click (or
  // `start`), the program is alone in it, and the console closes when the program ends.
  std::array<DWORD, 2> processes{};
  const bool alone = input.is_console() && output_at_console &&
                     GetConsoleProcessList(processes.data(), processes.size()) == 1;
  // Every stream and the window are static: they outlive the call, as the caller needs.
  // cppcheck-suppress returnDanglingLifetime
  return {input,
          output,
          error,
          {.line_end = "\r\n",
           .ctrl_z_ends_input = true,
           .input_in_utf16 = input.is_console(),
           .destinations =
               destinations(output.stream().kind, error.stream().kind,
                            same_object(output.stream().handle, error.stream().handle),
                            compare_file_ids(output.stream().handle, error.stream().handle)),
           .failure_words = windows_reason,
           .terminal = {.echoes_input = input.is_console(),
                        .shows_output = output_at_console,
                        .shows_messages = error_at_console,
                        .own_console = alone ? &window : nullptr}},
          output.reader_left()};
}

}  // namespace cifre
