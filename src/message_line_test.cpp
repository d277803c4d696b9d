#include "message_line.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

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
      {"abc", false, R"("abc")"},         {"", false, R"("")"},
      {"a\"b\\c", false, R"("a\"b\\c")"}, {"\x1b[2J\a\x7f", false, R"("\x1b[2J\x07\x7f")"},
      {"\0x"s, false, R"("\x00x")"},      {"\xc3\xa8\xff", false, R"("\xc3\xa8\xff")"},
      {"~ !", false, R"("~ !")"},         {"8888", true, R"("8888...")"},
  };
  for (const Case& quoted : cases) {
    SCOPED_TRACE(quoted.shown);
    EXPECT_EQ(text_of(MessageLine() << QuotedWord{quoted.word, quoted.cut}), quoted.shown + "\n");
  }
}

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

TEST(MessageLine, CutsWhatPassesItsCapacityButKeepsTheLineEnd) {
  EXPECT_EQ(text_of(MessageLine() << std::string(MessageLine::capacity - 1, 'a') << "bcd", "\r\n"),
            std::string(MessageLine::capacity - 1, 'a') + "b\r\n");
}

}  // namespace
}  // namespace cifre
