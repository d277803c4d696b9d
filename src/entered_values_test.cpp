// Tests of the entered-value list: values kept in order across blocks, and memory running out.

#include "entered_values.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "failing_memory.hpp"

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

// Every value comes back in order, whatever blocks hold it: the smallest block holds one widest
// value, odd sizes leave every kind of gap at block ends, and the first block may be the
// caller's, which is never released (the sanitizers would say so).
TEST(EnteredValues, HandsEveryValueBackInOrder) {
  std::vector<std::int32_t> many;
  for (std::int32_t value = -3000; value < 3000; value += 7) many.push_back(value * 1013);
  struct Case {
    const char* name;
    std::size_t block_size;
    bool callers_first_block;
    std::vector<std::int32_t> values;
  };
  const Case cases[] = {
      {"nothing", 64, false, {}},
      {"the smallest blocks", EnteredValues::smallest_block_size, false, values_of_every_width},
      {"blocks of 6", 6, false, values_of_every_width},
      {"blocks of 7", 7, false, values_of_every_width},
      {"blocks of 13", 13, false, values_of_every_width},
      {"the program's blocks", std::size_t{1} << 21, false, values_of_every_width},
      {"many values", 100, false, many},
      {"after the caller's block", 16, true, values_of_every_width},
      {"nothing, in the caller's block", 16, true, {}},
  };
  for (const Case& tried : cases) {
    SCOPED_TRACE(tried.name);
    // Outside the branch that uses it: the store keeps it as long as the store lives.
    // cppcheck-suppress variableScope
    alignas(std::max_align_t) std::array<unsigned char, 64> first_block{};
    test_support::FailingMemory memory;
    EnteredValues values(tried.block_size, memory);
    if (tried.callers_first_block) values.start_in(first_block);
    ASSERT_TRUE(std::all_of(tried.values.begin(), tried.values.end(),
                            [&](std::int32_t value) { return values.append(value); }));
    EXPECT_EQ(values.size(), tried.values.size());
    EXPECT_EQ(visited(values), tried.values);
    // Each block taken is to be mapped at once; the caller's is not memory's to map.
    EXPECT_EQ(memory.blocks_mapped, memory.blocks_held);
  }
}

// Where a whole block cannot be had, the next one takes all the whole pages left, not just a
// fraction of the block: five pages' worth of one-byte values fit before more is asked for.
TEST(EnteredValues, UsesTheWholePagesThatMemoryHasLeft) {
  test_support::FailingMemory memory;
  memory.largest = 5 * memory_page - test_support::FailingMemory::malloc_bookkeeping;
  EnteredValues values(std::size_t{1} << 21, memory);
  // The requests made by the time each value is stored: the first value's start the first block.
  std::vector<std::size_t> requests;
  while (requests.size() < 6 * memory_page) {
    ASSERT_TRUE(values.append(0));
    requests.push_back(memory.calls);
  }
  const auto in_the_first_block =
      static_cast<std::size_t>(std::count(requests.begin(), requests.end(), requests.front()));
  EXPECT_GT(in_the_first_block, 4 * memory_page);
  EXPECT_LT(in_the_first_block, 5 * memory_page);
  // The tries that found the size, each released at once, were not mapped: only the blocks.
  EXPECT_GT(memory.calls, 2U);
  EXPECT_EQ(memory.blocks_mapped, 2);
  EXPECT_EQ(memory.blocks_held, 2);
}

}  // namespace
}  // namespace cifre
