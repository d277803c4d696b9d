// Where the store and the buffers take their memory, through one seam that tests can make fail.

#pragma once

#include <cstddef>

namespace cifre {

// Where the values' store and the dialogue's buffers take their memory: malloc and free in the
// program, so that running out is a null pointer to handle rather than an exception; tests put
// in its place a memory that fails where they choose.
class Memory {
 public:
  virtual ~Memory() = default;
  // `size` bytes, aligned for any object, or null where they cannot be had.
  virtual void* take(std::size_t size) = 0;
  // Frees what take() gave, or nothing for null. It cannot fail, so that the destructors
  // that call it need no way out of their own.
  virtual void release(void* memory) noexcept = 0;
  // The `size` bytes from `memory` on, which take() gave, are to be written through: where the
  // system can, it maps their pages now, at once, rather than a fault at a time as they are
  // first written. Nothing depends on it.
  virtual void map_now(void* /*memory*/, std::size_t /*size*/) noexcept {}
  // What it keeps beside each block it grants, so that a request can end on a page boundary.
  [[nodiscard]] virtual std::size_t bookkeeping() const = 0;
};

// Near the end of memory, the program asks for whole pages, less what the memory keeps beside
// each block, so that the last free pages can be used one by one.
inline constexpr std::size_t memory_page = std::size_t{4} << 10;

// What take_largest() could have.
struct Allocation {
  void* memory = nullptr;
  std::size_t size = 0;
};

// Takes `size` bytes or, where they cannot be had, the most that can, in whole pages: a buffer
// that grows with the memory there is, a page at a time, never costs what is taken after it more
// than it gains. Null where not even a page is left. Any size is taken, up to SIZE_MAX.
Allocation take_largest(Memory& memory, std::size_t size);

}  // namespace cifre
