// The stored values as decimal text, written straight into the output buffer.

#pragma once

#include <cstddef>
#include <span>

#include "output_buffer.hpp"
#include "value_code.hpp"

namespace cifre {

// The values as decimal text, written straight into the room that the output buffer gives: the
// buffer knows bytes, and this the values' stored form (see value_code.hpp).

// The room that writing values asks the buffer for: three characters for each byte of a value,
// and one more; the buffer must be at least this large.
inline constexpr std::size_t least_room_for_values = 3 * value_code::max_size + 1;

// Writes each value that `encoded` holds in decimal, one straight after another.
void write_values(OutputBuffer& output, std::span<const unsigned char> encoded);

}  // namespace cifre
