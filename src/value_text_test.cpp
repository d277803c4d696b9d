// Tests of the values written as decimal text.

#include "value_text.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "guarded_buffer.hpp"
#include "scripted_streams.hpp"
#include "value_code.hpp"

namespace cifre {
namespace {

using test_support::GuardedBuffer;
using test_support::RecordingOutput;

TEST(ValueText, WritesStoredValuesInDecimalWhereverTheBufferEnds) {
  // Every form and size, and runs of those with the most characters for each byte they take,
  // so that they meet the buffer's end everywhere.
  std::vector<std::int32_t> values = {
      0,       -1,       63,        -64,       64,         -2048,      2048,       524287,
      -524288, 99999999, -99999999, 100000000, -123456789, 1000000000, 2147483647, -2147483648};
  values.insert(values.end(), 40, -64);
  values.insert(values.end(), 10, -2048);
  values.insert(values.end(), 10, -2147483648);
  std::vector<unsigned char> encoded;
  std::string expected;
  for (const std::int32_t value : values) {
    std::array<unsigned char, value_code::max_size> bytes{};
    encoded.insert(encoded.end(), bytes.data(), value_code::encode(value, bytes.data()));
    expected += std::to_string(value);
  }
  for (std::size_t size = least_room_for_values; size <= 64; ++size) {
    for (std::size_t before = 0; before < size; ++before) {
      SCOPED_TRACE("a buffer of " + std::to_string(size) + " after " + std::to_string(before));
      GuardedBuffer buffer(size);
      RecordingOutput sink;
      OutputBuffer output(sink, buffer.span());
      output.write(std::string(before, '.'));
      write_values(output, encoded);
      output.flush();
      ASSERT_EQ(sink.text, std::string(before, '.') + expected);
      ASSERT_TRUE(buffer.guard_intact());
    }
  }
}

}  // namespace
}  // namespace cifre
