// Windows' own words for a Windows failure.

#pragma once

#include <string_view>

#include "failure_reason.hpp"

namespace cifre {

// Windows' own words for a Windows failure, in the user's language, as UTF-8, and the C
// library's for an errno value (see Surroundings::failure_words). Like strerror's, the text stays
// valid until the next call.
std::string_view windows_reason(ErrorCode error);

}  // namespace cifre
