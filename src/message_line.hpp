// One line for standard error, built without allocating: texts, numbers, failures and quoted
// words.

#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "byte_streams.hpp"
#include "failure_reason.hpp"

namespace cifre {

// A failure that a read or a write met, and the system's own words for one that the program's
// table does not hold (null: none, and the program's own words for an unknown failure).
struct SystemError {
  ErrorCode code;
  FailureWords words = nullptr;
};

// The integers that a message shows as numbers: not a character or a bool, which would show as a
// number too, where text was meant.
template <typename Type>
concept Integer = std::integral<Type> && !std::same_as<Type, bool> && !std::same_as<Type, char> &&
                  !std::same_as<Type, signed char> && !std::same_as<Type, unsigned char> &&
                  !std::same_as<Type, char8_t> && !std::same_as<Type, char16_t> &&
                  !std::same_as<Type, char32_t> && !std::same_as<Type, wchar_t>;

// A word that the user typed, to be shown between double quotes: at most `most_bytes` of
// `text` (each byte of input counted once), cut back to the start of a character, and marked as cut
// where that leaves any of it out or where the word went on past `text` (`went_on`); `from_utf16`
// when it was decoded from UTF-16, and so may hold what UTF-8 cannot (see Utf16ToUtf8).
struct QuotedWord {
  std::string_view text;
  bool went_on = false;
  bool from_utf16 = false;
  std::size_t most_bytes = SIZE_MAX;
};

// One line for standard error. It is built in place, without allocating, because it must still
// work when memory has run out; anything past its capacity is cut off.
class MessageLine {
 public:
  static constexpr std::size_t capacity = 510;

  MessageLine& operator<<(std::string_view text) {
    const std::size_t kept = std::min(text.size(), capacity - size_);
    std::copy_n(text.data(), kept, bytes_.data() + size_);
    size_ += kept;
    return *this;
  }

  template <Integer Number>
  MessageLine& operator<<(Number number) {
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
    return *this << std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data()));
  }

  // The reason for the failure: Italian where the program knows it, else the system's own text
  // with its code, so that it can still be looked up.
  MessageLine& operator<<(SystemError error);

  // The word as typed where it is valid UTF-8, but with what would drive the terminal, reorder
  // the line or not be seen written as escapes (the set of escaped_characters.hpp), and so is a
  // combining mark that would sit on the opening quote or on an escape. An ASCII control is
  // written \xhh, the others \uhhhh or \Uhhhhhhhh by code point, and each byte that is not
  // UTF-8 \xhh; so is an odd last byte of UTF-16, which counts as one byte towards the limit,
  // and an unpaired surrogate \uhhhh. A quote or a backslash in the word is escaped with a
  // backslash, so that the quoting stays unambiguous. A cut word is followed by "..." outside
  // the quotes, so that dots typed at the end of a word are told from a cut.
  MessageLine& operator<<(const QuotedWord& word);

  // The line with `line_end` (LF, or CR LF) added.
  [[nodiscard]] std::span<const char> finished(std::string_view line_end);

 private:
  static constexpr std::size_t line_end_room = 2;

  std::array<char, capacity + line_end_room> bytes_{};
  std::size_t size_ = 0;
};

}  // namespace cifre
