// What a read or a write on a Windows standard stream came to.

#include "windows_outcomes.hpp"

#include <cerrno>

#include "failure_reason.hpp"

namespace cifre {
namespace {

using Step = TransferVerdict::Step;

bool is_end_of_pipe(std::uint32_t error) {
  return error == win32_error::broken_pipe || error == win32_error::handle_eof ||
         error == win32_error::pipe_not_connected;  // a named pipe's server disconnected
}

}  // namespace

TransferVerdict judge_read(HandleKind kind, const Win32Transfer& transfer) {
  // A message larger than the read: this part is read, the rest follows.
  const bool read = transfer.succeeded || transfer.error == win32_error::more_data;
  if (read && transfer.count != 0) return {Step::take};
  if (kind == HandleKind::console && transfer.error == win32_error::operation_aborted) {
    return {Step::wait};
  }
  if (read) return {kind == HandleKind::pipe ? Step::wait : Step::end};
  if (is_end_of_pipe(transfer.error)) return {Step::end};
  if (kind == HandleKind::pipe && transfer.error == win32_error::no_data) return {Step::wait};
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
    case win32_error::disk_quota_exceeded:
      return disk_quota_exceeded;
    case win32_error::invalid_parameter:
      return EINVAL;
    default:
      return windows_error(error);
  }
}

}  // namespace cifre
