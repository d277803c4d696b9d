#include "escaped_characters.hpp"

#include <algorithm>
#include <array>

namespace cifre {
namespace {

struct CodePointRange {
  char32_t first;  // cppcheck-suppress unusedStructMember ; it is, after the search
  char32_t last;
};

// The escaped set of Unicode 15.0.0, neighbouring ranges merged; sorted, for a binary search.
// The unit test holds it to Unicode's own files, code point by code point.
constexpr std::array<CodePointRange, 29> escaped_ranges = {{
    {0x0000, 0x001f},   {0x007f, 0x00a0},   {0x00ad, 0x00ad},   {0x034f, 0x034f},
    {0x0600, 0x0605},   {0x061c, 0x061c},   {0x06dd, 0x06dd},   {0x070f, 0x070f},
    {0x0890, 0x0891},   {0x08e2, 0x08e2},   {0x115f, 0x1160},   {0x1680, 0x1680},
    {0x17b4, 0x17b5},   {0x180b, 0x180f},   {0x2000, 0x200f},   {0x2028, 0x202f},
    {0x205f, 0x206f},   {0x3000, 0x3000},   {0x3164, 0x3164},   {0xfe00, 0xfe0f},
    {0xfeff, 0xfeff},   {0xffa0, 0xffa0},   {0xfff0, 0xfffb},   {0x110bd, 0x110bd},
    {0x110cd, 0x110cd}, {0x13430, 0x1343f}, {0x1bca0, 0x1bca3}, {0x1d173, 0x1d17a},
    {0xe0000, 0xe0fff},
}};

}  // namespace

bool is_shown_escaped(char32_t code_point) {
  if (code_point >= 0x20 && code_point < 0x7f) return false;  // the commonest by far
  const auto* const range = std::lower_bound(
      escaped_ranges.begin(), escaped_ranges.end(), code_point,
      [](const CodePointRange& each, char32_t wanted) { return each.last < wanted; });
  return range != escaped_ranges.end() && range->first <= code_point;
}

}  // namespace cifre
