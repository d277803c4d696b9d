#pragma once

#include <cstddef>

namespace cifre {

// Near the end of memory, the program asks malloc for whole pages, less what malloc keeps beside
// each block, so that the last free pages can be used one by one.
inline constexpr std::size_t memory_page = std::size_t{4} << 10;
inline constexpr std::size_t malloc_bookkeeping = 2 * sizeof(void*);

// What take_largest() could have.
struct Allocation {
  void* memory = nullptr;
  std::size_t size = 0;
};

// Takes `size` bytes from malloc or, where they cannot be had, the most that can, in whole pages:
// a buffer that grows with the memory there is, a page at a time, never costs what is taken
// after it more than it gains. Null where not even a page is left.
Allocation take_largest(std::size_t size);

}  // namespace cifre
