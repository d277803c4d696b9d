#pragma once

#include <cstddef>
#include <cstdint>

// Signed 32-bit integers in few bytes: the zigzag form first (0, -1, 1, -2, 2, ... become
// 0, 1, 2, 3, 4, ...), so that small values of either sign stay small, then base 128 with the
// lowest digit first: seven bits to a byte, the top bit set on every byte but the last. A value
// from -64 to 63, every digit among them, takes one byte; the widest take five.
namespace cifre::zigzag_varint {

inline constexpr std::size_t max_size = 5;
inline constexpr unsigned bits_per_byte = 7;
inline constexpr std::uint32_t more_follows = 0x80;
inline constexpr std::uint32_t payload = 0x7f;

// Writes `value` from `out` on; returns just past its last byte.
inline unsigned char* encode(std::int32_t value, unsigned char* out) {
  const auto bits = static_cast<std::uint32_t>(value);
  std::uint32_t zigzag = (bits << 1U) ^ (0U - (bits >> 31U));
  for (; zigzag > payload; zigzag >>= bits_per_byte) {
    *out++ = static_cast<unsigned char>(zigzag | more_follows);
  }
  *out++ = static_cast<unsigned char>(zigzag);
  return out;
}

// Reads the value that starts at `in`, and moves `in` just past it.
inline std::int32_t decode(const unsigned char*& in) {
  std::uint32_t zigzag = 0;
  for (unsigned shift = 0;; shift += bits_per_byte) {
    zigzag |= (*in & payload) << shift;
    if ((*in++ & more_follows) == 0) break;
  }
  return static_cast<std::int32_t>((zigzag >> 1U) ^ (0U - (zigzag & 1U)));
}

}  // namespace cifre::zigzag_varint
