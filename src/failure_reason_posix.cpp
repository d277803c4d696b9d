#include <cstring>

#include "failure_reason.hpp"

namespace cifre {

std::string_view system_reason(int error) { return std::strerror(error); }

}  // namespace cifre
