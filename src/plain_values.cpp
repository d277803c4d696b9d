#include "plain_values.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "value_code.hpp"

namespace cifre {
namespace {

// White space as the classic locale knows it: blank, and tab through carriage return. A table
// of bytes, rather than the two comparisons: the benchmark counts 11% fewer instructions per
// single digit with it, and 7% fewer per widest value.
constexpr std::array<unsigned char, 256> white_space = [] {
  std::array<unsigned char, 256> blanks{};
  for (const char blank : std::string_view(" \t\n\v\f\r")) {
    blanks[static_cast<unsigned char>(blank)] = 1;
  }
  return blanks;
}();

bool is_space(const char* byte) { return white_space[static_cast<unsigned char>(*byte)] == 1; }

// The eight bytes in the other order.
constexpr std::uint64_t reversed_bytes(std::uint64_t bytes) {
  bytes = (bytes & 0x00ff00ff00ff00ffU) << 8U | ((bytes >> 8U) & 0x00ff00ff00ff00ffU);
  bytes = (bytes & 0x0000ffff0000ffffU) << 16U | ((bytes >> 16U) & 0x0000ffff0000ffffU);
  return bytes << 32U | bytes >> 32U;
}

// The eight bytes reversed, so that comparing two of them as integers compares them as text.
constexpr std::uint64_t in_text_order(std::uint64_t bytes) { return reversed_bytes(bytes); }

// Eight bytes of text, looked at at once, the first in the lowest byte, on any machine.
struct EightBytes {
  std::uint64_t values;  // of the bytes less '0': a digit's value where there is a digit
  std::uint64_t stops;   // the top bit of every byte that is not a digit, and maybe of some after
};

EightBytes eight_bytes_at(const char* text) {
  std::uint64_t bytes = 0;
  std::memcpy(&bytes, text, sizeof bytes);
  if constexpr (std::endian::native == std::endian::big) bytes = reversed_bytes(bytes);
  const std::uint64_t values = bytes - 0x3030303030303030U;
  // A byte below '0' borrows into its top bit, and one above '9' carries into it. A borrow or a
  // carry goes on into the bytes after it, which are past the digits anyway.
  return {values, (values | (values + 0x7676767676767676U)) & 0x8080808080808080U};
}

// How many digits come before the first byte that is not one, where there is such a byte.
std::size_t digits_before_stop(const EightBytes& bytes) {
  return static_cast<std::size_t>(std::countr_zero(bytes.stops)) / 8;
}

// The number that the first `count` digits make, 1 to 8 of them.
std::uint32_t number_of(const EightBytes& digits, std::size_t count) {
  // Moved up to the top, with zeros, the leading ones, below them; then the lanes are added up
  // in pairs: eight of one digit, four of two, two of four, one of eight.
  std::uint64_t lanes = digits.values << (8 * (8 - count));
  lanes = (lanes * 10 + (lanes >> 8U)) & 0x00ff00ff00ff00ffU;
  lanes = (lanes * 100 + (lanes >> 16U)) & 0x0000ffff0000ffffU;
  return static_cast<std::uint32_t>((lanes * 10000 + (lanes >> 32U)) & 0xffffffffU);
}

// Of a value of nine or ten digits by its head (the digits before the last eight, 0 to 99) and
// sign, one past the largest of the last eight digits that keep it within the range and at
// 100,000,000 or more, their values in text order: none at all where the head is 0. One look,
// rather than comparing the head and then the rest: the benchmark counts 12% fewer
// instructions per widest value with it.
constexpr std::size_t highest_head = 21;
constexpr std::array<std::uint64_t, 200> rest_bounds = [] {
  std::array<std::uint64_t, 200> bounds{};
  constexpr std::uint64_t highest_rest = 0x0407040803060407U;  // 47483647
  for (std::size_t head = 1; head <= highest_head; ++head) {
    for (std::size_t sign = 0; sign != 2; ++sign) {
      bounds[head * 2 + sign] = head < highest_head ? UINT64_MAX : highest_rest + 1 + sign;
    }
  }
  return bounds;
}();

}  // namespace

PlainValuesTaken take_plain_values(const char* text, const char* text_end, unsigned char* cursor,
                                   const unsigned char* room_end) {
  // An entry is looked at from the white space before it: a sign, then ten digits and the byte
  // after them at most, all within the text and its sentinel.
  constexpr std::ptrdiff_t reach = 1 + 1 + 10;
  if (text_end - text < reach || !is_space(text)) {
    return {text, cursor, 0, false};
  }
  const char* const last_start = text_end - reach;
  const char* byte = text;
  const char* stop = byte;
  // Values are counted at the end, as the bytes stored less those past the first of each value:
  // `counted_from` moves on by the latter, and stays within the bytes stored. Against a counter
  // of values, the benchmark counts 4% fewer instructions per single digit and per widest value.
  const unsigned char* counted_from = cursor;
  const auto taken = [&](bool room_ran_out) {
    return PlainValuesTaken{byte, cursor, static_cast<std::size_t>(cursor - counted_from),
                            room_ran_out};
  };
  for (;;) {
    // The commonest entries of all, single digits between white space, take a byte each.
    for (unsigned digit = 0; byte < stop && is_space(byte + 2) &&
                             (digit = static_cast<unsigned char>(byte[1]) - unsigned{'0'}) <= 9;
         byte += 2) {
      *cursor++ = value_code::small_digit(digit);
    }
    if (byte >= stop) [[unlikely]] {
      if (byte > last_start) return taken(false);
      // No entry stores more bytes than it spans, from the white space before it: so entries
      // that start this far from here fit in the room left.
      // The distances are compared before a pointer is formed: `stop` stays within the text.
      const std::ptrdiff_t room = room_end - cursor;
      constexpr auto widest = static_cast<std::ptrdiff_t>(value_code::max_size);
      if (room < widest) return taken(true);
      stop = byte + std::min(last_start + 1 - byte, room - widest + 1);
      continue;
    }
    const std::uint32_t sign = byte[1] == '-' ? 1 : 0;
    const bool negative = sign != 0;
    const char* const digits = byte + 1 + sign;
    const EightBytes first_eight = eight_bytes_at(digits);
    std::size_t length = 8;
    if (first_eight.stops != 0) {
      length = digits_before_stop(first_eight);
      if (length == 0) [[unlikely]] {
        // More white space, as after a carriage return, is skipped; anything else is a word
        // for the general reader.
        if (negative || !is_space(byte + 1)) return taken(false);
        do ++byte;
        while (is_space(byte + 1));
        continue;
      }
    } else {
      // Eight digits or more. Nine or ten are kept as digits (see value_code.hpp): the head, the
      // digits before the last eight, says whether they are in range, and at 100,000,000 or
      // more, without a leading zero. Ten, the widest values, are checked at once.
      EightBytes last_eight = eight_bytes_at(digits + 2);
      std::uint32_t head = 0;
      const char* after = digits + 10;
      if (last_eight.stops == 0 && is_space(after)) {
        length = 10;
        head = static_cast<std::uint32_t>((first_eight.values * (10 * 256 + 1) >> 8U) & 0xffU);
      } else {
        length = 2 + digits_before_stop(last_eight);  // 8 or 9, or 10 followed by a digit
        if (length == 9) {
          after = digits + length;
          if (!is_space(after)) return taken(false);
          last_eight = eight_bytes_at(digits + 1);
          head = static_cast<std::uint32_t>(first_eight.values & 0xffU);
        } else if (length != 8) [[unlikely]] {
          return taken(false);
        }
      }
      if (length != 8) {
        const std::uint32_t head_and_sign = head * 2 + sign;
        if (in_text_order(last_eight.values) >= rest_bounds[head_and_sign]) [[unlikely]] {
          return taken(false);
        }
        cursor = value_code::encode_decimal(value_code::decimal_first(head_and_sign),
                                            value_code::pack_digits(last_eight.values), cursor);
        counted_from += value_code::max_size - 1;
        byte = after;
        continue;
      }
    }
    const char* const after = digits + length;
    if (!is_space(after)) [[unlikely]] {
      return taken(false);
    }
    const std::uint32_t magnitude = number_of(first_eight, length);
    if (negative && magnitude == 1) return taken(false);  // the end marker
    const auto bits = static_cast<std::int32_t>(magnitude);
    unsigned char* const value_start = cursor;
    cursor = value_code::encode_binary(value_code::zigzag(negative ? -bits : bits), cursor);
    counted_from += cursor - value_start - 1;
    byte = after;
  }
}

}  // namespace cifre
