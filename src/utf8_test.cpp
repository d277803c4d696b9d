// Tests of UTF-8 sequences and the UTF-16 decoder.

#include "utf8.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cifre {
namespace {

using Kind = Utf8Sequence::Kind;

// What each reader takes from the start of some bytes: first_utf8_sequence() from UTF-8, and
// first_decoded_utf16_sequence() from text decoded from UTF-16, which may also hold what UTF-8
// cannot.
TEST(Utf8, TellsCharactersFromInvalidAndCutShortBytes) {
  struct Case {
    std::string bytes;
    Kind kind;
    char32_t code_point;
    std::size_t length;
    bool from_utf16 = false;
  };
  const Case cases[] = {
      {"a", Kind::character, U'a', 1},
      // Each length's first and last character, and the surrogates' neighbours.
      {"\x7f", Kind::character, U'\u007f', 1},
      {"\xc2\x80", Kind::character, U'\u0080', 2},
      {"\xdf\xbf", Kind::character, U'\u07ff', 2},
      {"\xe0\xa0\x80", Kind::character, U'\u0800', 3},
      {"\xed\x9f\xbf", Kind::character, U'\ud7ff', 3},
      {"\xee\x80\x80", Kind::character, U'\ue000', 3},
      {"\xef\xbf\xbf", Kind::character, U'\uffff', 3},
      {"\xf0\x90\x80\x80", Kind::character, U'\U00010000', 4},
      // Just past each edge, an overlong form or past U+10FFFF.
      {"\xc1\xbf", Kind::invalid, 0, 1},
      {"\xe0\x9f\xbf", Kind::invalid, 0, 1},
      {"\xf0\x8f\xbf\xbf", Kind::invalid, 0, 1},
      {"\xed\xbf\xbf", Kind::invalid, 0, 1},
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
      // From UTF-16: a half alone, an odd last byte, and what is neither.
      {"\xed\xa0\x80", Kind::unpaired_surrogate, 0xd800, 3, true},
      {"\xed\xbf\xbf", Kind::unpaired_surrogate, 0xdfff, 3, true},
      {"\xed\x9f\xbf", Kind::character, 0xd7ff, 3, true},
      {"\xf8\x80", Kind::odd_byte, 0x00, 2, true},
      {"\xfb\xbf", Kind::odd_byte, 0xff, 2, true},
      {"\xf9\x8a", Kind::odd_byte, 0x4a, 2, true},
      {"\xf8", Kind::invalid, 0, 1, true},
      {"\xed\xa0", Kind::invalid, 0, 1, true},
      {"\xc3\xa8", Kind::character, 0xe8, 2, true},
  };
  for (const Case& tried : cases) {
    SCOPED_TRACE(testing::PrintToString(tried.bytes));
    const Utf8Sequence sequence = tried.from_utf16 ? first_decoded_utf16_sequence(tried.bytes)
                                                   : first_utf8_sequence(tried.bytes);
    EXPECT_EQ(sequence.kind, tried.kind);
    EXPECT_EQ(sequence.length, tried.length);
    if (tried.kind != Kind::invalid && tried.kind != Kind::incomplete) {
      EXPECT_EQ(sequence.code_point, tried.code_point);
    }
  }
}

// What UTF-16 input brings comes in pieces; the halves of a surrogate pair may be split between
// two of them. The text ends with finish().
std::string from_utf16(const std::vector<std::u16string>& reads) {
  Utf16ToUtf8 converter;
  std::string text;
  for (const std::u16string& units : reads) {
    std::string out(Utf16ToUtf8::most_bytes(units.size()), '\0');
    out.resize(converter.convert(units, out));
    text += out;
  }
  std::string last(Utf16ToUtf8::most_final_bytes, '\0');
  last.resize(converter.finish(last));
  return text + last;
}

// Every edge of UTF-8's lengths and of the surrogates' halves, paired and alone, each split
// between two reads at every unit.
TEST(Utf16ToUtf8, ConvertsEveryEdgeAcrossTheEdgesOfReads) {
  struct Case {
    std::u16string units;
    std::string bytes;
  };
  const Case cases[] = {
      {u"\u007f\u0080", "\x7f\xc2\x80"},
      {u"\u07ff\u0800", "\xdf\xbf\xe0\xa0\x80"},
      {u"\ud7ff\ue000\uffff", "\xed\x9f\xbf\xee\x80\x80\xef\xbf\xbf"},
      {u"\U00010000\U0010ffff", "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf"},
      {u"\xd800\xdfff\xdbff\xdc00", "\xf0\x90\x8f\xbf\xf4\x8f\xb0\x80"},
      {u"\u00e8 4 -1\r\n", "\xc3\xa8 4 -1\r\n"},
      // Halves without their partners: the three bytes of their code points.
      {u"\xd800"
       u"a\xdbff",
       "\xed\xa0\x80"
       "a\xed\xaf\xbf"},
      {u"\xdc00\xdfff\xd800\xd800\xdc00", "\xed\xb0\x80\xed\xbf\xbf\xed\xa0\x80\xf0\x90\x80\x80"},
      // A high half before the units just outside the low halves, which do not pair with it.
      {u"\xd800\ue000\xdbff\xdbff", "\xed\xa0\x80\xee\x80\x80\xed\xaf\xbf\xed\xaf\xbf"},
      {u"\xd800\ud7ff", "\xed\xa0\x80\xed\x9f\xbf"},
  };
  for (const Case& tried : cases) {
    for (std::size_t cut = 0; cut <= tried.units.size(); ++cut) {
      SCOPED_TRACE(testing::PrintToString(tried.bytes) + " cut at " + std::to_string(cut));
      EXPECT_EQ(from_utf16({tried.units.substr(0, cut), tried.units.substr(cut)}), tried.bytes);
    }
  }
}

TEST(Utf16ToUtf8, WritesAnOddLastByteThatNoValidUtf8Holds) {
  Utf16ToUtf8 converter;
  std::string out(Utf16ToUtf8::most_bytes(1) + Utf16ToUtf8::most_final_bytes, '\0');
  std::size_t size = converter.convert(std::u16string_view(u"\xd800"), out);
  size += converter.finish(std::span(out).subspan(size), 0x0a);
  EXPECT_EQ(out.substr(0, size), "\xed\xa0\x80\xf8\x8a");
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
  // Every edge of UTF-8's lengths among them.
  const std::string text =
      "Parola: \"\x7f\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf0\x90\x80\x80"
      "\xf4\x8f\xbf\xbf\xc3\xa8\xe2\x82\xac\xf0\x9f\x98\x80\"\r\n";
  const std::u16string expected =
      u"Parola: \"\u007f\u0080\u07ff\u0800\uffff\U00010000\U0010ffff\u00e8\u20ac"
      u"\U0001f600\"\r\n";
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
