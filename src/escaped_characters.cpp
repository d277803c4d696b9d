// The characters that a quoted word shows escaped: a search of Unicode's ranges.

#include "escaped_characters.hpp"

#include <algorithm>
#include <array>
#include <span>

namespace cifre {
namespace {

struct CodePointRange {
  char32_t first;  // cppcheck-suppress unusedStructMember ; it is, after the search
  char32_t last;
};

// The unit test holds these to Unicode's own files, code point by code point.
#include "unicode_ranges.inc"

bool in_ranges(std::span<const CodePointRange> ranges, char32_t code_point) {
  const auto range = std::lower_bound(
      ranges.begin(), ranges.end(), code_point,
      [](const CodePointRange& each, char32_t wanted) { return each.last < wanted; });
  return range != ranges.end() && range->first <= code_point;
}

}  // namespace

bool is_shown_escaped(char32_t code_point) {
  if (code_point >= 0x20 && code_point < 0x7f) return false;  // the commonest by far
  return in_ranges(escaped_ranges, code_point);
}

bool extends_grapheme(char32_t code_point) { return in_ranges(grapheme_extend_ranges, code_point); }

}  // namespace cifre
