// What a read or a write on a Windows standard stream came to.

#include "windows_outcomes.hpp"

#include <cerrno>

#include "failure_reason.hpp"

namespace cifre {
namespace {

using Step = TransferVerdict::Step;

bool is_end_of_pipe(std::uint32_t error) {
  return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF ||
         error == ERROR_PIPE_NOT_CONNECTED;  // a named pipe's server disconnected
}

}  // namespace

TransferVerdict judge_read(HandleKind kind, const Win32Transfer& transfer) {
  // A message larger than the read: this part is read, the rest follows.
  const bool read = transfer.succeeded || transfer.error == ERROR_MORE_DATA;
  if (read && transfer.count != 0) return {Step::take};
  if (kind == HandleKind::console && transfer.error == ERROR_OPERATION_ABORTED) {
    return {Step::wait};
  }
  if (read) return {kind == HandleKind::pipe ? Step::wait : Step::end};
  if (is_end_of_pipe(transfer.error)) return {Step::end};
  if (kind == HandleKind::pipe && transfer.error == ERROR_NO_DATA) return {Step::wait};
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
    case error_disk_quota_exceeded:
      return disk_quota_exceeded;
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    default:
      return windows_error(error);
  }
}

}  // namespace cifre
