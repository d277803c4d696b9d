// Tests of the values' compact forms: every boundary of every form, both ways.

#include "value_code.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>

namespace cifre {
namespace {

constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();

// Reads back what encode() wrote: the value, and how many bytes it took.
struct RoundTrip {
  std::int32_t value;
  std::size_t size;
};
RoundTrip round_trip(std::int32_t value) {
  std::array<unsigned char, value_code::max_size> bytes{};
  const unsigned char* const end = value_code::encode(value, bytes.data());
  const unsigned char* read = bytes.data();
  const std::int32_t decoded = value_code::decode(read);
  EXPECT_EQ(read, end) << value;
  return {decoded, static_cast<std::size_t>(end - bytes.data())};
}

TEST(ValueCode, KeepsDigitsInOneByteAndTheWidestInFive) {
  struct Case {
    std::int32_t value;
    std::size_t size;
  };
  // Both ends of every form and size.
  const Case cases[] = {
      {0, 1},         {9, 1},         {63, 1},         {-64, 1},       {64, 2},
      {-65, 2},       {2047, 2},      {-2048, 2},      {2048, 3},      {-2049, 3},
      {524287, 3},    {-524288, 3},   {524288, 4},     {-524289, 4},   {99999999, 4},
      {-99999999, 4}, {100000000, 5}, {-100000000, 5}, {999999999, 5}, {2100000000, 5},
      {highest, 5},   {lowest, 5},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.value);
    const RoundTrip back = round_trip(each.value);
    EXPECT_EQ(back.value, each.value);
    EXPECT_EQ(back.size, each.size);
  }
}

TEST(ValueCode, ReadsBackValuesFromTheWholeRange) {
  // A step that is prime to every power of ten visits every digit in every place.
  constexpr std::int64_t step = 999'983;
  for (std::int64_t value = lowest; value <= highest; value += step) {
    ASSERT_EQ(round_trip(static_cast<std::int32_t>(value)).value, value);
  }
}

}  // namespace
}  // namespace cifre
