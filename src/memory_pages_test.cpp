// Tests of taking the largest block of memory that is left.

#include "memory_pages.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "failing_memory.hpp"

namespace cifre {
namespace {

using test_support::FailingMemory;

// Whatever is asked, up to SIZE_MAX, take_largest() gives the size asked where it is granted,
// else the most whole pages (less malloc's bookkeeping) that the memory grants, else nothing;
// and every block it tried is released.
TEST(TakeLargest, TakesTheMostThatMemoryGrantsForEverySize) {
  constexpr std::size_t page = memory_page;
  const auto pages = [](std::size_t count) {
    return count * page - FailingMemory::malloc_bookkeeping;
  };
  struct Case {
    std::size_t asked;
    std::size_t largest_granted;
    std::size_t taken;
  };
  const Case cases[] = {
      {page, FailingMemory::never, page},
      {10 * page, 10 * page, 10 * page},
      {10 * page, 10 * page - 1, pages(10)},
      {10 * page, pages(10) - 1, pages(9)},
      {page, page - 1, pages(1)},
      {page, pages(1) - 1, 0},
      {100, 99, 0},
      {SIZE_MAX, 3 * page, pages(3)},
      {SIZE_MAX - 16, 3 * page, pages(3)},
      {SIZE_MAX, pages(1), pages(1)},
      {SIZE_MAX, 0, 0},
      {static_cast<std::size_t>(PTRDIFF_MAX) + 1, 7 * page + 5, pages(7)},
      {static_cast<std::size_t>(PTRDIFF_MAX), 100 * page, pages(100)},
  };
  for (const Case& tried : cases) {
    SCOPED_TRACE(std::to_string(tried.asked) + " asked, " + std::to_string(tried.largest_granted) +
                 " granted");
    FailingMemory memory;
    memory.largest = tried.largest_granted;
    const Allocation taken = take_largest(memory, tried.asked);
    EXPECT_EQ(taken.size, tried.taken);
    EXPECT_EQ(taken.memory != nullptr, tried.taken != 0);
    EXPECT_EQ(memory.blocks_held, tried.taken != 0 ? 1 : 0);
    memory.release(taken.memory);
  }
}

}  // namespace
}  // namespace cifre
