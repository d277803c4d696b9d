// Tests of the judgments of what a read or a write on a Windows stream came to.

#include "windows_outcomes.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <span>

#include "failure_reason.hpp"

namespace cifre {
namespace {

using Step = TransferVerdict::Step;

// One row of a table: a stream's kind and a call's result go in, and a step, with an error code if
// it is a failure, is expected out. The rows are filled by position, so a field added anywhere but
// at the end would shift the values of each row.
struct Outcome {
  const char* what = "";
  HandleKind kind{};
  // The rows write it as succeeded, count, error: {false, 7, ERROR_MORE_DATA} is a call that
  // failed and yet moved 7 bytes.
  Win32Transfer transfer;
  Step step{};
  // Rows that expect no failure leave it out; it is then 0 and is not compared.
  ErrorCode error = 0;
};

// Runs a table through one of the two judges, which share a signature and so fit one function
// pointer. The checks are EXPECT and not ASSERT, so that a wrong row does not keep the later ones
// from being tried.
void expect_verdicts(TransferVerdict (*judge)(HandleKind, const Win32Transfer&),
                     std::span<const Outcome> outcomes) {
  for (const Outcome& outcome : outcomes) {
    // Adds the row's text to a failure's message, which would otherwise name only the lines of
    // this loop, the same for each row.
    SCOPED_TRACE(outcome.what);
    const TransferVerdict verdict = judge(outcome.kind, outcome.transfer);
    EXPECT_EQ(verdict.step, outcome.step);
    // A verdict's error means something only beside Step::fail, so for the other steps the step
    // alone decides.
    if (outcome.step == Step::fail) {
      EXPECT_EQ(verdict.error, outcome.error);
    }
  }
}

// Each row is what Microsoft's documentation says a call gives back in a situation (the page
// first), and what the user should meet: bytes taken, the end of the input, a pause before the
// next try, or a failure reported with its reason.
TEST(WindowsOutcomes, ReadsAsWindowsDocumentsThem) {
  // Several rows differ in one thing only, and so pin the order of the checks in judge_read.
  // {true, 0, 0} ends a file, the NUL device and the console, but is waited out on a pipe. {true,
  // 0, ERROR_OPERATION_ABORTED} at the console must wait, so that check has to come before the one
  // that takes an empty success for the end. ERROR_INVALID_FUNCTION becomes EISDIR for a directory
  // but stays a Windows code for another device, so the kind is looked at before errno_for is
  // asked.
  const Outcome reads[] = {
      {"ReadFile: bytes from a file", HandleKind::disk_file, {true, 10, 0}, Step::take},
      {"ReadFile: a synchronous read at the end of a file succeeds with no bytes",
       HandleKind::disk_file,
       {true, 0, 0},
       Step::end},
      {"ReadFile: the NUL device reads as an empty file",
       HandleKind::other,
       {true, 0, 0},
       Step::end},
      {"ReadFile: a message longer than the read fails with ERROR_MORE_DATA, with its first part",
       HandleKind::pipe,
       {false, 7, ERROR_MORE_DATA},
       Step::take},
      {"ReadFile: a writer's zero-byte write, or an empty message, succeeds with no bytes",
       HandleKind::pipe,
       {true, 0, 0},
       Step::wait},
      {"Named Pipe Type, Read, and Wait Modes: an empty non-blocking pipe fails with "
       "ERROR_NO_DATA",
       HandleKind::pipe,
       {false, 0, ERROR_NO_DATA},
       Step::wait},
      {"ReadFile: an anonymous pipe whose write handles are closed fails with ERROR_BROKEN_PIPE",
       HandleKind::pipe,
       {false, 0, ERROR_BROKEN_PIPE},
       Step::end},
      {"ReadFile: the end of a pipe may be told as ERROR_HANDLE_EOF",
       HandleKind::pipe,
       {false, 0, ERROR_HANDLE_EOF},
       Step::end},
      {"DisconnectNamedPipe: the client's reads then fail with ERROR_PIPE_NOT_CONNECTED",
       HandleKind::pipe,
       {false, 0, ERROR_PIPE_NOT_CONNECTED},
       Step::end},
      {"ReadFile: a handle closed under the program fails with ERROR_INVALID_HANDLE",
       HandleKind::pipe,
       {false, 0, ERROR_INVALID_HANDLE},
       Step::fail,
       EBADF},
      {"ReadConsole: a typed line", HandleKind::console, {true, 5, 0}, Step::take},
      {"ReadConsole: Ctrl-C ends the read with ERROR_OPERATION_ABORTED, the handler then ends "
       "the program",
       HandleKind::console,
       {true, 0, ERROR_OPERATION_ABORTED},
       Step::wait},
      {"ReadConsole: the same, told as a failure",
       HandleKind::console,
       {false, 0, ERROR_OPERATION_ABORTED},
       Step::wait},
      {"ReadConsole: a console with no more input succeeds with nothing",
       HandleKind::console,
       {true, 0, 0},
       Step::end},
      {"ReadConsole: Windows 7's console refuses a large read with ERROR_NOT_ENOUGH_MEMORY",
       HandleKind::console,
       {false, 0, ERROR_NOT_ENOUGH_MEMORY},
       Step::fail,
       windows_error(ERROR_NOT_ENOUGH_MEMORY)},
      {"ReadFile: a directory opened for reading fails with ERROR_INVALID_FUNCTION",
       HandleKind::directory,
       {false, 0, ERROR_INVALID_FUNCTION},
       Step::fail,
       EISDIR},
      {"LockFileEx: a range locked by another process fails with ERROR_LOCK_VIOLATION",
       HandleKind::disk_file,
       {false, 0, ERROR_LOCK_VIOLATION},
       Step::fail,
       EACCES},
      {"ReadFile: a handle opened without read access fails with ERROR_ACCESS_DENIED",
       HandleKind::disk_file,
       {false, 0, ERROR_ACCESS_DENIED},
       Step::fail,
       EACCES},
      {"ReadFile: a device that cannot be read fails with ERROR_INVALID_FUNCTION",
       HandleKind::other,
       {false, 0, ERROR_INVALID_FUNCTION},
       Step::fail,
       windows_error(ERROR_INVALID_FUNCTION)},
  };
  // The span takes its length from the array, so a row added above is tried with no count to
  // change.
  expect_verdicts(judge_read, reads);
}

TEST(WindowsOutcomes, WritesAsWindowsDocumentsThem) {
  // Some codes mean something else here than on a read: ERROR_NO_DATA and ERROR_BROKEN_PIPE, which
  // make a pipe's read wait or end, both fail a write with EPIPE. {true, 0, 0} waits on a pipe,
  // while the file and the console get EIO, which the judge picks itself because the transfer
  // carries no error. The last row's 0xc000013a is above 0x7fffffff, so it fits an unsigned 32-bit
  // value but not a signed one; errno_for has no case for it and must hand it to windows_error
  // unchanged.
  const Outcome writes[] = {
      {"WriteFile: bytes taken", HandleKind::disk_file, {true, 3, 0}, Step::take},
      {"WriteFile: a full non-blocking byte-mode pipe succeeds with fewer bytes, or none",
       HandleKind::pipe,
       {true, 0, 0},
       Step::wait},
      {"WriteFile: a file that takes nothing would take nothing again",
       HandleKind::disk_file,
       {true, 0, 0},
       Step::fail,
       EIO},
      {"WriteConsole: a console that takes nothing would take nothing again",
       HandleKind::console,
       {true, 0, 0},
       Step::fail,
       EIO},
      {"WriteFile: a pipe whose reader has gone fails with ERROR_BROKEN_PIPE",
       HandleKind::pipe,
       {false, 0, ERROR_BROKEN_PIPE},
       Step::fail,
       EPIPE},
      {"WriteFile: a pipe that is being closed fails with ERROR_NO_DATA",
       HandleKind::pipe,
       {false, 0, ERROR_NO_DATA},
       Step::fail,
       EPIPE},
      {"DisconnectNamedPipe: the client's writes then fail with ERROR_PIPE_NOT_CONNECTED",
       HandleKind::pipe,
       {false, 0, ERROR_PIPE_NOT_CONNECTED},
       Step::fail,
       EPIPE},
      {"WriteFile: a full disk fails with ERROR_DISK_FULL",
       HandleKind::disk_file,
       {false, 0, ERROR_DISK_FULL},
       Step::fail,
       ENOSPC},
      {"WriteFile: a full disk may be told as ERROR_HANDLE_DISK_FULL",
       HandleKind::disk_file,
       {false, 0, ERROR_HANDLE_DISK_FULL},
       Step::fail,
       ENOSPC},
      {"WriteFile: the user's disk quota used up fails with ERROR_DISK_QUOTA_EXCEEDED",
       HandleKind::disk_file,
       {false, 0, error_disk_quota_exceeded},
       Step::fail,
       disk_quota_exceeded},
      {"WriteFile: a write-protected medium fails with ERROR_WRITE_PROTECT",
       HandleKind::disk_file,
       {false, 0, ERROR_WRITE_PROTECT},
       Step::fail,
       EROFS},
      {"WriteFile: a file past its system's largest size fails with ERROR_FILE_TOO_LARGE",
       HandleKind::disk_file,
       {false, 0, ERROR_FILE_TOO_LARGE},
       Step::fail,
       EFBIG},
      {"WriteFile: a handle opened without write access fails with ERROR_ACCESS_DENIED",
       HandleKind::disk_file,
       {false, 0, ERROR_ACCESS_DENIED},
       Step::fail,
       EACCES},
      {"WriteConsole: Windows 7's console refuses a large write with ERROR_NOT_ENOUGH_MEMORY",
       HandleKind::console,
       {false, 0, ERROR_NOT_ENOUGH_MEMORY},
       Step::fail,
       windows_error(ERROR_NOT_ENOUGH_MEMORY)},
      {"NTSTATUS codes, such as STATUS_CONTROL_C_EXIT, keep their top bit",
       HandleKind::disk_file,
       {false, 0, 0xc000013aU},
       Step::fail,
       windows_error(0xc000013aU)},
  };
  // These rows hold for judge_write alone: judge_read would, for one, answer ERROR_BROKEN_PIPE
  // with the end of the input and not with a failure.
  expect_verdicts(judge_write, writes);
}

}  // namespace
}  // namespace cifre
