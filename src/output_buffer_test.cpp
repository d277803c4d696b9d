#include "output_buffer.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "scripted_streams.hpp"
#include "value_code.hpp"

namespace cifre {
namespace {

using test_support::RecordingOutput;

// A buffer of exactly `size` bytes, with guard bytes after it that no write may touch.
class GuardedBuffer {
 public:
  explicit GuardedBuffer(std::size_t size) : bytes_(size + guard_size, guard), size_(size) {}
  [[nodiscard]] std::span<char> span() { return {bytes_.data(), size_}; }
  [[nodiscard]] bool guard_intact() const {
    return std::all_of(bytes_.begin() + static_cast<std::ptrdiff_t>(size_), bytes_.end(),
                       [](char byte) { return byte == guard; });
  }

 private:
  static constexpr std::size_t guard_size = 16;
  static constexpr char guard = '#';
  std::vector<char> bytes_;
  std::size_t size_;
};

TEST(OutputBuffer, WritesStoredValuesInDecimalWhereverTheBufferEnds) {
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
  for (std::size_t size = OutputBuffer::smallest_buffer; size <= 64; ++size) {
    for (std::size_t before = 0; before < size; ++before) {
      SCOPED_TRACE("a buffer of " + std::to_string(size) + " after " + std::to_string(before));
      GuardedBuffer buffer(size);
      RecordingOutput sink;
      OutputBuffer output(sink, buffer.span());
      output.write(std::string(before, '.'));
      output.write_encoded_integers(encoded);
      output.flush();
      ASSERT_EQ(sink.text, std::string(before, '.') + expected);
      ASSERT_TRUE(buffer.guard_intact());
    }
  }
}

TEST(OutputBuffer, RepeatsTextsWithOtherOutputBetweenThem) {
  for (const std::size_t size : {OutputBuffer::smallest_buffer, std::size_t{23}, std::size_t{64}}) {
    SCOPED_TRACE("a buffer of " + std::to_string(size));
    GuardedBuffer buffer(size);
    RecordingOutput sink;
    OutputBuffer output(sink, buffer.span());
    const std::string_view prompt = "ab:";
    const std::string_view other = "xyz";
    output.write_repeated(prompt, 7);
    output.write("-");
    output.write_repeated(prompt, 2);
    output.flush();
    output.write_repeated(prompt, 9);
    output.write_repeated(other, 2);
    output.write_repeated(prompt, 1);
    output.flush();
    std::string expected;
    for (const auto& [text, count] :
         {std::pair{prompt, 7}, {"-", 1}, {prompt, 11}, {other, 2}, {prompt, 1}}) {
      for (int copy = 0; copy < count; ++copy) expected += text;
    }
    EXPECT_EQ(sink.text, expected);
    EXPECT_TRUE(buffer.guard_intact());
  }
}

// The asserts are live wherever the tests run: a buffer too small for an integer is refused.
TEST(OutputBufferDeathTest, RefusesABufferTooSmallForAnInteger) {
  std::vector<char> bytes(OutputBuffer::smallest_buffer - 1);
  RecordingOutput sink;
  EXPECT_DEATH(OutputBuffer(sink, bytes), "smallest_buffer");
}

}  // namespace
}  // namespace cifre
