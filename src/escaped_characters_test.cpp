#include "escaped_characters.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "unicode_data.hpp"

namespace cifre {
namespace {

std::string hex(char32_t code_point) {
  std::array<char, 16> text{};
  (void)std::snprintf(text.data(), text.size(), "U+%04X", static_cast<unsigned>(code_point));
  return text.data();
}

// Every code point, U+0000 to U+10FFFF, is escaped exactly where Unicode's own files, in the
// version the program names, say it is one of the escaped classes.
TEST(EscapedCharacters, AreTheOnesThatUnicodesOwnFilesName) {
  const test_support::UnicodeEscapedSet unicode =
      test_support::read_escaped_set(CIFRE_UNICODE_DATA);
  ASSERT_EQ(unicode.version, escaped_set_unicode_version)
      << "the files in " << CIFRE_UNICODE_DATA << " are another version of Unicode";
  std::string differ;
  int shown = 0;
  for (char32_t code_point = 0; code_point < test_support::code_points; ++code_point) {
    if (is_shown_escaped(code_point) != unicode.escaped[code_point] && shown++ < 20) {
      differ += " " + hex(code_point) + (unicode.escaped[code_point] ? "(missing)" : "(extra)");
    }
  }
  EXPECT_EQ(shown, 0) << "escaped where Unicode says otherwise:" << differ;
}

}  // namespace
}  // namespace cifre
