#include "message_line.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "expected_texts.hpp"
#include "failure_reason.hpp"
#include "utf8.hpp"

namespace cifre {
namespace {

using namespace std::string_literals;
namespace expected = test_support::expected;

std::string text_of(MessageLine& line, std::string_view line_end = "\n") {
  const std::span<const char> bytes = line.finished(line_end);
  return {bytes.data(), bytes.size()};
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
      {"8888", true, R"("8888...")"},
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

// Every escaped range, class by class as Unicode 15.0 gives them, kept apart from the program's
// own merged table.
constexpr std::pair<char32_t, char32_t> escaped_ranges[] = {
    // The controls: C0, DEL and C1.
    {0x0000, 0x001f},
    {0x007f, 0x007f},
    {0x0080, 0x009f},
    // The space separators (Zs) but U+0020, and the line and paragraph separators.
    {0x00a0, 0x00a0},
    {0x1680, 0x1680},
    {0x2000, 0x200a},
    {0x202f, 0x202f},
    {0x205f, 0x205f},
    {0x3000, 0x3000},
    {0x2028, 0x2028},
    {0x2029, 0x2029},
    // The format characters (Cf).
    {0x00ad, 0x00ad},
    {0x0600, 0x0605},
    {0x061c, 0x061c},
    {0x06dd, 0x06dd},
    {0x070f, 0x070f},
    {0x0890, 0x0891},
    {0x08e2, 0x08e2},
    {0x180e, 0x180e},
    {0x200b, 0x200f},
    {0x202a, 0x202e},
    {0x2060, 0x2064},
    {0x2066, 0x206f},
    {0xfeff, 0xfeff},
    {0xfff9, 0xfffb},
    {0x110bd, 0x110bd},
    {0x110cd, 0x110cd},
    {0x13430, 0x1343f},
    {0x1bca0, 0x1bca3},
    {0x1d173, 0x1d17a},
    {0xe0001, 0xe0001},
    {0xe0020, 0xe007f},
    // The Hangul fillers.
    {0x115f, 0x1160},
    {0x3164, 0x3164},
    {0xffa0, 0xffa0},
};

bool in_escaped_range(char32_t code_point) {
  return std::any_of(std::begin(escaped_ranges), std::end(escaped_ranges), [&](const auto& range) {
    return code_point >= range.first && code_point <= range.second;
  });
}

std::string utf8_of(char32_t code_point) {
  std::array<char, 4> bytes{};
  return {bytes.data(), encode_utf8(code_point, bytes.data())};
}

// \xhh for an ASCII control, whose byte is the character; \u and four digits, or \U and eight
// past U+FFFF, for the others; the character itself where it is not escaped.
std::string shown(char32_t code_point) {
  if (!in_escaped_range(code_point)) return utf8_of(code_point);
  const std::size_t digits = code_point < 0x80 ? 2 : code_point <= 0xffff ? 4 : 8;
  std::string escape = code_point < 0x80 ? "\\x" : code_point <= 0xffff ? "\\u" : "\\U";
  for (std::size_t place = digits; place-- != 0;) {
    escape += "0123456789abcdef"[(code_point >> (4 * place)) & 0xfU];
  }
  return escape;
}

TEST(MessageLine, EscapesEachEscapedRangeToItsEdgesAndNothingBeyond) {
  for (const auto& [first, last] : escaped_ranges) {
    for (const char32_t code_point :
         {static_cast<char32_t>(first - 1), first, last, static_cast<char32_t>(last + 1)}) {
      if (code_point > 0x10ffff) continue;  // before U+0000
      SCOPED_TRACE(static_cast<unsigned>(code_point));
      EXPECT_EQ(text_of(MessageLine() << QuotedWord{utf8_of(code_point)}),
                "\"" + shown(code_point) + "\"\n");
    }
  }
  EXPECT_EQ(shown(0x1b), "\\x1b");
  EXPECT_EQ(shown(0xe007f), "\\U000e007f");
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
                                  << std::size_t{18446744073709551615U} << " " << 0),
            "-2147483648 18446744073709551615 0\n");
}

TEST(MessageLine, GivesTheReasonForAFailure) {
  for (const auto& [error, text] : expected::failure_reasons) {
    EXPECT_EQ(text_of(MessageLine() << SystemError{error}), std::string(text) + "\n");
  }
  // A failure the program has no words of its own for: the system's, and the code to look up.
  EXPECT_EQ(text_of(MessageLine() << SystemError{ETIMEDOUT}),
            std::strerror(ETIMEDOUT) + std::string(expected::code_opening) +
                std::to_string(ETIMEDOUT) + std::string(expected::code_closing) + "\n");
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
    const std::string text =
        text_of(MessageLine() << SystemError{windows_error(failure.code)} << "|"
                              << SystemError{EBADF});
    const std::string code = std::string(expected::code_opening) + failure.shown +
                             std::string(expected::code_closing);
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
