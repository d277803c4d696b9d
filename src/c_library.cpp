// What the C library gives the program on every system: its words for a failure.

#include <climits>
#include <cstring>

#include "system_io.hpp"
#include "user_texts.hpp"

namespace cifre {

std::string_view c_library_reason(ErrorCode error) {
  if (error <= 0 || error > INT_MAX) return user_texts::unknown_failure;
  return std::strerror(static_cast<int>(error));
}

}  // namespace cifre
