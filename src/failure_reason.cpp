// The reason for a failed read or write: the program's Italian table, and the C library's words.

#include "failure_reason.hpp"

#include <algorithm>
#include <climits>
#include <cstring>

#include "user_texts.hpp"

namespace cifre {

std::string_view italian_reason(ErrorCode error) {
  const auto* const found =
      std::find_if(user_texts::failure_reasons.begin(), user_texts::failure_reasons.end(),
                   [&](const user_texts::FailureReason& reason) { return reason.error == error; });
  return found != user_texts::failure_reasons.end() ? found->text : std::string_view();
}

std::string_view standard_reason(ErrorCode error) {
  if (error <= 0 || error > INT_MAX) return user_texts::unknown_failure;
  return std::strerror(static_cast<int>(error));
}

}  // namespace cifre
