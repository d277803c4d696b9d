#include <climits>
#include <cstring>

#include "failure_reason.hpp"
#include "user_texts.hpp"

namespace cifre {

// Only errno values come from the system here; a Windows code has no text on this system.
std::string_view system_reason(ErrorCode error) {
  if (error <= 0 || error > INT_MAX) return user_texts::unknown_failure;
  return std::strerror(static_cast<int>(error));
}

}  // namespace cifre
