// Tests of the judgments of what a read or a write on a Windows stream came to.

#include "windows_outcomes.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <span>

#include "failure_reason.hpp"

namespace cifre {
namespace {

using Step = TransferVerdict::Step;
namespace error = win32_error;

struct Outcome {
  const char* what = "";
  HandleKind kind{};
  Win32Transfer transfer;
  Step step{};
  ErrorCode error = 0;
};

void expect_verdicts(TransferVerdict (*judge)(HandleKind, const Win32Transfer&),
                     std::span<const Outcome> outcomes) {
  for (const Outcome& outcome : outcomes) {
    SCOPED_TRACE(outcome.what);
    const TransferVerdict verdict = judge(outcome.kind, outcome.transfer);
    EXPECT_EQ(verdict.step, outcome.step);
    if (outcome.step == Step::fail) {
      EXPECT_EQ(verdict.error, outcome.error);
    }
  }
}

TEST(WindowsOutcomes, ReadsEndOnlyWhereTheInputHasEnded) {
  const Outcome reads[] = {
      {"bytes from a file", HandleKind::disk_file, {true, 10, 0}, Step::take},
      {"the end of a file", HandleKind::disk_file, {true, 0, 0}, Step::end},
      {"the NUL device", HandleKind::other, {true, 0, 0}, Step::end},
      {"part of a message larger than the read",
       HandleKind::pipe,
       {false, 7, error::more_data},
       Step::take},
      {"an empty message or an empty write", HandleKind::pipe, {true, 0, 0}, Step::wait},
      {"a non-blocking pipe with nothing in it yet",
       HandleKind::pipe,
       {false, 0, error::no_data},
       Step::wait},
      {"the writer has closed the pipe",
       HandleKind::pipe,
       {false, 0, error::broken_pipe},
       Step::end},
      {"the end of the pipe", HandleKind::pipe, {false, 0, error::handle_eof}, Step::end},
      {"a pipe that fails for another reason",
       HandleKind::pipe,
       {false, 0, error::invalid_handle},
       Step::fail,
       EBADF},
      {"the server has disconnected",
       HandleKind::pipe,
       {false, 0, error::pipe_not_connected},
       Step::end},
      {"a typed line", HandleKind::console, {true, 5, 0}, Step::take},
      {"Ctrl-C during the read",
       HandleKind::console,
       {true, 0, error::operation_aborted},
       Step::wait},
      {"Ctrl-C, told as a failure",
       HandleKind::console,
       {false, 0, error::operation_aborted},
       Step::wait},
      {"the console has nothing more", HandleKind::console, {true, 0, 0}, Step::end},
      {"too large a read for an old console",
       HandleKind::console,
       {false, 0, error::not_enough_memory},
       Step::fail,
       windows_error(error::not_enough_memory)},
      {"a directory",
       HandleKind::directory,
       {false, 0, error::invalid_function},
       Step::fail,
       EISDIR},
      {"a code of the program's table",
       HandleKind::disk_file,
       {false, 0, error::access_denied},
       Step::fail,
       EACCES},
      {"a code outside the table",
       HandleKind::other,
       {false, 0, error::invalid_function},
       Step::fail,
       windows_error(error::invalid_function)},
  };
  expect_verdicts(judge_read, reads);
}

TEST(WindowsOutcomes, WritesWaitOnlyForAPipe) {
  const Outcome writes[] = {
      {"bytes taken", HandleKind::disk_file, {true, 3, 0}, Step::take},
      {"a full non-blocking pipe", HandleKind::pipe, {true, 0, 0}, Step::wait},
      {"a file that takes nothing", HandleKind::disk_file, {true, 0, 0}, Step::fail, EIO},
      {"a console that takes nothing", HandleKind::console, {true, 0, 0}, Step::fail, EIO},
      {"the reader has gone", HandleKind::pipe, {false, 0, error::no_data}, Step::fail, EPIPE},
      {"nobody at the other end",
       HandleKind::pipe,
       {false, 0, error::pipe_not_connected},
       Step::fail,
       EPIPE},
      {"the disk is full", HandleKind::disk_file, {false, 0, error::disk_full}, Step::fail, ENOSPC},
      {"the user's disk quota is used up",
       HandleKind::disk_file,
       {false, 0, error::disk_quota_exceeded},
       Step::fail,
       disk_quota_exceeded},
      {"a code outside the table",
       HandleKind::console,
       {false, 0, error::not_enough_memory},
       Step::fail,
       windows_error(error::not_enough_memory)},
      {"a code with its top bit set, carried whole",
       HandleKind::disk_file,
       {false, 0, 0xc000013aU},
       Step::fail,
       windows_error(0xc000013aU)},
  };
  expect_verdicts(judge_write, writes);
}

}  // namespace
}  // namespace cifre
