#include "utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cifre {
namespace {

using Kind = Utf8Sequence::Kind;

TEST(Utf8, TellsCharactersFromInvalidAndCutShortBytes) {
  struct Case {
    std::string bytes;
    Kind kind;
    char32_t code_point;
    std::size_t length;
  };
  const Case cases[] = {
      {"a", Kind::character, U'a', 1},
      {"\xc3\xa8x", Kind::character, U'\u00e8', 2},
      {"\xe2\x82\xac", Kind::character, U'\u20ac', 3},
      {"\xf0\x9f\x98\x80", Kind::character, U'\U0001f600', 4},
      {"\xf4\x8f\xbf\xbf", Kind::character, U'\U0010ffff', 4},
      {"\xe2\x82", Kind::incomplete, 0, 2},
      {"\xf0", Kind::incomplete, 0, 1},
      {"\x80", Kind::invalid, 0, 1},      // a continuation byte alone
      {"\xc0\xaf", Kind::invalid, 0, 1},  // an overlong '/'
      {"\xe0\x80\xaf", Kind::invalid, 0, 1},
      {"\xed\xa0\x80", Kind::invalid, 0, 1},      // a surrogate
      {"\xf4\x90\x80\x80", Kind::invalid, 0, 1},  // past U+10FFFF
      {"\xe2\x28\xa1", Kind::invalid, 0, 1},
      {"\xff", Kind::invalid, 0, 1},
  };
  for (const Case& tried : cases) {
    SCOPED_TRACE(testing::PrintToString(tried.bytes));
    const Utf8Sequence sequence = first_utf8_sequence(tried.bytes);
    EXPECT_EQ(sequence.kind, tried.kind);
    EXPECT_EQ(sequence.length, tried.length);
    if (tried.kind == Kind::character) {
      EXPECT_EQ(sequence.code_point, tried.code_point);
    }
  }
}

// What the console reads comes in pieces; the halves of a surrogate pair may be split between
// two of them.
std::string from_utf16(const std::vector<std::u16string>& reads) {
  Utf16ToUtf8 converter;
  std::string text;
  for (const std::u16string& units : reads) {
    std::string out(Utf16ToUtf8::most_bytes(units.size()), '\0');
    out.resize(converter.convert(units, out));
    text += out;
  }
  return text;
}

TEST(Utf16ToUtf8, ConvertsAcrossTheEdgesOfReads) {
  EXPECT_EQ(from_utf16({u"\u00e8 4 -1\r\n"}), "\xc3\xa8 4 -1\r\n");
  EXPECT_EQ(from_utf16({u"\u20ac", u"\U0001f600"}), "\xe2\x82\xac\xf0\x9f\x98\x80");
  const std::u16string pair = u"\U0001f600";
  EXPECT_EQ(from_utf16({u"x" + pair.substr(0, 1), pair.substr(1) + u"y"}), "x\xf0\x9f\x98\x80y");
  // Halves without their partners.
  EXPECT_EQ(from_utf16({pair.substr(0, 1), u"a"}),
            "\xef\xbf\xbd"
            "a");
  EXPECT_EQ(from_utf16({pair.substr(1), pair.substr(0, 1) + pair.substr(0, 1), pair.substr(1)}),
            "\xef\xbf\xbd\xef\xbf\xbd\xf0\x9f\x98\x80");
}

// What the program writes to the console comes in pieces of bytes, cut anywhere.
std::u16string from_utf8(const std::vector<std::string>& writes, std::size_t room) {
  Utf8ToUtf16 converter;
  std::u16string text;
  for (const std::string& bytes : writes) {
    for (std::string_view rest = bytes; !rest.empty();) {
      std::u16string out(room, u'\0');
      const std::size_t written = converter.convert(rest, out);
      // Each call fills what it was given as far as a pair allows.
      EXPECT_GE(written + Utf8ToUtf16::room_per_byte, std::min(room, written + rest.size()));
      text += out.substr(0, written);
    }
  }
  return text;
}

TEST(Utf8ToUtf16, ConvertsAcrossTheEdgesOfWrites) {
  const std::string text = "Valore non valido: \"\xc3\xa8\xe2\x82\xac\xf0\x9f\x98\x80\"\r\n";
  const std::u16string expected = u"Valore non valido: \"\u00e8\u20ac\U0001f600\"\r\n";
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    for (const std::size_t room : {std::size_t{4}, std::size_t{5}, std::size_t{4096}}) {
      SCOPED_TRACE("cut at " + std::to_string(cut) + ", room " + std::to_string(room));
      EXPECT_EQ(from_utf8({text.substr(0, cut), text.substr(cut)}, room), expected);
    }
  }
  // Each byte that no character is made of stands for itself.
  EXPECT_EQ(from_utf8({"a\xff\xe2\x82", "b\xc3"}, 4096), u"a\ufffd\ufffd\ufffdb");
  EXPECT_EQ(from_utf8({"\xf0\x9f\x98", "\x80\x80"}, 4096), u"\U0001f600\ufffd");
}

}  // namespace
}  // namespace cifre
