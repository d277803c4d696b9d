#include "output_buffer.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <charconv>

#include "zigzag_varint.hpp"

namespace cifre {

bool OutputBuffer::flush() {
  if (used_ != 0) {
    write_through({buffer_.data(), used_});
    used_ = 0;
  }
  return error_ == 0;
}

void OutputBuffer::write_repeated(std::string_view text, std::size_t count) {
  assert(!text.empty() && text.size() <= buffer_.size());
  if (count == 0) return;
  flush();
  const std::size_t copies_per_block = buffer_.size() / text.size();
  // The copies made so far are copied again, doubling them, so that filling the buffer takes a
  // few large copies rather than thousands of small ones.
  const std::size_t copies = std::min(count, copies_per_block);
  if (text.data() != copied_text_.data() || text.size() != copied_text_.size()) {
    copied_text_ = text;
    copies_end_ = 0;
  }
  std::size_t made = copies_end_ / text.size();
  if (made == 0) {
    std::memcpy(buffer_.data(), text.data(), text.size());
    made = 1;
  }
  for (; made < copies; made *= 2) {
    std::memcpy(buffer_.data() + made * text.size(), buffer_.data(),
                std::min(made, copies - made) * text.size());
  }
  copies_end_ = std::max(copies_end_, copies * text.size());
  for (; count > copies_per_block; count -= copies_per_block) {
    write_through({buffer_.data(), copies_per_block * text.size()});
  }
  used_ = count * text.size();
}

namespace {

// The decimal text of every value that zigzag_varint encodes in one byte, -64 to 63, by its byte:
// at most three characters, and their count in the fourth.
using ShortText = std::array<char, 4>;
constexpr std::size_t one_byte_count = std::size_t{zigzag_varint::payload} + 1;
constexpr std::array<ShortText, one_byte_count> one_byte_values = [] {
  std::array<ShortText, one_byte_count> texts{};
  for (unsigned encoded = 0; encoded != one_byte_count; ++encoded) {
    // Odd bytes are the negative values: 1 is -1, 3 is -2, and so on.
    const bool negative = (encoded & 1U) != 0;
    const unsigned magnitude = negative ? (encoded + 1) / 2 : encoded / 2;
    ShortText& text = texts[encoded];
    std::size_t length = 0;
    if (negative) text[length++] = '-';
    if (magnitude >= 10) text[length++] = static_cast<char>('0' + magnitude / 10);
    text[length++] = static_cast<char>('0' + magnitude % 10);
    text[3] = static_cast<char>(length);
  }
  return texts;
}();

// "00" to "99", for writing two digits at a time.
constexpr std::array<char, 200> digit_pairs = [] {
  std::array<char, 200> pairs{};
  for (std::size_t pair = 0; pair < 100; ++pair) {
    pairs[2 * pair] = static_cast<char>('0' + pair / 10);
    pairs[2 * pair + 1] = static_cast<char>('0' + pair % 10);
  }
  return pairs;
}();

char* write_two_digits(std::uint32_t value, char* out) {
  std::memcpy(out, &digit_pairs[std::size_t{2} * value], 2);
  return out + 2;
}

// Writes the eight digits of `value`, below 100,000,000, leading zeros and all. On little-endian
// machines all eight are worked out side by side in one 64-bit integer, in lanes that halve in
// width: two groups of four digits, four of two, eight of one; the first digit ends up in the
// lowest byte, which is the first stored.
char* write_eight_digits(std::uint32_t value, char* out) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t lanes = value / 10000 | std::uint64_t{value % 10000} << 32U;
    // n / 100 as n * 10486 >> 20, exact below 10,000; n / 10 as n * 103 >> 10, exact below 100.
    const std::uint64_t hundreds = (lanes * 10486 >> 20U) & 0x0000007f0000007fU;
    lanes = hundreds | (lanes - hundreds * 100) << 16U;
    const std::uint64_t tens = (lanes * 103 >> 10U) & 0x000f000f000f000fU;
    lanes = (tens | (lanes - tens * 10) << 8U) | 0x3030303030303030U;
    std::memcpy(out, &lanes, sizeof lanes);
    return out + sizeof lanes;
  } else {
    const std::uint32_t high = value / 10000;
    const std::uint32_t low = value % 10000;
    out = write_two_digits(high / 100, out);
    out = write_two_digits(high % 100, out);
    out = write_two_digits(low / 100, out);
    return write_two_digits(low % 100, out);
  }
}

// Writes `value` in decimal at `out`, which has max_integer_width bytes of room; returns just past
// it. Nine or ten digits, the widest values, go two at a time; fewer as the library writes them.
char* write_decimal(std::int32_t value, char* out) {
  constexpr std::uint32_t eight_digits = 100'000'000;
  const bool negative = value < 0;
  *out = '-';
  out += negative ? 1 : 0;
  const auto bits = static_cast<std::uint32_t>(value);
  const std::uint32_t magnitude = negative ? 0U - bits : bits;
  if (magnitude < eight_digits) return std::to_chars(out, out + 8, magnitude).ptr;
  const std::uint32_t head = magnitude / eight_digits;  // 1 to 21
  if (head >= 10) {
    out = write_two_digits(head, out);
  } else {
    *out++ = static_cast<char>('0' + head);
  }
  return write_eight_digits(magnitude - head * eight_digits, out);
}

}  // namespace

void OutputBuffer::write_encoded_integers(std::span<const unsigned char> encoded) {
  keep_copies_below(used_);
  // A local cursor: the compiler would otherwise reload used_ after every byte stored.
  char* cursor = buffer_.data() + used_;
  char* const last_start = buffer_.data() + buffer_.size() - max_integer_width;
  const unsigned char* next = encoded.data();
  const unsigned char* const end = next + encoded.size();
  while (next != end) {
    if (cursor > last_start) {
      used_ = static_cast<std::size_t>(cursor - buffer_.data());
      flush();
      cursor = buffer_.data();
    }
    if (*next <= zigzag_varint::payload) {
      // The usual entry, a digit, is one byte: its text comes whole from the table, with room to
      // spare for the fourth byte copied.
      const ShortText& text = one_byte_values[*next++];
      std::memcpy(cursor, text.data(), text.size());
      cursor += text[3];
    } else {
      cursor = write_decimal(zigzag_varint::decode(next), cursor);
    }
  }
  used_ = static_cast<std::size_t>(cursor - buffer_.data());
}

void OutputBuffer::write_through(std::string_view text) {
  if (error_ == 0) error_ = sink_.write(text);
}

}  // namespace cifre
