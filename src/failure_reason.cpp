// The reason for a failed read or write: the program's Italian table.

#include "failure_reason.hpp"

#include <algorithm>

#include "user_texts.hpp"

namespace cifre {

std::string_view italian_reason(ErrorCode error) {
  const auto* const found =
      std::find_if(user_texts::failure_reasons.begin(), user_texts::failure_reasons.end(),
                   [&](const user_texts::FailureReason& reason) { return reason.error == error; });
  return found != user_texts::failure_reasons.end() ? found->text : std::string_view();
}

}  // namespace cifre
