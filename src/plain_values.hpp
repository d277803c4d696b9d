#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "value_code.hpp"

namespace cifre {

// The fast path for the usual shape of redirected input: whole numbers, each an optional sign
// and one to ten digits, within the signed 32-bit range and followed by white space. EntryReader
// takes every entry a byte at a time with the bookkeeping that words, refusals and reads need;
// this takes a run of plain values straight from the reader's buffer into the store's block, with
// nothing kept per entry but the value itself.
//
// It assumes only that `text` ends, at `text_end`, in a byte that is neither a digit nor white
// space (the reader's sentinel), and it hands over at the start of anything else: -1, a word with
// any other byte, too many digits, a value out of range, a number that `text_end` may cut short,
// or a block with too little room. So EntryReader keeps the one definition of a word, and the
// fuzzer holds the two to it.

namespace plain_values_detail {

enum ByteClass : unsigned char { other = 0, space = 1, digit = 2 };

// White space as the classic locale knows it (blank, and tab through carriage return), and the
// decimal digits.
inline constexpr std::array<unsigned char, 256> byte_classes = [] {
  std::array<unsigned char, 256> classes{};
  for (const char blank : std::string_view(" \t\n\v\f\r")) {
    classes[static_cast<unsigned char>(blank)] = space;
  }
  for (unsigned char each = '0'; each <= '9'; ++each) classes[each] = digit;
  return classes;
}();

inline unsigned char class_of(const char* byte) {
  return byte_classes[static_cast<unsigned char>(*byte)];
}

// Eight ASCII digits at once, the first in the lowest byte of a little-endian load: 0 to
// 99,999,999, or more than that when any of the eight is not a digit.
inline std::uint64_t eight_digits(const char* text) {
  std::uint64_t bytes = 0;
  std::memcpy(&bytes, text, sizeof bytes);
  const std::uint64_t values = bytes - 0x3030303030303030U;
  // A byte below '0' borrows into its top bit, and one above '9' carries into it.
  if (((values | (values + 0x7676767676767676U)) & 0x8080808080808080U) != 0) return UINT64_MAX;
  std::uint64_t number = (values * 10 + (values >> 8U)) & 0x00ff00ff00ff00ffU;
  number = (number * 100 + (number >> 16U)) & 0x0000ffff0000ffffU;
  return (number * 10000 + (number >> 32U)) & 0xffffffffU;
}

}  // namespace plain_values_detail

struct PlainValuesTaken {
  const char* next;       // the first byte not taken
  unsigned char* cursor;  // just past the last value stored
  std::size_t count;      // of values taken
  bool room_ran_out;      // what stopped the run was the room left, not the text
};

// Takes plain values from `text` on, each stored as value_code encodes it from `cursor` on, as
// long as max_size bytes of room are left before `room_end`.
inline PlainValuesTaken take_plain_values(const char* text, const char* text_end,
                                          unsigned char* cursor, const unsigned char* room_end) {
  using namespace plain_values_detail;
  constexpr std::size_t most_digits = 10;
  constexpr bool little_endian = std::endian::native == std::endian::little;
  if (room_end - cursor < static_cast<std::ptrdiff_t>(value_code::max_size)) {
    return {text, cursor, 0, true};
  }
  const unsigned char* const last_start = room_end - value_code::max_size;
  const char* byte = text;
  std::size_t count = 0;
  while (cursor <= last_start) {
    // The commonest entries of all, digits each between two white space bytes: each takes a
    // byte, and leaves `byte` at white space again.
    if (class_of(byte) == space) {
      const unsigned char* const run_start = cursor;
      for (unsigned digit = 0; cursor <= last_start &&
                               (digit = static_cast<unsigned char>(byte[1]) - unsigned{'0'}) <= 9 &&
                               class_of(byte + 2) == space;
           byte += 2) {
        *cursor++ = value_code::small_digit(digit);
      }
      count += static_cast<std::size_t>(cursor - run_start);
      if (cursor > last_start) break;
    }
    const char* const entry = byte;
    while (class_of(byte) == space) ++byte;
    const bool negative = *byte == '-';
    if (negative || *byte == '+') ++byte;
    const char* const digits = byte;
    std::uint64_t magnitude = 0;
    if (little_endian && text_end - byte >= 8) {
      if (const std::uint64_t eight = eight_digits(byte); eight != UINT64_MAX) {
        magnitude = eight;
        byte += 8;
      }
    }
    for (unsigned value = static_cast<unsigned char>(*byte) - unsigned{'0'}; value <= 9;
         value = static_cast<unsigned char>(*++byte) - unsigned{'0'}) {
      magnitude = magnitude * 10 + value;
    }
    const auto length = static_cast<std::size_t>(byte - digits);
    const std::uint64_t largest = (std::uint64_t{1} << 31U) - (negative ? 0 : 1);
    if (length == 0 || length > most_digits || magnitude > largest || class_of(byte) != space ||
        (negative && magnitude == 1)) {
      return {entry, cursor, count, false};
    }
    const auto signed_magnitude = static_cast<std::int64_t>(magnitude);
    cursor = value_code::encode(
        static_cast<std::int32_t>(negative ? -signed_magnitude : signed_magnitude), cursor);
    ++count;
  }
  return {byte, cursor, count, true};
}

}  // namespace cifre
