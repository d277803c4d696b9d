// Tests of the escaped set and Grapheme_Extend, held to Unicode's own files.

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

// Every code point, U+0000 to U+10FFFF, is escaped, and joins the character before it, exactly
// where Unicode's own files say, as they stood in the version the program names: files of a
// later version hold it to what they say of every code point assigned by then.
TEST(EscapedCharacters, AreTheOnesThatUnicodesOwnFilesName) {
  const test_support::UnicodeEscapedSet unicode =
      test_support::read_escaped_set(CIFRE_UNICODE_DATA, std::string(escaped_set_unicode_version));
  std::string differ;
  int shown = 0;
  for (char32_t code_point = 0; code_point < test_support::code_points; ++code_point) {
    const bool escaped = unicode.escaped[code_point];
    const bool extends = unicode.grapheme_extend[code_point];
    // Appended, not added to a literal, which GCC 12 warns of wrongly (-Wrestrict).
    if (is_shown_escaped(code_point) != escaped && shown++ < 20) {
      differ.append(" ").append(hex(code_point)).append(escaped ? "(not escaped)" : "(escaped)");
    }
    if (extends_grapheme(code_point) != extends && shown++ < 20) {
      differ.append(" ").append(hex(code_point)).append(extends ? "(does not join)" : "(joins)");
    }
  }
  EXPECT_EQ(shown, 0) << "where the program and Unicode " << unicode.version
                      << " differ:" << differ;
}

}  // namespace
}  // namespace cifre
