/*
 * Holds the Windows handle rules to tables of examples: what a finished read or write means for
 * each kind of handle, which kind a handle is, whether two outputs reach one destination, and
 * which console event ends the closing wait. The functions under test get plain values, so no row
 * opens a real handle or provokes a real failure. The read and write tables share one row type and
 * one checking loop; the other tables have row types of their own. Each row carries a text that
 * names it when an expectation fails. The tests share no state and may run in any order.
 */
#include "windows_transfers.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <span>

#include "failure_reason.hpp"

namespace cifre {
namespace {

using Step = TransferVerdict::Step;
namespace error = win32_error;

// One row for either judge. Rows are filled by position, so the order of the fields matters; a row
// that expects no failure leaves out `error`, which then stays 0.
struct Outcome {
  const char* what = "";
  HandleKind kind{};
  Win32Transfer transfer;
  Step step{};
  ErrorCode error = 0;
};

// Takes the judge as a function pointer so that reads and writes go through the same checks. The
// span accepts a table of any length, so a new row needs no count changed.
void expect_verdicts(TransferVerdict (*judge)(HandleKind, const Win32Transfer&),
                     std::span<const Outcome> outcomes) {
  for (const Outcome& outcome : outcomes) {
    // The expectations don't stop the loop: a wrong row is reported under its text and the rows
    // after it still run.
    SCOPED_TRACE(outcome.what);
    const TransferVerdict verdict = judge(outcome.kind, outcome.transfer);
    EXPECT_EQ(verdict.step, outcome.step);
    // An error is compared only where the row expects a failure. For the other steps, whatever the
    // verdict holds there goes unchecked.
    if (outcome.step == Step::fail) {
      EXPECT_EQ(verdict.error, outcome.error);
    }
  }
}

TEST(WindowsTransfers, ReadsEndOnlyWhereTheInputHasEnded) {
  // The kind of handle decides what a successful read of 0 bytes means: the end for a file, a
  // console or the NUL device, but a wait for a pipe, where an empty write looks the same. The
  // code counts even beside success: a console's {true, 0, operation_aborted} is a wait, while
  // {true, 0, 0} is the end. Bytes can also come with a failure: {false, 7, more_data} must be
  // taken, or those 7 would be lost. One code may differ by kind: invalid_function is EISDIR for a
  // directory, but is carried by windows_error for another handle.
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

TEST(WindowsTransfers, WritesWaitOnlyForAPipe) {
  // Taking 0 bytes with success is a wait for a pipe, but EIO for a file or a console, where
  // waiting could repeat for ever. no_data also turns round: a read waits on it, a write fails
  // with EPIPE. 0xc000013a doesn't fit a signed 32-bit integer as a positive number, hence the row
  // that wants it whole.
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

TEST(WindowsTransfers, TellsTheKindOfAHandleFromWhatTheSystemSaid) {
  namespace type = win32_file_type;
  // `pipe_buffer_size` stays 0 in rows for handles that aren't pipes, and that 0 is checked too.
  struct Case {
    const char* what = "";
    HandleFacts facts;
    HandleKind kind{};
    std::size_t pipe_buffer_size = 0;
  };
  // Windows gives sockets the file type of pipes, so the type alone can't settle the kind; the
  // error from asking for pipe details does. access_denied still means a pipe, with the assumed
  // size, while invalid_function and invalid_handle mean something else. Of 65536 out and 8192 in,
  // 8192 is expected; with only 1024 in given, 1024.
  const Case cases[] = {
      {"a console", {.console = true}, HandleKind::console},
      {"a file", {.file_type = type::disk}, HandleKind::disk_file},
      {"a directory", {.file_type = type::disk, .directory = true}, HandleKind::directory},
      {"the NUL device", {.file_type = type::character}, HandleKind::other},
      {"what nobody knows", {.file_type = type::unknown}, HandleKind::other},
      {"a pipe that says its buffers",
       {.file_type = type::pipe,
        .pipe_info_given = true,
        .outgoing_buffer = 65536,
        .incoming_buffer = 8192},
       HandleKind::pipe,
       8192},
      {"a pipe with one buffer",
       {.file_type = type::pipe, .pipe_info_given = true, .incoming_buffer = 1024},
       HandleKind::pipe,
       1024},
      {"a pipe with none",
       {.file_type = type::pipe, .pipe_info_given = true},
       HandleKind::pipe,
       assumed_pipe_buffer},
      // A named pipe's outbound server end, or a client opened for writing only.
      {"a pipe that may not be asked",
       {.file_type = type::pipe, .pipe_info_error = error::access_denied},
       HandleKind::pipe,
       assumed_pipe_buffer},
      {"a socket",
       {.file_type = type::pipe, .pipe_info_error = error::invalid_function},
       HandleKind::other},
      {"a socket that says nothing",
       {.file_type = type::pipe, .pipe_info_error = error::invalid_handle},
       HandleKind::other},
  };
  for (const Case& tried : cases) {
    SCOPED_TRACE(tried.what);
    const StreamKind kind = classify_handle(tried.facts);
    EXPECT_EQ(kind.kind, tried.kind);
    EXPECT_EQ(kind.pipe_buffer_size, tried.pipe_buffer_size);
  }
}

// Where standard output and error are one destination, each message is sent at once, after the
// output before it; elsewhere messages are collected, which a flood of refused words needs.
TEST(WindowsTransfers, TellsWhereOutputAndMessagesGoToOnePlace) {
  using Kind = HandleKind;
  // The two optionals have three states: yes, no, and no answer. An absent answer must not be read
  // as a no, since the rows expect different results for them.
  struct Case {
    const char* what = "";
    Kind output{};
    Kind error{};
    std::optional<bool> same_object;
    std::optional<bool> same_file;
    bool one = false;
  };
  const std::optional<bool> unknown;
  // Two consoles count as one even when the objects differ. Otherwise a yes to either question is
  // enough: one file opened twice is two objects but the same file. With no answer at all, two
  // pipes are taken as one, yet a file and a pipe are not.
  const Case cases[] = {
      {"the console", Kind::console, Kind::console, false, unknown, true},
      {"the console and a pipe", Kind::console, Kind::pipe, false, false, false},
      {"one pipe (2>&1)", Kind::pipe, Kind::pipe, true, unknown, true},
      {"two pipes", Kind::pipe, Kind::pipe, false, unknown, false},
      {"one pipe under Wine, a handle each", Kind::pipe, Kind::pipe, false, true, true},
      {"two pipes under Wine", Kind::pipe, Kind::pipe, false, false, false},
      {"two pipes, before Windows 10", Kind::pipe, Kind::pipe, unknown, unknown, true},
      {"one file", Kind::disk_file, Kind::disk_file, true, true, true},
      {"one file opened twice", Kind::disk_file, Kind::disk_file, false, true, true},
      {"one file, before Windows 10", Kind::disk_file, Kind::disk_file, unknown, true, true},
      {"two files", Kind::disk_file, Kind::disk_file, false, false, false},
      {"two files, before Windows 10", Kind::disk_file, Kind::disk_file, unknown, false, false},
      {"two NUL devices", Kind::other, Kind::other, false, unknown, false},
      {"a file and a pipe", Kind::disk_file, Kind::pipe, unknown, unknown, false},
  };
  for (const Case& tried : cases) {
    SCOPED_TRACE(tried.what);
    EXPECT_EQ(one_destination(tried.output, tried.error, tried.same_object, tried.same_file),
              tried.one);
  }
}

// Closing the window during the wait ends the program with the status it would have had; Ctrl-C
// and the rest are Windows' own business.
TEST(WindowsTransfers, EndsTheCloseWaitOnlyWhenTheWindowCloses) {
  namespace event = win32_console_event;
  EXPECT_TRUE(ends_the_close_wait(event::close));
  for (const std::uint32_t other :
       {event::ctrl_c, event::ctrl_break, event::logoff, event::shutdown}) {
    // These rows have no text, so the event's number marks the one that failed.
    SCOPED_TRACE(other);
    EXPECT_FALSE(ends_the_close_wait(other));
  }
}

}  // namespace
}  // namespace cifre
