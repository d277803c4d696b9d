#pragma once

#include <string_view>

namespace cifre {

// Failures are told by errno-style codes on every system. A Windows failure that has no such
// code of its own keeps the Windows code, carried above every errno value, so that the system's
// text and number for it can still be given.
inline constexpr int windows_error_base = 1 << 24;

constexpr int windows_error(unsigned long code) {
  return windows_error_base + static_cast<int>(code);
}

// The number that the user can look up: the Windows code for a Windows failure, else the errno
// value.
constexpr int code_to_show(int error) {
  return error >= windows_error_base ? error - windows_error_base : error;
}

// The Italian reason for a failure that reading or writing can meet, from the program's own
// table, the same on every system; empty for a code the table does not hold.
std::string_view italian_reason(int error);

// The system's own text for a failure, without a line end; each system's is in a file of its own
// (failure_reason_posix.cpp, failure_reason_win32.cpp).
std::string_view system_reason(int error);

}  // namespace cifre
