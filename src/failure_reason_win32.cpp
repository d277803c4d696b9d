// Windows' own words for a Windows failure, from FormatMessage.

#include "failure_reason_win32.hpp"

#include <algorithm>
#include <array>
#include <span>

#include "system_io.hpp"
#include "user_texts.hpp"
#include "utf8.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace cifre {

std::string_view windows_reason(ErrorCode error) {
  // Codes below the base, `disk_quota_exceeded` among them, are not Windows codes, and
  // FormatMessageW would look them up as if they were.
  if (error < windows_error_base) return c_library_reason(error);
  constexpr std::size_t most_units = 512;
  std::array<wchar_t, most_units> text{};
  // System messages may hold inserts such as %1; with no arguments passed, they must be left as
  // they stand.
  const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code_to_show(error).number, 0, text.data(),
                                      static_cast<DWORD>(text.size()), nullptr);
  // Zero means no text for this code, or one too long for the array.
  if (length == 0) return user_texts::unknown_failure;
  std::array<char16_t, most_units> units{};
  std::copy_n(text.begin(), length, units.begin());
  // Like strerror's, the text stays valid until the next call.
  static std::array<char, Utf16ToUtf8::most_bytes(most_units)> reason;
  std::string_view converted(reason.data(),
                             Utf16ToUtf8().convert(std::span(units).first(length), reason));
  // System messages usually end in CR LF, which would split the line before the code that
  // MessageLine adds: "Denied.\r\n" becomes "Denied.".
  while (!converted.empty() &&
         (converted.back() == '\n' || converted.back() == '\r' || converted.back() == ' ')) {
    converted.remove_suffix(1);
  }
  return converted;
}

}  // namespace cifre
