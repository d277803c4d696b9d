#include "entered_values.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace cifre {
namespace {

constexpr std::int32_t lowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t highest = std::numeric_limits<std::int32_t>::max();

// Values at both ends of every encoded form and size, one to five bytes, and of every printed
// width.
const std::vector<std::int32_t> values_of_every_width = {
    0,          9,         -1,         10,         63,         64,        -64,
    -65,        -7,        2047,       2048,       -2048,      -2049,     524287,
    524288,     -524288,   -524289,    99999,      99999999,   -99999999, 100000000,
    -100000000, 123456789, 1000000000, -999999999, 2100000000, highest,   lowest,
};

std::vector<std::int32_t> visited(const EnteredValues& values) {
  std::vector<std::int32_t> all;
  values.visit_blocks([&](std::span<const unsigned char> encoded) {
    for (const unsigned char* next = encoded.data(); next != encoded.data() + encoded.size();) {
      all.push_back(value_code::decode(next));
    }
  });
  return all;
}

TEST(EnteredValues, HandsEveryValueBackInOrderAcrossBlockBoundaries) {
  // The smallest block holds one widest value; odd sizes leave every kind of gap at block ends.
  for (const std::size_t block_size : {EnteredValues::smallest_block_size, std::size_t{6},
                                       std::size_t{7}, std::size_t{13}, std::size_t{1} << 21}) {
    SCOPED_TRACE("blocks of " + std::to_string(block_size));
    EnteredValues values(block_size);
    ASSERT_TRUE(std::all_of(values_of_every_width.begin(), values_of_every_width.end(),
                            [&](std::int32_t value) { return values.append(value); }));
    EXPECT_EQ(values.size(), values_of_every_width.size());
    EXPECT_EQ(visited(values), values_of_every_width);
  }
}

TEST(EnteredValues, StartsEmpty) {
  const EnteredValues values(64);
  EXPECT_EQ(values.size(), 0U);
  EXPECT_TRUE(visited(values).empty());
}

TEST(EnteredValues, KeepsManyValuesInOrder) {
  EnteredValues values(100);
  std::vector<std::int32_t> expected;
  for (std::int32_t value = -3000; value < 3000; value += 7) {
    ASSERT_TRUE(values.append(value * 1013));
    expected.push_back(value * 1013);
  }
  EXPECT_EQ(visited(values), expected);
}

// The first block is the caller's: the values go on from it into blocks from malloc, and it is
// never freed (the sanitizers would say so).
TEST(EnteredValues, StartsInTheCallersBlock) {
  alignas(std::max_align_t) std::array<unsigned char, 64> first_block{};
  EnteredValues values(16);
  values.start_in(first_block);
  ASSERT_TRUE(std::all_of(values_of_every_width.begin(), values_of_every_width.end(),
                          [&](std::int32_t value) { return values.append(value); }));
  EXPECT_EQ(visited(values), values_of_every_width);
}

}  // namespace
}  // namespace cifre
