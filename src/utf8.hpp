#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace cifre {

// UTF-8, as the program takes it on every system: refused words are quoted as typed where they
// are valid UTF-8, and the Windows console, which speaks UTF-16, is converted to and from it.

inline constexpr char32_t replacement_character = U'\uFFFD';

// What a run of bytes starts with.
struct Utf8Sequence {
  enum class Kind {
    character,   // a valid character, `code_point`, of `length` bytes
    invalid,     // a byte that no valid sequence starts with at this place; `length` is 1
    incomplete,  // all of the bytes, `length` of them, start a valid sequence that they cut short
  };
  Kind kind;
  char32_t code_point;
  std::size_t length;
};

// Reads the sequence at the start of `bytes`, which is not empty. Overlong forms, surrogates and
// code points past U+10FFFF are invalid, so that each character has one spelling.
Utf8Sequence first_utf8_sequence(std::string_view bytes);

// Writes the UTF-8 for `code_point` at `out`, which has room for four bytes; returns the length.
std::size_t encode_utf8(char32_t code_point, char* out);

// UTF-16 units, as the Windows console reads them, into UTF-8. The two halves of a surrogate pair
// may come in separate calls; a half without its partner becomes U+FFFD.
class Utf16ToUtf8 {
 public:
  // The most bytes that convert() writes for `units` units: a held-back half that turns out to
  // be alone, then three bytes a unit.
  static constexpr std::size_t most_bytes(std::size_t units) { return 3 * units + 3; }

  // Writes the UTF-8 of `units` at the start of `out`, which has room for most_bytes(units.size())
  // bytes, and returns how many it wrote. A high surrogate at the end waits for the next call.
  std::size_t convert(std::span<const char16_t> units, std::span<char> out);

 private:
  char16_t held_high_surrogate_ = 0;
};

// UTF-8 into UTF-16 units, as the Windows console writes them, in pieces of any size: a
// character cut by the end of one piece of bytes is completed by the next. Each invalid byte
// becomes U+FFFD.
class Utf8ToUtf16 {
 public:
  // The room that convert() needs in `out` to go on: what one byte can complete, the held-back
  // bytes turning out invalid and the byte a surrogate pair.
  static constexpr std::size_t room_per_byte = 4;

  // Takes bytes from the front of `bytes` while `out` has room_per_byte units of room, removing
  // them from `bytes`; returns how many units it wrote. A surrogate pair is never split between
  // two calls.
  std::size_t convert(std::string_view& bytes, std::span<char16_t> out);

 private:
  std::array<char, 4> held_{};  // the start of a sequence that the bytes so far cut short
  std::size_t held_size_ = 0;
};

}  // namespace cifre
