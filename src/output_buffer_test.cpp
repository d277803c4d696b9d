// Tests of the output buffer: repeated texts, and blocks that end on boundaries.

#include "output_buffer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "emulation.hpp"
#include "expected_texts.hpp"
#include "guarded_buffer.hpp"
#include "scripted_streams.hpp"
#include "value_code.hpp"
#include "value_text.hpp"

namespace cifre {
namespace {

using test_support::GuardedBuffer;
using test_support::RecordingOutput;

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
      {"stored values", [&](OutputBuffer& output) { write_values(output, encoded); }, digits},
  };
  for (const std::size_t size : {least_room_for_values, std::size_t{23}, std::size_t{64}}) {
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

// The copies are told by their bytes, not by where the text is kept: other bytes in the same
// place are another text.
TEST(OutputBuffer, TellsARepeatedTextByItsBytes) {
  std::array<char, 64> bytes{};
  RecordingOutput sink;
  OutputBuffer output(sink, bytes);
  std::string prompt = "ab:";
  output.write_repeated(prompt, 2);
  output.flush();
  prompt = "cd:";
  output.write_repeated(prompt, 2);
  output.write_repeated(std::string("cd:"), 1);
  output.flush();
  EXPECT_EQ(sink.text, "ab:ab:cd:cd:cd:");
}

// A kernel writes a file fastest in large blocks that end on its pages: every block ends on a
// boundary of all that was sent, 128 KiB in the program's buffer, whichever way the output was
// written, except the one that a flush sends, and the block after that comes back to a boundary.
TEST(OutputBuffer, EndsItsBlocksOnBoundariesButWhereFlushed) {
  std::vector<unsigned char> encoded;
  std::string digits;
  for (int value = 0; value < 20'000; ++value) {
    std::array<unsigned char, value_code::max_size> bytes{};
    encoded.insert(encoded.end(), bytes.data(), value_code::encode(-2147483648, bytes.data()));
    digits += "-2147483648";
  }
  const std::string_view prompt = test_support::expected::next_prompt;
  const auto copies = [&](std::size_t count) {
    std::string text;
    for (std::size_t copy = 0; copy < count; ++copy) text += prompt;
    return text;
  };
  const std::string message(100, 'm');
  struct Case {
    std::size_t size;
    std::size_t boundary;
  };
  for (const Case tried :
       {Case{std::size_t{256} << 10, std::size_t{128} << 10},
        Case{std::size_t{64} << 10, std::size_t{32} << 10}, Case{10'000, 4096}}) {
    const std::size_t size = tried.size;
    SCOPED_TRACE("a buffer of " + std::to_string(size));
    std::vector<char> bytes(size);
    RecordingOutput sink;
    OutputBuffer output(sink, bytes);
    std::string expected;
    std::vector<std::size_t> flushed_at;
    const auto flush = [&] {
      output.flush();
      flushed_at.push_back(expected.size());
    };
    output.write("Prima cifra: ");
    expected += "Prima cifra: ";
    for (int round = 0; round != 3; ++round) {
      output.write_repeated(prompt, 30'000);
      expected += copies(30'000);
      flush();
      for (int word = 0; word != 2'000; ++word) {
        output.write_repeated(prompt, 1);
        output.write(message);
        expected += std::string(prompt) + message;
      }
    }
    write_values(output, encoded);
    expected += digits;
    flush();
    EXPECT_EQ(sink.text, expected);
    std::size_t unaligned = 0;
    for (const std::size_t end : sink.write_ends) {
      const bool flushed = std::find(flushed_at.begin(), flushed_at.end(), end) != flushed_at.end();
      if (end % tried.boundary != 0 && !flushed) ++unaligned;
    }
    EXPECT_EQ(unaligned, 0U);
    // Blocks as large as the buffer allows, less a boundary.
    EXPECT_LT(static_cast<std::size_t>(sink.writes),
              expected.size() / (size - tried.boundary) + 2 * flushed_at.size() + 2);
  }
}

// The asserts are live wherever the tests run: room larger than the buffer is refused.
TEST(OutputBufferDeathTest, RefusesRoomLargerThanTheBuffer) {
  if (test_support::under_qemu) GTEST_SKIP() << test_support::no_death_tests_under_qemu;
#ifdef NDEBUG
  GTEST_SKIP() << "the asserts are left out of this build (NDEBUG)";
#endif
  std::array<char, least_room_for_values - 1> bytes{};
  RecordingOutput sink;
  OutputBuffer output(sink, bytes);
  EXPECT_DEATH(write_values(output, std::array<unsigned char, 1>{}), "least <= buffer_.size");
}

}  // namespace
}  // namespace cifre
