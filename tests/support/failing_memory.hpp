// Memory for the dialogue in tests: malloc's, refused where a test says, and the storage that
// a run needs.

#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "dialogue.hpp"
#include "memory_pages.hpp"

namespace cifre::test_support {

// Memory that grants what malloc does, but refuses where a test says: every request larger than
// `largest`, as a memory with no piece that large left would; the `refused_call`-th request (the
// first is 1), and, where `refused_for_good`, every one after it, as memory that has run out.
// It counts the requests, the blocks still taken, which must come back to none, and the blocks
// it was asked to map at once.
class FailingMemory final : public Memory {
 public:
  static constexpr std::size_t never = std::numeric_limits<std::size_t>::max();

  std::size_t largest = never;
  std::size_t refused_call = never;
  bool refused_for_good = true;

  void* take(std::size_t size) override {
    ++calls;
    const bool refused =
        size > largest || calls == refused_call || (refused_for_good && calls > refused_call);
    if (refused) return nullptr;
    void* memory = std::malloc(size);
    if (memory != nullptr) ++blocks_held;
    return memory;
  }
  void release(void* memory) noexcept override {
    if (memory != nullptr) --blocks_held;
    std::free(memory);
  }
  void map_now(void* /*memory*/, std::size_t /*size*/) noexcept override { ++blocks_mapped; }
  // As glibc's malloc, which keeps a size beside each block and aligns to two words.
  [[nodiscard]] std::size_t bookkeeping() const override { return malloc_bookkeeping; }
  static constexpr std::size_t malloc_bookkeeping = 2 * sizeof(void*);

  std::size_t calls = 0;
  std::int64_t blocks_held = 0;
  std::int64_t blocks_mapped = 0;
};

// The storage that a run of the dialogue needs, one for the whole test program: runs take it in
// turn.
inline DialogueStorage& dialogue_storage() {
  static DialogueStorage storage;
  return storage;
}

}  // namespace cifre::test_support
