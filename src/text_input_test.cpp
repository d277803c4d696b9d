// Tests of standard input as text: marks, UTF-16 and what goes back to the source.

#include "text_input.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "scripted_streams.hpp"
#include "utf16_text.hpp"

namespace cifre {
namespace {

using test_support::ScriptedInput;
using test_support::utf16;

struct Reading {
  std::string text;
  std::size_t offset = 0;  // where the source was left
};

// Reads all of `input`, handed over in pieces of `piece_size`, then gives back the last `unused`
// bytes of the text.
Reading read_all(const std::string& input, std::size_t piece_size, std::size_t unused) {
  ScriptedInput source(input, piece_size);
  std::vector<char16_t> units(8);
  std::vector<char> decoded(Utf16ToUtf8::most_bytes(units.size()) + Utf16ToUtf8::most_final_bytes);
  TextInput text_input(source, false, units, decoded);
  Reading reading;
  std::array<char, 3> buffer{};
  for (ReadResult result = text_input.read(buffer); result.bytes != 0;
       result = text_input.read(buffer)) {
    reading.text.append(buffer.data(), result.bytes);
  }
  text_input.give_back(unused);
  reading.offset = source.offset();
  return reading;
}

// What is given back is counted in the input's own bytes: two for each UTF-16 unit, four for a
// pair, one for an odd last byte; and where nothing after a mark was used, the mark goes back too,
// unless there was nothing after it.
TEST(TextInput, GivesBackInTheInputsOwnBytes) {
  struct Case {
    const char* name;
    std::string input;
    std::size_t piece_size;
    std::size_t unused;
    std::string text;
    std::size_t offset;
  };
  const Case cases[] = {
      {"bytes", "12 5", 1, 1, "12 5", 3},
      {"nothing used after a UTF-8 mark",
       "\xef\xbb\xbf"
       "12",
       2, 2, "12", 0},
      {"nothing used after a UTF-16 mark", utf16(u"12"), 3, 2, "12", 0},
      {"characters of every length", utf16(u"x\u00e8\U0001f600 7"), 64, 1,
       "x\xc3\xa8\xf0\x9f\x98\x80 7", 12},
      // Read a unit at a time: the entry given back began pieces before the last, at white
      // space or after a value, as the reader gives entries back.
      {"an entry begun before the last piece", utf16(u"7 1234"), 2, 4, "7 1234", 6},
      {"a word of accents begun before the last piece", utf16(u"\u00e8 12\u00e8\u00e8"), 2, 6,
       "\xc3\xa8 12\xc3\xa8\xc3\xa8", 6},
      {"a word of accents after a value, before the last piece", utf16(u"\u00e8 12\u00e8\u00e8"), 2,
       4, "\xc3\xa8 12\xc3\xa8\xc3\xa8", 10},
      {"nothing but a mark", "\xef\xbb\xbf", 1, 0, "", 3},
      {"nothing but a UTF-16 mark", "\xff\xfe", 1, 0, "", 2},
      {"an odd last byte", utf16(u"5") + "\x01", 1, 2, "5\xf8\x81", 4},
      {"an unpaired surrogate at the end", utf16(u"5\xd800"), 5, 3, "5\xed\xa0\x80", 4},
  };
  for (const Case& tried : cases) {
    SCOPED_TRACE(tried.name);
    const Reading reading = read_all(tried.input, tried.piece_size, tried.unused);
    EXPECT_EQ(reading.text, tried.text);
    EXPECT_EQ(reading.offset, tried.offset);
  }
}

// Every edge of UTF-8's lengths and of the surrogates' halves, in either byte order, however
// the bytes come.
TEST(TextInput, DecodesEveryEdgeOfUtf16) {
  const std::u16string_view units =
      u"\u007f\u0080\u07ff\u0800\ud7ff\ue000\uffff\U00010000\U0010ffff\xd800 \xdbff "
      u"\xdc00 \xdfff";
  const std::string text =
      "\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf"
      "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf\xed\xa0\x80 \xed\xaf\xbf \xed\xb0\x80 "
      "\xed\xbf\xbf";
  for (const bool big_endian : {false, true}) {
    for (const std::size_t piece_size : {std::size_t{1}, std::size_t{3}, std::size_t{64}}) {
      SCOPED_TRACE(std::string(big_endian ? "big" : "little") + "-endian, pieces of " +
                   std::to_string(piece_size));
      const std::string input = utf16(units, big_endian);
      const Reading reading = read_all(input, piece_size, 0);
      EXPECT_EQ(reading.text, text);
      EXPECT_EQ(reading.offset, input.size());
    }
  }
}

// The decision waits only while the bytes so far could begin a mark: whatever follows, a byte
// that no mark begins with is handed on at once.
TEST(TextInput, DecidesAtTheFirstByteThatNoMarkBeginsWith) {
  for (const std::string_view start : {"7",
                                       "\xef\xbb"
                                       "7",
                                       "\xff"
                                       "7",
                                       "\xfe"
                                       "\n"}) {
    SCOPED_TRACE(testing::PrintToString(start));
    ScriptedInput source(std::string(start) + "\xfe\xff", 1);
    std::vector<char16_t> units(8);
    std::vector<char> decoded(Utf16ToUtf8::most_bytes(units.size()) +
                              Utf16ToUtf8::most_final_bytes);
    TextInput text_input(source, false, units, decoded);
    std::array<char, 16> buffer{};
    const ReadResult result = text_input.read(buffer);
    EXPECT_EQ(std::string_view(buffer.data(), result.bytes), start);
    EXPECT_EQ(source.reads, static_cast<int>(start.size()));
    EXPECT_FALSE(text_input.decodes_utf16());
  }
}

// A terminal after Ctrl-D: its next read waits for more typing, which may come.
class EndThenMore final : public InputSource {
 public:
  ReadResult read(std::span<char> buffer) override {
    if (reads++ == 0) return {};
    buffer[0] = '5';
    return {1, 0};
  }
  void give_back(ByteCount /*unused_bytes*/) override {}

  int reads = 0;
};

// Ctrl-D at the first prompt ends the input there: the first read, which the mark's decision
// waits for, is not made again.
TEST(TextInput, TakesAnEndBeforeTheFirstByteAsTheEnd) {
  for (const bool console : {false, true}) {
    SCOPED_TRACE(console ? "the console's UTF-16" : "bytes");
    EndThenMore source;
    std::vector<char16_t> units(8);
    std::vector<char> decoded(Utf16ToUtf8::most_bytes(units.size()) +
                              Utf16ToUtf8::most_final_bytes);
    TextInput text_input(source, console, units, decoded);
    std::array<char, 16> buffer{};
    EXPECT_EQ(text_input.read(buffer).bytes, 0U);
    EXPECT_EQ(source.reads, 1);
  }
}

}  // namespace
}  // namespace cifre
