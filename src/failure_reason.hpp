// How a failed read or write is told: the codes of every system, and the number a user looks up.

#pragma once

#include <cstdint>
#include <string_view>

#include "byte_streams.hpp"

namespace cifre {

// Failures are told by errno-style codes on every system. A Windows failure that has no such
// code of its own keeps the Windows code, carried above every errno value, so that the system's
// text and number for it can still be given.
inline constexpr ErrorCode windows_error_base = ErrorCode{1} << 32;

constexpr ErrorCode windows_error(std::uint32_t code) { return windows_error_base + code; }

// A full disk quota, which has no errno value on every system (Windows and standard C++ lack
// EDQUOT): each system layer reports its own quota failure as this code, between the two ranges.
inline constexpr ErrorCode disk_quota_exceeded = windows_error_base - 1;

// The number that the user can look up, as the system writes it: a Windows code with its top
// bit set (an HRESULT or an NTSTATUS) in hexadecimal, any other code in decimal.
struct CodeToShow {
  std::uint32_t number;
  bool hexadecimal;
};

constexpr CodeToShow code_to_show(ErrorCode error) {
  if (error < windows_error_base) return {static_cast<std::uint32_t>(error), false};
  const auto code = static_cast<std::uint32_t>(error - windows_error_base);
  return {code, code >= std::uint32_t{1} << 31};
}

// The system's own text for a failure, without a line end (see Surroundings::failure_words).
using FailureWords = std::string_view (*)(ErrorCode error);

}  // namespace cifre
