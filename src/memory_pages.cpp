// Taking the largest block that memory allows.

#include "memory_pages.hpp"

#include <algorithm>
#include <cstdint>

namespace cifre {
Allocation take_largest(Memory& memory, std::size_t size) {
  if (void* taken = memory.take(size)) return {taken, size};
  // No object is larger than PTRDIFF_MAX bytes: above that, every size is refused as this one
  // was, and below it the arithmetic cannot overflow.
  const std::size_t largest = std::min(size, static_cast<std::size_t>(PTRDIFF_MAX));
  // The most pages granted, found by halving the range between a count known to be granted and
  // one known to be refused, the least whose request is `largest` or more: each try is given
  // back at once, so that it does not shrink the next.
  const std::size_t bookkeeping = memory.bookkeeping();
  const auto request = [&](std::size_t pages) { return pages * memory_page - bookkeeping; };
  std::size_t granted = 0;
  std::size_t refused = (largest + bookkeeping + memory_page - 1) / memory_page;
  while (refused - granted > 1) {
    const std::size_t middle = granted + (refused - granted) / 2;
    void* tried = memory.take(request(middle));
    memory.release(tried);
    (tried != nullptr ? granted : refused) = middle;
  }
  if (granted == 0) return {};
  void* taken = memory.take(request(granted));
  return {taken, taken != nullptr ? request(granted) : 0};
}

}  // namespace cifre
