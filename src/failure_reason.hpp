#pragma once

#include <string_view>

namespace cifre {

// The Italian reason for a failure that reading or writing can meet, from the program's own
// table, the same on every system; empty for a code the table does not hold.
std::string_view italian_reason(int error);

}  // namespace cifre
