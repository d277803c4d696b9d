// UTF-8 as the program takes it: sequences told apart, and UTF-16 turned into it.

#include "utf8.hpp"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <utility>

namespace cifre {
namespace {

// UTF-8 is read one sequence at a time: lead_byte() sets the rules for a first byte, and
// first_utf8_sequence() checks the bytes that follow against them. The writing side,
// encode_utf8(), accepts surrogates, which Utf16ToUtf8 relies on for a half without its partner
// and first_decoded_utf16_sequence() reads back. Both converters keep what a call cut short in a
// member, so the pieces of one text must go through one object in order. Utf16ToUtf8 also needs
// finish() once after the last piece.
constexpr char32_t high_surrogates = 0xd800;
constexpr char32_t low_surrogates = 0xdc00;
constexpr char32_t past_surrogates = 0xe000;
constexpr char32_t first_beyond_the_basic_plane = 0x10000;

bool is_high_surrogate(char16_t unit) { return unit >= high_surrogates && unit < low_surrogates; }
bool is_low_surrogate(char16_t unit) { return unit >= low_surrogates && unit < past_surrogates; }

// The sequence a lead byte starts: its length, and the range its second byte must fall in, which
// rules out overlong forms, surrogates and code points past U+10FFFF. Length 0 for a byte that
// cannot lead.
struct LeadByte {
  std::size_t length = 0;
  std::uint8_t second_lowest = 0x80;
  std::uint8_t second_highest = 0xbf;
};

// The tests climb through the byte values, so each equality test must stand before the range that
// would take in its byte: 0xed falls under 0xf0 too, and would then allow a0 to bf as second byte,
// the surrogates.
LeadByte lead_byte(std::uint8_t byte) {
  if (byte < 0x80) return {1};
  if (byte < 0xc2) return {0};  // a continuation byte, or an overlong two-byte form
  if (byte < 0xe0) return {2};
  if (byte == 0xe0) return {3, 0xa0};
  if (byte == 0xed) return {3, 0x80, 0x9f};
  if (byte < 0xf0) return {3};
  if (byte == 0xf0) return {4, 0x90};
  if (byte < 0xf4) return {4};
  if (byte == 0xf4) return {4, 0x80, 0x8f};
  return {0};
}

}  // namespace

Utf8Sequence first_utf8_sequence(std::string_view bytes) {
  assert(!bytes.empty());
  const auto first = static_cast<std::uint8_t>(bytes[0]);
  const LeadByte lead = lead_byte(first);
  if (lead.length == 0) return {Utf8Sequence::Kind::invalid, 0, 1};
  if (lead.length == 1) return {Utf8Sequence::Kind::character, first, 1};
  // The lead byte's own bits, then six from each continuation byte.
  auto code_point = static_cast<char32_t>(first & (0x7fU >> lead.length));
  // For e2 82 ac the lead leaves 2, then 2 << 6 | 0x02 is 0x82, and 0x82 << 6 | 0x2c is 0x20ac.
  for (std::size_t i = 1; i < lead.length; ++i) {
    // Reached only when every byte so far fits, so e2 82 is incomplete while e2 28 is already
    // invalid.
    if (i == bytes.size()) return {Utf8Sequence::Kind::incomplete, 0, i};
    const auto next = static_cast<std::uint8_t>(bytes[i]);
    const bool fits = i == 1 ? next >= lead.second_lowest && next <= lead.second_highest
                             : next >= 0x80 && next <= 0xbf;
    // Only the lead is given up, even after continuation bytes that fitted, because the byte that
    // failed may start a character: after e2 28 a1 loses e2, reading resumes at 28, a parenthesis.
    if (!fits) return {Utf8Sequence::Kind::invalid, 0, 1};
    code_point = (code_point << 6U) | (next & 0x3fU);
  }
  return {Utf8Sequence::Kind::character, code_point, lead.length};
}

std::size_t encode_utf8(char32_t code_point, char* out) {
  const auto byte = [](char32_t bits) {
    return static_cast<char>(static_cast<std::uint8_t>(bits));
  };
  if (code_point < 0x80) {
    out[0] = byte(code_point);
    return 1;
  }
  if (code_point < 0x800) {
    out[0] = byte(0xc0U | (code_point >> 6U));
    out[1] = byte(0x80U | (code_point & 0x3fU));
    return 2;
  }
  if (code_point < first_beyond_the_basic_plane) {
    out[0] = byte(0xe0U | (code_point >> 12U));
    out[1] = byte(0x80U | ((code_point >> 6U) & 0x3fU));
    out[2] = byte(0x80U | (code_point & 0x3fU));
    return 3;
  }
  // The range is not checked here. The highest surrogate pair gives 0x10000 + 0xffc00 + 0x3ff =
  // 0x10ffff, which still fits.
  out[0] = byte(0xf0U | (code_point >> 18U));
  out[1] = byte(0x80U | ((code_point >> 12U) & 0x3fU));
  out[2] = byte(0x80U | ((code_point >> 6U) & 0x3fU));
  out[3] = byte(0x80U | (code_point & 0x3fU));
  return 4;
}

Utf8Sequence first_decoded_utf16_sequence(std::string_view bytes) {
  assert(!bytes.empty());
  const auto byte = [&](std::size_t index) { return static_cast<std::uint8_t>(bytes[index]); };
  const auto continues = [&](std::size_t index) {
    return index < bytes.size() && (byte(index) & 0xc0U) == 0x80;
  };
  // Tested before the general reader, which would call this lead invalid. For ed a0 80 the result
  // is 0xd000 | 0x20 << 6 | 0 = 0xd800.
  if (byte(0) == 0xed && continues(1) && byte(1) >= 0xa0 && continues(2)) {
    const auto code_point =
        static_cast<char32_t>(0xd000U | (byte(1) & 0x3fU) << 6U | (byte(2) & 0x3fU));
    return {Utf8Sequence::Kind::unpaired_surrogate, code_point, 3};
  }
  if (byte(0) >= 0xf8 && byte(0) <= 0xfb && continues(1)) {
    const auto odd = static_cast<char32_t>((byte(0) & 3U) << 6U | (byte(1) & 0x3fU));
    return {Utf8Sequence::Kind::odd_byte, odd, 2};
  }
  return first_utf8_sequence(bytes);
}

std::size_t Utf16ToUtf8::convert(std::span<const char16_t> units, std::span<char> out) {
  assert(out.size() >= most_bytes(units.size()));
  char* cursor = out.data();
  for (const char16_t unit : units) {
    // ASCII takes the short way only when no half is held; otherwise that half has to be written
    // first to keep the order.
    if (unit < 0x80 && held_high_surrogate_ == 0) {
      *cursor++ = static_cast<char>(unit);
      continue;
    }
    if (held_high_surrogate_ != 0) {
      // Cleared before the unit is looked at, so a unit that does not pair is handled afresh below
      // and may itself be held: d800 d800 dc00 becomes a lone half, then U+10000.
      const char16_t high = std::exchange(held_high_surrogate_, char16_t{0});
      if (is_low_surrogate(unit)) {
        const char32_t code_point = first_beyond_the_basic_plane +
                                    ((char32_t{high} - high_surrogates) << 10U) +
                                    (char32_t{unit} - low_surrogates);
        cursor += encode_utf8(code_point, cursor);
        continue;
      }
      cursor += encode_utf8(high, cursor);
    }
    if (is_high_surrogate(unit)) {
      held_high_surrogate_ = unit;
    } else {
      // A low surrogate that gets here had no high one before it, and is written alone in three
      // bytes.
      cursor += encode_utf8(unit, cursor);
    }
  }
  return static_cast<std::size_t>(cursor - out.data());
}

std::size_t Utf16ToUtf8::finish(std::span<char> out, std::optional<unsigned char> odd_byte) {
  assert(out.size() >= most_final_bytes);
  std::size_t written = 0;
  // The half came before the odd byte in the text, so it goes out first.
  if (held_high_surrogate_ != 0) {
    written += encode_utf8(std::exchange(held_high_surrogate_, char16_t{0}), out.data());
  }
  if (odd_byte) {
    // The byte 0x4a becomes f9 8a: its top two bits are 1, its other six 0x0a.
    out[written++] = static_cast<char>(0xf8U | static_cast<unsigned>(*odd_byte >> 6U));
    out[written++] = static_cast<char>(0x80U | (*odd_byte & 0x3fU));
  }
  return written;
}

std::size_t Utf8ToUtf16::convert(std::string_view& bytes, std::span<char16_t> out) {
  std::size_t written = 0;
  const auto put = [&](char32_t code_point) {
    if (code_point < first_beyond_the_basic_plane) {
      out[written++] = static_cast<char16_t>(code_point);
      return;
    }
    // U+1F600 leaves 0xf600, whose upper ten bits 0x3d give d83d and lower ten 0x200 give de00.
    const char32_t above = code_point - first_beyond_the_basic_plane;
    out[written++] = static_cast<char16_t>(high_surrogates + (above >> 10U));
    out[written++] = static_cast<char16_t>(low_surrogates + (above & 0x3ffU));
  };
  // Room is checked before a byte is taken, since put() does not check it. With f0 9f 98 held, the
  // byte 41 puts out four units: three replacements and the letter. An `out` of fewer than four
  // units takes nothing.
  while (!bytes.empty() && out.size() - written >= room_per_byte) {
    held_[held_size_++] = bytes.front();
    bytes.remove_prefix(1);
    // The held bytes are at most a cut-short sequence and one more byte: each turn of this loop
    // either waits for more or puts out at least one character.
    while (held_size_ != 0) {
      const Utf8Sequence sequence = first_utf8_sequence({held_.data(), held_size_});
      if (sequence.kind == Utf8Sequence::Kind::incomplete) break;
      put(sequence.kind == Utf8Sequence::Kind::character ? sequence.code_point
                                                         : replacement_character);
      // The bytes behind the sequence move to the front to be read again as a start. At most three
      // stay held when the inner loop ends, so the next byte always has a place in the array.
      std::copy(held_.begin() + static_cast<std::ptrdiff_t>(sequence.length),
                held_.begin() + static_cast<std::ptrdiff_t>(held_size_), held_.begin());
      held_size_ -= sequence.length;
    }
  }
  return written;
}

}  // namespace cifre
