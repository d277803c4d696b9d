// The stored values as decimal text: a table for small ones, eight digits at a time for others.

#include "value_text.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>

#include "value_code.hpp"

namespace cifre {
namespace {

// What the first byte of a stored value (see value_code.hpp) writes by itself, by that byte: the
// whole text of a small value; the sign and the head of a decimal one, before its other eight
// digits; nothing for a binary one. At most three characters, and their count in the fourth.
using LeadingText = std::array<char, 4>;
constexpr std::array<LeadingText, 256> leading_texts = [] {
  std::array<LeadingText, 256> texts{};
  for (unsigned first = 0; first != texts.size(); ++first) {
    const auto byte = static_cast<unsigned char>(first);
    LeadingText& text = texts[first];
    std::size_t length = 0;
    const auto append = [&](bool negative, std::uint32_t magnitude) {
      if (negative) text[length++] = '-';
      if (magnitude >= 10) text[length++] = static_cast<char>('0' + magnitude / 10);
      text[length++] = static_cast<char>('0' + magnitude % 10);
    };
    if (value_code::is_small(byte)) {
      const std::int32_t value = value_code::small_value(byte);
      append(value < 0, static_cast<std::uint32_t>(value < 0 ? -value : value));
    } else if (value_code::is_decimal(byte)) {
      append(value_code::decimal_negative(byte), value_code::decimal_head(byte));
    }
    text[3] = static_cast<char>(length);
  }
  return texts;
}();

// Writes eight digits, one in each byte of `digits` with the first in the lowest, as text.
char* write_digits(std::uint64_t digits, char* out) {
  if constexpr (std::endian::native == std::endian::little) {
    digits |= 0x3030303030303030U;
    std::memcpy(out, &digits, sizeof digits);
  } else {
    for (std::size_t place = 0; place != 8; ++place) {
      out[place] = static_cast<char>('0' + ((digits >> (8 * place)) & 0xfU));
    }
  }
  return out + 8;
}

// The most characters a binary value writes.
constexpr std::size_t widest_binary = std::numeric_limits<std::int32_t>::digits10 + 2;

}  // namespace

void write_values(OutputBuffer& output, std::span<const unsigned char> encoded) {
  const unsigned char* next = encoded.data();
  const unsigned char* const end = next + encoded.size();
  while (next != end) {
    const std::span<char> room = output.room(least_room_for_values);
    // A local cursor: the compiler would otherwise reload the buffer's state after every byte.
    char* cursor = room.data();
    // No value writes more than three characters for each of its bytes, and the last one may
    // copy a character more than it keeps; so the room bounds how many bytes of values can be
    // written before it is asked for again.
    const std::size_t stretch = (room.size() - least_room_for_values) / 3 + 1;
    const unsigned char* const stop =
        next + std::min(stretch, static_cast<std::size_t>(end - next));
    while (next < stop) {
      const unsigned char first = *next;
      const LeadingText& text = leading_texts[first];
      std::memcpy(cursor, text.data(), text.size());
      cursor += text[3];
      if (value_code::is_small(first)) {
        ++next;
      } else if (value_code::is_decimal(first)) {
        std::uint32_t packed = 0;
        std::memcpy(&packed, next + 1, sizeof packed);
        cursor = write_digits(value_code::unpack_digits(packed), cursor);
        next += value_code::max_size;
      } else {
        cursor = std::to_chars(cursor, cursor + widest_binary, value_code::decode_binary(next)).ptr;
      }
    }
    output.wrote(static_cast<std::size_t>(cursor - room.data()));
  }
}

}  // namespace cifre
