#include "output_buffer.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "emulation.hpp"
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

// The copies of a repeated text stay in the buffer for its next run, and whatever is written
// over them, by each way of writing, must not be taken for them.
TEST(OutputBuffer, RepeatsTextsWithOtherOutputBetweenThem) {
  const std::string_view prompt = "ab:";
  // Ten six-digit values: more than the smaller buffers hold, so that the writer starts again
  // at the buffer's start.
  std::vector<unsigned char> encoded;
  std::string digits;
  for (int value = 0; value < 10; ++value) {
    std::array<unsigned char, value_code::max_size> bytes{};
    encoded.insert(encoded.end(), bytes.data(), value_code::encode(123456, bytes.data()));
    digits += "123456";
  }
  struct Writer {
    const char* name;
    std::function<void(OutputBuffer&)> write;
    std::string written;
  };
  const Writer writers[] = {
      {"text", [](OutputBuffer& output) { output.write("-"); }, "-"},
      {"another repeated text", [](OutputBuffer& output) { output.write_repeated("xyz", 2); },
       "xyzxyz"},
      {"stored values", [&](OutputBuffer& output) { output.write_encoded_integers(encoded); },
       digits},
  };
  for (const std::size_t size : {OutputBuffer::smallest_buffer, std::size_t{23}, std::size_t{64}}) {
    for (const Writer& writer : writers) {
      SCOPED_TRACE("a buffer of " + std::to_string(size) + ", " + writer.name);
      GuardedBuffer buffer(size);
      RecordingOutput sink;
      OutputBuffer output(sink, buffer.span());
      output.write_repeated(prompt, 7);
      writer.write(output);
      output.write_repeated(prompt, 2);
      output.flush();
      output.write_repeated(prompt, 3);
      writer.write(output);
      output.flush();
      output.write_repeated(prompt, 3);
      output.flush();
      const auto copies = [&](int count) {
        std::string text;
        for (int copy = 0; copy < count; ++copy) text += prompt;
        return text;
      };
      EXPECT_EQ(sink.text, copies(7) + writer.written + copies(5) + writer.written + copies(3));
      EXPECT_TRUE(buffer.guard_intact());
    }
  }
}

// The asserts are live wherever the tests run: a buffer too small for an integer is refused.
TEST(OutputBufferDeathTest, RefusesABufferTooSmallForAnInteger) {
  if (test_support::under_qemu) GTEST_SKIP() << test_support::no_death_tests_under_qemu;
  std::vector<char> bytes(OutputBuffer::smallest_buffer - 1);
  RecordingOutput sink;
  EXPECT_DEATH(OutputBuffer(sink, bytes), "smallest_buffer");
}

}  // namespace
}  // namespace cifre
