#include "output_buffer.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <charconv>

#include "value_code.hpp"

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

}  // namespace

void OutputBuffer::write_encoded_integers(std::span<const unsigned char> encoded) {
  const unsigned char* next = encoded.data();
  const unsigned char* const end = next + encoded.size();
  keep_copies_below(used_);
  // A local cursor: the compiler would otherwise reload used_ after every byte stored.
  char* cursor = buffer_.data() + used_;
  while (next != end) {
    // No value writes more than three characters for each of its bytes, and the last one may
    // copy a character more than it keeps; so the room left bounds how many bytes of values can
    // be written before it is checked again.
    const auto room = static_cast<std::size_t>(buffer_.data() + buffer_.size() - cursor);
    if (room < room_for_integers) {
      used_ = static_cast<std::size_t>(cursor - buffer_.data());
      flush();
      keep_copies_below(0);  // the digits go on from the buffer's start, over the copies
      cursor = buffer_.data();
      continue;
    }
    const std::size_t stretch = (room - room_for_integers) / 3 + 1;
    const unsigned char* const stop =
        next + std::min(stretch, static_cast<std::size_t>(end - next));
    while (next < stop) {
      const unsigned char first = *next;
      const LeadingText& text = leading_texts[first];
      std::memcpy(cursor, text.data(), text.size());
      cursor += text[3];
      if (value_code::is_small(first)) {
        ++next;
      } else if (value_code::has_decimal_bit(first)) {
        std::uint32_t packed = 0;
        std::memcpy(&packed, next + 1, sizeof packed);
        cursor = write_digits(value_code::unpack_digits(packed), cursor);
        next += value_code::max_size;
      } else {
        cursor =
            std::to_chars(cursor, cursor + max_integer_width, value_code::decode_binary(next)).ptr;
      }
    }
  }
  used_ = static_cast<std::size_t>(cursor - buffer_.data());
}

void OutputBuffer::write_through(std::string_view text) {
  if (error_ == 0) error_ = sink_.write(text);
}

}  // namespace cifre
