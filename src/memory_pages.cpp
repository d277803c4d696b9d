#include "memory_pages.hpp"

#include <cstdlib>

namespace cifre {

Allocation take_largest(std::size_t size) {
  if (void* memory = std::malloc(size)) return {memory, size};
  // The most pages that malloc grants, found by halving the range: each try is given back at
  // once, so that it does not shrink the next.
  const auto request = [](std::size_t pages) { return pages * memory_page - malloc_bookkeeping; };
  std::size_t granted = 0;
  std::size_t refused = (size + malloc_bookkeeping) / memory_page;
  while (refused - granted > 1) {
    const std::size_t middle = granted + (refused - granted) / 2;
    void* memory = std::malloc(request(middle));
    std::free(memory);
    (memory != nullptr ? granted : refused) = middle;
  }
  if (granted == 0) return {};
  void* memory = std::malloc(request(granted));
  return {memory, memory != nullptr ? request(granted) : 0};
}

}  // namespace cifre
