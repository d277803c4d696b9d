/*
 * Turns what Windows said of a standard stream into decisions: what the handle is, whether two
 * streams share a destination, and what to do after a read or a write. The kind that
 * classify_handle gives is what one_destination and both judges take, since the same result, such
 * as a success with no bytes, means different things on a pipe and on a file. A failed transfer
 * gets its code from errno_for, except a directory's read. Nothing is kept between calls, so each
 * answer depends on the arguments alone.
 */
#include "windows_transfers.hpp"

#include <algorithm>
#include <cerrno>

#include "failure_reason.hpp"

namespace cifre {
namespace {

using Step = TransferVerdict::Step;

// Asked only by judge_read, for which a writer that has gone is the ordinary end of the input;
// judge_write lets errno_for turn broken_pipe and pipe_not_connected into EPIPE.
bool is_end_of_pipe(std::uint32_t error) {
  return error == win32_error::broken_pipe || error == win32_error::handle_eof ||
         error == win32_error::pipe_not_connected;  // a named pipe's server disconnected
}

}  // namespace

bool ends_the_close_wait(std::uint32_t event) { return event == win32_console_event::close; }

StreamKind classify_handle(const HandleFacts& facts) {
  if (facts.console) return {HandleKind::console};
  switch (facts.file_type) {
    case win32_file_type::disk:
      return {facts.directory ? HandleKind::directory : HandleKind::disk_file};
    case win32_file_type::pipe:
      if (facts.pipe_info_given) {
        // Either way round, the smaller buffer bounds what one write can count on.
        const std::uint32_t outgoing = facts.outgoing_buffer;
        const std::uint32_t incoming = facts.incoming_buffer;
        // A 0 is replaced by the other side's size before the minimum is taken: 0 and 1024 give
        // 1024, and only two zeros leave 0, which becomes 4096.
        const std::uint32_t smaller =
            std::min(outgoing == 0 ? incoming : outgoing, incoming == 0 ? outgoing : incoming);
        return {HandleKind::pipe, smaller == 0 ? assumed_pipe_buffer : smaller};
      }
      if (facts.pipe_info_error == win32_error::access_denied) {
        return {HandleKind::pipe, assumed_pipe_buffer};
      }
      return {HandleKind::other};
    default:
      return {HandleKind::other};
  }
}

bool one_destination(HandleKind output, HandleKind error, std::optional<bool> same_object,
                     std::optional<bool> same_file) {
  if (output != error) return false;
  if (output == HandleKind::console || same_object == true || same_file == true) return true;
  // Neither source said yes. A no from either one now settles it as false; only silence from both
  // gives true.
  return !same_object.has_value() && !same_file.has_value();
}

TransferVerdict judge_read(HandleKind kind, const Win32Transfer& transfer) {
  // A message larger than the read: this part is read, the rest follows.
  const bool read = transfer.succeeded || transfer.error == win32_error::more_data;
  if (read && transfer.count != 0) return {Step::take};
  // Has to stand before the test for an empty success, which would take {true, 0,
  // operation_aborted} for the end of the input.
  if (kind == HandleKind::console && transfer.error == win32_error::operation_aborted) {
    return {Step::wait};
  }
  if (read) return {kind == HandleKind::pipe ? Step::wait : Step::end};
  if (is_end_of_pipe(transfer.error)) return {Step::end};
  if (kind == HandleKind::pipe && transfer.error == win32_error::no_data) return {Step::wait};
  // Whatever code is left, a directory is reported as EISDIR; errno_for would pass
  // invalid_function on as a bare Windows code.
  if (kind == HandleKind::directory) return {Step::fail, EISDIR};
  return {Step::fail, errno_for(transfer.error)};
}

TransferVerdict judge_write(HandleKind kind, const Win32Transfer& transfer) {
  if (!transfer.succeeded) return {Step::fail, errno_for(transfer.error)};
  if (transfer.count != 0) return {Step::take};
  if (kind == HandleKind::pipe) return {Step::wait};
  return {Step::fail, EIO};
}

ErrorCode errno_for(std::uint32_t error) {
  switch (error) {
    // On a write, the reader has gone: the pipe is closed, being closed, or has nobody at its
    // other end.
    case win32_error::broken_pipe:
    case win32_error::no_data:
    case win32_error::pipe_not_connected:
      return EPIPE;
    case win32_error::disk_full:
    case win32_error::handle_disk_full:
      return ENOSPC;
    case win32_error::access_denied:
    case win32_error::lock_violation:
      return EACCES;
    case win32_error::invalid_handle:
      return EBADF;
    case win32_error::write_protect:
      return EROFS;
    case win32_error::file_too_large:
      return EFBIG;
    case win32_error::invalid_parameter:
      return EINVAL;
    default:
      return windows_error(error);
  }
}

}  // namespace cifre
