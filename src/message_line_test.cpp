// Tests of a line for standard error: quoted words, numbers and failures.

#include "message_line.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "escaped_characters.hpp"
#include "expected_texts.hpp"
#include "failure_reason.hpp"
#include "unicode_data.hpp"
#include "utf8.hpp"

namespace cifre {
namespace {

using namespace std::string_literals;
namespace expected = test_support::expected;

std::string text_of(MessageLine& line, std::string_view line_end = "\n") {
  const std::span<const char> bytes = line.finished(line_end);
  return {bytes.data(), bytes.size()};
}

// A word is shown to a limit, cut back to the start of the character that would not fit whole,
// be it a character of two, three or four bytes, from UTF-8 or from UTF-16, or an escape; so that
// nothing is shown that the user did not send.
TEST(MessageLine, CutsAWordOnlyBetweenCharacters) {
  constexpr std::size_t limit = 40;
  const auto a = [](std::size_t count) { return std::string(count, 'a'); };
  struct Case {
    const char* what;
    std::string word;
    bool from_utf16;
    std::string shown;
  };
  const Case cases[] = {
      {"two bytes across the limit", a(39) + "\xc3\xa8", false, '"' + a(39) + "\"..."},
      {"three bytes", a(38) + "\xe2\x82\xac", false, '"' + a(38) + "\"..."},
      {"four bytes", a(37) + "\xf0\x9f\x98\x80", false, '"' + a(37) + "\"..."},
      {"four bytes up to the limit", a(36) + "\xf0\x9f\x98\x80", false,
       '"' + a(36) + "\xf0\x9f\x98\x80\""},
      {"an escaped character", a(39) + "\xc2\xa0", false, '"' + a(39) + "\"..."},
      {"an escaped character up to the limit", a(38) + "\xc2\xa0", false,
       '"' + a(38) + "\\u00a0\""},
      {"bytes that are not UTF-8, each on its own", a(39) + "\xff\xfe", false,
       '"' + a(39) + "\\xff\"..."},
      {"a sequence cut short at the word's end", a(38) + "\xe2\x82", false,
       '"' + a(38) + "\\xe2\\x82\""},
      {"from UTF-16, three bytes", a(38) + "\xe2\x82\xac", true, '"' + a(38) + "\"..."},
      {"from UTF-16, a surrogate alone", a(38) + "\xed\xa0\x80", true, '"' + a(38) + "\"..."},
      // An odd last byte is one byte of input, as a byte that is not UTF-8 is.
      {"from UTF-16, an odd last byte up to the limit", a(39) + "\xf9\x81", true,
       '"' + a(39) + "\\x41\""},
      {"from UTF-16, an odd last byte across the limit", a(40) + "\xf9\x81", true,
       '"' + a(40) + "\"..."},
      {"dots typed, within the limit", a(30) + "...", false, '"' + a(30) + "...\""},
  };
  for (const Case& quoted : cases) {
    SCOPED_TRACE(quoted.what);
    EXPECT_EQ(text_of(MessageLine() << QuotedWord{quoted.word, false, quoted.from_utf16, limit}),
              quoted.shown + "\n");
  }
}

TEST(MessageLine, QuotesAWordSoThatItCannotDriveATerminal) {
  struct Case {
    std::string word;
    bool cut;
    std::string shown;
  };
  const Case cases[] = {
      {"abc", false, R"("abc")"},
      {"", false, R"("")"},
      {"a\"b\\c", false, R"("a\"b\\c")"},
      {"\x1b[2J\a\x7f", false, R"("\x1b[2J\x07\x7f")"},
      {"\0x"s, false, R"("\x00x")"},
      {"~ !", false, R"("~ !")"},
      {"8888", true, R"("8888"...)"},
      {"abc...", false, R"("abc...")"},
      // UTF-8 as typed, but not what is not UTF-8.
      {"\xc3\xa8\xe2\x82\xac\xf0\x9f\x98\x80", false, "\"\xc3\xa8\xe2\x82\xac\xf0\x9f\x98\x80\""},
      {"\xc3\xa8\xff\xc3", false, "\"\xc3\xa8\\xff\\xc3\""},
      {"\xed\xa0\x80\xc0\xaf", false, R"("\xed\xa0\x80\xc0\xaf")"},
      // What cannot be seen among what can: a no-break space, a zero-width space, a soft hyphen
      // and a right-to-left override (which would show the rest of the line reversed).
      // NOLINTNEXTLINE(misc-misleading-bidirectional): the characters under test
      {"\xc2\xa0"
       "2 a\xe2\x80\x8b"
       "b \xc2\xad\xe2\x80\xae"
       "c",
       false, R"("\u00a02 a\u200bb \u00ad\u202ec")"},
  };
  for (const Case& quoted : cases) {
    SCOPED_TRACE(quoted.shown);
    EXPECT_EQ(text_of(MessageLine() << QuotedWord{quoted.word, quoted.cut}), quoted.shown + "\n");
  }
}

// What is private, unassigned or no character at all may show as anything, or as nothing; a
// combining mark would sit on the opening quote or on an escape's last character, and is
// escaped there, but shown as typed on a character of the word.
TEST(MessageLine, EscapesWhatHasNoFaceAndMarksThatWouldJoinTheQuoting) {
  struct Case {
    std::string word;
    std::string shown;
  };
  const Case cases[] = {
      {"\xee\x80\x80", R"("\ue000")"},          // private use
      {"\xcd\xb8", R"("\u0378")"},              // unassigned
      {"\xef\xbf\xbe", R"("\ufffe")"},          // a noncharacter
      {"\xf3\xb0\x80\x80", R"("\U000f0000")"},  // private use, past U+FFFF
      {"\xcc\x81x", R"("\u0301x")"},            // on the opening quote
      {"\x01\xcc\x81", R"("\x01\u0301")"},      // on an escape
      {"\"\xcc\x81", R"("\"\u0301")"},
      {"\xcc\x81\xcc\x81", R"("\u0301\u0301")"},
      {"e\xcc\x81", "\"e\xcc\x81\""},  // on a letter, as typed
      {"e\xcc\x81\xcc\x88", "\"e\xcc\x81\xcc\x88\""},
  };
  for (const Case& quoted : cases) {
    SCOPED_TRACE(quoted.shown);
    EXPECT_EQ(text_of(MessageLine() << QuotedWord{quoted.word}), quoted.shown + "\n");
  }
}

std::string utf8_of(char32_t code_point) {
  std::array<char, 4> bytes{};
  return {bytes.data(), encode_utf8(code_point, bytes.data())};
}

// \xhh for an ASCII control, whose byte is the character; \u and four digits, or \U and eight
// past U+FFFF, for the others.
std::string escape_of(char32_t code_point) {
  const std::size_t digits = code_point < 0x80 ? 2 : code_point <= 0xffff ? 4 : 8;
  std::string escape = code_point < 0x80 ? "\\x" : code_point <= 0xffff ? "\\u" : "\\U";
  for (std::size_t place = digits; place-- != 0;) {
    escape += "0123456789abcdef"[(code_point >> (4 * place)) & 0xfU];
  }
  return escape;
}

// At both edges of every run of characters that Unicode's own files put in the escaped set, and
// just outside them, a quoted character after a letter is escaped, in its form, or shown as it
// is.
TEST(MessageLine, EscapesWhatUnicodesFilesNameToTheEdgesAndNothingBeyond) {
  const std::vector<bool> escaped =
      test_support::read_escaped_set(CIFRE_UNICODE_DATA, std::string(escaped_set_unicode_version))
          .escaped;
  const auto is_surrogate = [](char32_t code_point) {
    return code_point >= 0xd800 && code_point < 0xe000;  // no character of UTF-8
  };
  int edges = 0;
  for (char32_t code_point = 1; code_point < test_support::code_points; ++code_point) {
    if (escaped[code_point] == escaped[code_point - 1]) continue;
    ++edges;
    for (unsigned from_edge = 0; from_edge != 4; ++from_edge) {
      const auto tried = static_cast<char32_t>(code_point + from_edge - 2);
      if (tried >= test_support::code_points || is_surrogate(tried)) continue;
      SCOPED_TRACE(static_cast<unsigned>(tried));
      // Appended, not added to a literal, which GCC 12 warns of wrongly (-Wrestrict).
      const std::string word = std::string("a").append(utf8_of(tried));
      EXPECT_EQ(text_of(MessageLine() << QuotedWord{word}),
                std::string("\"a")
                    .append(escaped[tried] ? escape_of(tried) : utf8_of(tried))
                    .append("\"\n"));
    }
  }
  EXPECT_GT(edges, 50);
}

// A character or a bool would come out as a number: they do not compile.
template <typename Value>
concept Shown = requires(MessageLine& line, Value value) {
  line << value;
};
static_assert(!Shown<char> && !Shown<bool> && !Shown<unsigned char>);
static_assert(Shown<std::int32_t> && Shown<std::size_t> && Shown<std::string_view>);

TEST(MessageLine, WritesNumbersInDecimal) {
  EXPECT_EQ(text_of(MessageLine() << std::numeric_limits<std::int32_t>::min() << " "
                                  << std::uint64_t{18446744073709551615U} << " " << 0),
            "-2147483648 18446744073709551615 0\n");
}

TEST(MessageLine, GivesTheReasonForAFailure) {
  for (const auto& [error, text] : expected::failure_reasons) {
    EXPECT_EQ(text_of(MessageLine() << SystemError{error}), std::string(text) + "\n");
  }
  // A failure the program has no words of its own for: the system's, where it gives some, and
  // the code to look up.
  const auto code = std::string(expected::code_opening) + std::to_string(ETIMEDOUT) +
                    std::string(expected::code_closing) + "\n";
  const FailureWords system_words = [](ErrorCode) { return std::string_view("timed out"); };
  EXPECT_EQ(text_of(MessageLine() << SystemError{ETIMEDOUT, system_words}), "timed out" + code);
  EXPECT_EQ(text_of(MessageLine() << SystemError{ETIMEDOUT}),
            std::string(expected::unknown_failure) + code);
}

// Every Windows code, 0 to 0xFFFFFFFF, is carried beside the errno values: a Win32 error in
// decimal, a code with its top bit set (an HRESULT, an NTSTATUS) in hexadecimal, as Windows
// writes each.
TEST(MessageLine, GivesTheCodeOfAWindowsFailureAsWindowsWritesIt) {
  struct Case {
    std::uint32_t code;
    std::string shown;
  };
  const Case cases[] = {
      {0, "0"},
      {1, "1"},
      {0x7effffff, "2130706431"},
      {0x7f000000, "2130706432"},
      {0x7fffffff, "2147483647"},
      {0x80000000, "0x80000000"},
      {0x80070005, "0x80070005"},
      {0xc000013a, "0xC000013A"},
      {0xffffffff, "0xFFFFFFFF"},
  };
  for (const Case& failure : cases) {
    SCOPED_TRACE(failure.shown);
    const std::string text = text_of(MessageLine() << SystemError{windows_error(failure.code)}
                                                   << "|" << SystemError{EBADF});
    const std::string code =
        std::string(expected::code_opening) + failure.shown + std::string(expected::code_closing);
    // The system's words come first, then the code, and an errno value after it is its own.
    EXPECT_TRUE(text.ends_with(code + "|" + std::string(expected::bad_descriptor) + "\n")) << text;
    EXPECT_GT(text.find(code), 0U) << text;
  }
}

TEST(MessageLine, CutsWhatPassesItsCapacityButKeepsTheLineEnd) {
  EXPECT_EQ(text_of(MessageLine() << std::string(MessageLine::capacity - 1, 'a') << "bcd", "\r\n"),
            std::string(MessageLine::capacity - 1, 'a') + "b\r\n");
}

}  // namespace
}  // namespace cifre
