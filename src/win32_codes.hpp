// The Win32 values that the program's portable judgments of Windows' streams tell apart, as the
// Windows headers define them; system_io_win32.cpp checks each against them.

#pragma once

#include <cstdint>

namespace cifre {

// The Win32 error codes that the program tells apart, as <winerror.h> defines them.
namespace win32_error {
inline constexpr std::uint32_t invalid_function = 1;
inline constexpr std::uint32_t access_denied = 5;
inline constexpr std::uint32_t invalid_handle = 6;
inline constexpr std::uint32_t not_enough_memory = 8;
inline constexpr std::uint32_t write_protect = 19;
inline constexpr std::uint32_t lock_violation = 33;
inline constexpr std::uint32_t handle_eof = 38;
inline constexpr std::uint32_t handle_disk_full = 39;
inline constexpr std::uint32_t invalid_parameter = 87;
inline constexpr std::uint32_t broken_pipe = 109;
inline constexpr std::uint32_t disk_full = 112;
inline constexpr std::uint32_t file_too_large = 223;
inline constexpr std::uint32_t no_data = 232;
inline constexpr std::uint32_t pipe_not_connected = 233;
inline constexpr std::uint32_t more_data = 234;
inline constexpr std::uint32_t operation_aborted = 995;
// ERROR_DISK_QUOTA_EXCEEDED, as Microsoft's system error codes list it; MinGW-w64 lacks it.
inline constexpr std::uint32_t disk_quota_exceeded = 1295;
}  // namespace win32_error

// What GetFileType says of a handle, as <winbase.h> defines it.
namespace win32_file_type {
inline constexpr std::uint32_t unknown = 0;
inline constexpr std::uint32_t disk = 1;
inline constexpr std::uint32_t character = 2;
inline constexpr std::uint32_t pipe = 3;
}  // namespace win32_file_type

}  // namespace cifre
