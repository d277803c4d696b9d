#include "message_line.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "failure_reason.hpp"

namespace cifre {
namespace {

using namespace std::string_literals;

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
      // The C1 controls, and the marks that reorder or break the line, one of each range's ends.
      {"\xc2\x80\xc2\x9f\xc2\xa0", false, "\"\\xc2\\x80\\xc2\\x9f\xc2\xa0\""},
      {"\xd8\x9c", false, R"("\xd8\x9c")"},
      {"\xe2\x80\x8d\xe2\x80\x8e\xe2\x80\x8f\xe2\x80\x90", false,
       "\"\xe2\x80\x8d\\xe2\\x80\\x8e\\xe2\\x80\\x8f\xe2\x80\x90\""},
      // NOLINTNEXTLINE(misc-misleading-bidirectional): the characters under test
      {"\xe2\x80\xa7\xe2\x80\xa8\xe2\x80\xae\xe2\x80\xaf", false,
       "\"\xe2\x80\xa7\\xe2\\x80\\xa8\\xe2\\x80\\xae\xe2\x80\xaf\""},
      {"\xe2\x81\xa5\xe2\x81\xa6\xe2\x81\xa9\xe2\x81\xaa", false,
       "\"\xe2\x81\xa5\\xe2\\x81\\xa6\\xe2\\x81\\xa9\xe2\x81\xaa\""},
  };
  for (const Case& quoted : cases) {
    SCOPED_TRACE(quoted.shown);
    EXPECT_EQ(text_of(MessageLine() << QuotedWord{quoted.word, quoted.cut}), quoted.shown + "\n");
  }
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
  EXPECT_EQ(text_of(MessageLine() << SystemError{ENOSPC}), "spazio esaurito sul dispositivo\n");
  // A failure the program has no words of its own for: the system's, and the code to look up.
  EXPECT_EQ(text_of(MessageLine() << SystemError{ETIMEDOUT}),
            std::strerror(ETIMEDOUT) + " (codice "s + std::to_string(ETIMEDOUT) + ")\n");
}

TEST(MessageLine, GivesTheCodeOfAWindowsFailureAsWindowsNumbersIt) {
  const std::string text =
      text_of(MessageLine() << SystemError{windows_error(1)} << "|" << SystemError{EBADF});
  EXPECT_NE(text.find(" (codice 1)|descrittore di file non valido\n"), std::string::npos) << text;
  EXPECT_GT(text.find(" (codice 1)"), 0U) << text;
}

TEST(MessageLine, CutsWhatPassesItsCapacityButKeepsTheLineEnd) {
  EXPECT_EQ(text_of(MessageLine() << std::string(MessageLine::capacity - 1, 'a') << "bcd", "\r\n"),
            std::string(MessageLine::capacity - 1, 'a') + "b\r\n");
}

}  // namespace
}  // namespace cifre
