// Signed 32-bit integers in few bytes, each value in one of three forms that its first byte tells
// apart by its lowest bits:
//
//   small, 1 byte    xxxxxxx0  the zigzag form (0, -1, 1, -2, 2, ... become 0, 1, 2, 3, 4, ...)
//                              of -64 to 63, single digits among them, in the top seven bits
//   binary, 2 to 4   xxxxnn01  the zigzag form in the bits above the lowest four of the value's
//                              bytes, read little-endian, nn = the byte count less two:
//                              12, 20 or 28 bits, for every other value below 100,000,000
//   decimal, 5 bytes hhhhhs11  nine or ten digits: the sign s, the head h (the magnitude divided
//                              by 100,000,000: 1 to 21), then the last eight digits in four
//                              bytes, which hold the 1st and 5th, the 2nd and 6th, ... in their
//                              low and high halves
//
// The widest values are kept as decimal digits because they are written as decimal digits: a
// value is converted between text and the stored form with a few shifts, where a binary form
// would take a division for every pair of digits on the way out.

#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace cifre::value_code {

inline constexpr std::size_t max_size = 5;

inline constexpr std::uint32_t small_limit = 0x80;  // of the zigzag form
inline constexpr std::uint32_t ten_to_the_eighth = 100'000'000;

[[nodiscard]] constexpr bool is_small(unsigned char first) { return (first & 1U) == 0; }
[[nodiscard]] constexpr bool is_decimal(unsigned char first) { return (first & 3U) == 3; }

[[nodiscard]] constexpr std::uint32_t zigzag(std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  return (bits << 1U) ^ (0U - (bits >> 31U));
}
[[nodiscard]] constexpr std::int32_t unzigzag(std::uint32_t zigzag) {
  return static_cast<std::int32_t>((zigzag >> 1U) ^ (0U - (zigzag & 1U)));
}

// The value that a small form's byte holds.
[[nodiscard]] constexpr std::int32_t small_value(unsigned char first) {
  return unzigzag(first >> 1U);
}

// The small form of a digit.
[[nodiscard]] inline unsigned char small_digit(unsigned digit) {
  return static_cast<unsigned char>(digit << 2U);
}

// Eight digits, one in each byte (the first in the lowest), as the decimal form keeps them:
// every byte's high half is free, and takes the digit four places on.
[[nodiscard]] inline std::uint32_t pack_digits(std::uint64_t digits) {
  return static_cast<std::uint32_t>(digits | digits >> 28U);
}
[[nodiscard]] inline std::uint64_t unpack_digits(std::uint32_t packed) {
  return (packed | std::uint64_t{packed} << 28U) & 0x0f0f0f0f0f0f0f0fU;
}

// The first byte of the decimal form, from the head and the sign: 2 * head, plus 1 when negative.
[[nodiscard]] inline unsigned char decimal_first(std::uint32_t head_and_sign) {
  return static_cast<unsigned char>(head_and_sign << 2U | 3U);
}

// What the first byte of the decimal form holds.
[[nodiscard]] constexpr std::uint32_t decimal_head(unsigned char first) { return first >> 3U; }
[[nodiscard]] constexpr bool decimal_negative(unsigned char first) { return (first & 4U) != 0; }

// Writes the decimal form at `out`; returns just past it.
inline unsigned char* encode_decimal(unsigned char first, std::uint32_t packed,
                                     unsigned char* out) {
  out[0] = first;
  std::memcpy(out + 1, &packed, sizeof packed);
  return out + max_size;
}

// Writes the small or binary form of the value whose zigzag form is `zigzag`, below 2^28, at
// `out`; returns just past it.
inline unsigned char* encode_binary(std::uint32_t zigzag, unsigned char* out) {
  if (zigzag < small_limit) {
    *out = static_cast<unsigned char>(zigzag << 1U);
    return out + 1;
  }
  const std::size_t size = zigzag < (1U << 12U) ? 2 : zigzag < (1U << 20U) ? 3 : 4;
  const std::uint32_t word = zigzag << 4U | static_cast<std::uint32_t>(size - 2) << 2U | 1U;
  for (std::size_t byte = 0; byte != size; ++byte) {
    out[byte] = static_cast<unsigned char>(word >> (8 * byte));
  }
  return out + size;
}

// Writes `value` from `out` on, in max_size bytes at most; returns just past its last byte.
inline unsigned char* encode(std::int32_t value, unsigned char* out) {
  const std::uint32_t bits = zigzag(value);
  const std::uint32_t magnitude = (bits >> 1U) + (bits & 1U);
  if (magnitude < ten_to_the_eighth) return encode_binary(bits, out);
  std::uint32_t rest = magnitude % ten_to_the_eighth;
  std::uint64_t digits = 0;
  for (unsigned place = 8; place-- != 0; rest /= 10) {
    digits |= std::uint64_t{rest % 10} << (8 * place);
  }
  return encode_decimal(decimal_first(magnitude / ten_to_the_eighth * 2 + (value < 0 ? 1U : 0U)),
                        pack_digits(digits), out);
}

// Reads the value of the binary form that starts at `in`, and moves `in` just past it.
[[nodiscard]] inline std::int32_t decode_binary(const unsigned char*& in) {
  const std::size_t size = ((*in >> 2U) & 3U) + 2;
  std::uint32_t word = 0;
  for (std::size_t byte = 0; byte != size; ++byte) {
    word |= std::uint32_t{in[byte]} << (8 * byte);
  }
  in += size;
  return unzigzag(word >> 4U);
}

// Reads the value that starts at `in`, in any form, and moves `in` just past it.
[[nodiscard]] inline std::int32_t decode(const unsigned char*& in) {
  const unsigned char first = *in;
  if (is_small(first)) {
    ++in;
    return small_value(first);
  }
  if (!is_decimal(first)) return decode_binary(in);
  std::uint32_t packed = 0;
  std::memcpy(&packed, in + 1, sizeof packed);
  in += max_size;
  std::uint64_t digits = unpack_digits(packed);
  std::uint32_t rest = 0;
  for (unsigned place = 0; place != 8; ++place, digits >>= 8U) {
    rest = rest * 10 + static_cast<std::uint32_t>(digits & 0xfU);
  }
  const std::uint32_t magnitude = decimal_head(first) * ten_to_the_eighth + rest;
  return static_cast<std::int32_t>(decimal_negative(first) ? 0U - magnitude : magnitude);
}

}  // namespace cifre::value_code
