// What the C library gives the program on every system: memory, and its words for a failure.

#include <climits>
#include <cstdlib>
#include <cstring>

#include "system_io.hpp"
#include "user_texts.hpp"

namespace cifre {
namespace {

class SystemMemory final : public Memory {
 public:
  void* take(std::size_t size) override { return std::malloc(size); }
  void give_back(void* memory) noexcept override { std::free(memory); }
  // glibc's malloc keeps a size beside each block and aligns to two words.
  [[nodiscard]] std::size_t bookkeeping() const override { return 2 * sizeof(void*); }
};

}  // namespace

Memory& system_memory() {
  static SystemMemory memory;
  return memory;
}

std::string_view c_library_reason(ErrorCode error) {
  if (error <= 0 || error > INT_MAX) return user_texts::unknown_failure;
  return std::strerror(static_cast<int>(error));
}

}  // namespace cifre
