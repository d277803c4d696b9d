// Text as Windows tools write it in UTF-16, for tests.

#pragma once

#include <string>
#include <string_view>

namespace cifre::test_support {

// `text` in UTF-16 after its byte-order mark, little-endian as Windows PowerShell and Notepad
// write it, or big-endian.
inline std::string utf16(std::u16string_view text, bool big_endian = false) {
  std::string bytes = big_endian ? "\xfe\xff" : "\xff\xfe";
  for (const char16_t unit : text) {
    const auto high = static_cast<char>(unit >> 8U);
    const auto low = static_cast<char>(unit & 0xffU);
    bytes += big_endian ? high : low;
    bytes += big_endian ? low : high;
  }
  return bytes;
}

}  // namespace cifre::test_support
