// The fast path: runs of plain values taken straight from the reader's buffer into the store.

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
// of bytes, rather than the two comparisons, for fewer instructions (bench/README.md says how
// many).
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
// rather than comparing the head and then the rest, for fewer instructions (bench/README.md).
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

// A run of plain values being taken.
struct Run {
  const char* byte = nullptr;       // the white space before the next entry
  const char* stop = nullptr;       // entries that start before it fit in the room left
  unsigned char* cursor = nullptr;  // where the next value is stored
  std::size_t count = 0;            // of the values stored

  [[nodiscard]] PlainValuesTaken taken(bool room_ran_out) const {
    return {byte, cursor, count, room_ran_out};
  }

  // Moves `stop` on as far as the room left allows, within the text: false where the room is
  // too small for a value. No entry stores more bytes than it spans, from the white space before
  // it: so entries that start this far from here fit. The distances are compared before a
  // pointer is formed, so that `stop` stays within the text.
  bool make_room(const char* last_start, const unsigned char* room_end) {
    const std::ptrdiff_t room = room_end - cursor;
    constexpr auto widest = static_cast<std::ptrdiff_t>(value_code::max_size);
    if (room < widest) return false;
    stop = byte + std::min(last_start + 1 - byte, room - widest + 1);
    return true;
  }

  // The commonest entries of all, single digits between white space, a byte each.
  void take_single_digits() {
    while (byte < stop && is_space(byte + 2)) {
      const unsigned digit = static_cast<unsigned char>(byte[1]) - unsigned{'0'};
      if (digit > 9) return;
      *cursor++ = value_code::small_digit(digit);
      ++count;
      byte += 2;
    }
  }

  // Single digits on lines that end in CR LF, as files written on Windows have them, from the
  // LF before each: three bytes each.
  void take_single_digits_before_cr_lf() {
    while (byte < stop && byte[2] == '\r' && byte[3] == '\n') {
      const unsigned digit = static_cast<unsigned char>(byte[1]) - unsigned{'0'};
      if (digit > 9) return;
      *cursor++ = value_code::small_digit(digit);
      ++count;
      byte += 3;
    }
  }

  // The value of `length` digits, one to eight, at `digits`, the first eight of which are
  // `first_eight`, in the small or binary form; false where it is not a plain value.
  bool take_narrow(const char* digits, const EightBytes& first_eight, std::size_t length,
                   bool negative) {
    const char* const after = digits + length;
    if (!is_space(after)) [[unlikely]] {
      return false;
    }
    const std::uint32_t magnitude = number_of(first_eight, length);
    if (negative && magnitude == 1) return false;  // the end marker
    const auto bits = static_cast<std::int32_t>(magnitude);
    cursor = value_code::encode_binary(value_code::zigzag(negative ? -bits : bits), cursor);
    ++count;
    byte = after;
    return true;
  }

  // Eight digits or more at `digits`, the first eight of which are `first_eight`. Nine or ten
  // are kept as digits (see value_code.hpp): the head, the digits before the last eight, says
  // whether they are in range, and at 100,000,000 or more, without a leading zero. Ten, the
  // widest values, are checked at once.
  enum class Wide { taken, eight_digits, not_plain };
  Wide take_wide(const char* digits, const EightBytes& first_eight, std::uint32_t sign) {
    EightBytes last_eight = eight_bytes_at(digits + 2);
    std::uint32_t head = 0;
    const char* after = digits + 10;
    if (last_eight.stops == 0 && is_space(after)) {
      head = static_cast<std::uint32_t>((first_eight.values * (10 * 256 + 1) >> 8U) & 0xffU);
    } else {
      const std::size_t length = 2 + digits_before_stop(last_eight);  // 8, 9, or 10 and more
      if (length == 8) return Wide::eight_digits;
      if (length != 9) [[unlikely]] {
        return Wide::not_plain;
      }
      after = digits + length;
      if (!is_space(after)) return Wide::not_plain;
      last_eight = eight_bytes_at(digits + 1);
      head = static_cast<std::uint32_t>(first_eight.values & 0xffU);
    }
    const std::uint32_t head_and_sign = head * 2 + sign;
    if (in_text_order(last_eight.values) >= rest_bounds[head_and_sign]) [[unlikely]] {
      return Wide::not_plain;
    }
    cursor = value_code::encode_decimal(value_code::decimal_first(head_and_sign),
                                        value_code::pack_digits(last_eight.values), cursor);
    ++count;
    byte = after;
    return Wide::taken;
  }

  // The entry after `byte`, of any width, or more white space, as after a carriage return, with
  // the single digits on CR LF lines after it; false where it is anything else, a word for the
  // general reader.
  bool take_entry() {
    const std::uint32_t sign = byte[1] == '-' ? 1 : 0;
    const bool negative = sign != 0;
    const char* const digits = byte + 1 + sign;
    const EightBytes first_eight = eight_bytes_at(digits);
    if (first_eight.stops == 0) {
      const Wide wide = take_wide(digits, first_eight, sign);
      if (wide != Wide::eight_digits) return wide == Wide::taken;
      return take_narrow(digits, first_eight, 8, negative);
    }
    const std::size_t length = digits_before_stop(first_eight);
    if (length != 0) [[likely]] {
      return take_narrow(digits, first_eight, length, negative);
    }
    if (negative || !is_space(byte + 1)) return false;
    do ++byte;
    while (is_space(byte + 1));
    take_single_digits_before_cr_lf();
    return true;
  }
};

}  // namespace

PlainValuesTaken take_plain_values(const char* text, const char* text_end, unsigned char* cursor,
                                   const unsigned char* room_end) {
  // An entry is looked at from the white space before it: a sign, then ten digits and the byte
  // after them at most, all within the text and its sentinel.
  constexpr std::ptrdiff_t reach = 1 + 1 + 10;
  if (text_end - text < reach || !is_space(text)) return {text, cursor, 0, false};
  const char* const last_start = text_end - reach;
  Run run{text, text, cursor};
  for (;;) {
    run.take_single_digits();
    if (run.byte >= run.stop) [[unlikely]] {
      if (run.byte > last_start) return run.taken(false);
      if (!run.make_room(last_start, room_end)) return run.taken(true);
      continue;
    }
    if (!run.take_entry()) return run.taken(false);
  }
}

}  // namespace cifre
