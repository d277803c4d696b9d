// UTF-8 as the program takes it: sequences told apart, and UTF-16 turned into it.

#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace cifre {

// UTF-8, as the program takes it on every system: refused words are quoted as typed where they
// are valid UTF-8, and UTF-16 (the Windows console, and files that start with its byte-order
// mark) is converted to and from it.

inline constexpr char32_t replacement_character = U'\uFFFD';
inline constexpr std::size_t longest_utf8_sequence = 4;

// What a run of bytes starts with.
struct Utf8Sequence {
  enum class Kind {
    character,   // a valid character, `code_point`, of `length` bytes
    invalid,     // a byte that no valid sequence starts with at this place; `length` is 1
    incomplete,  // all of the bytes, `length` of them, start a valid sequence that they cut short
    // Only in text decoded from UTF-16 (see Utf16ToUtf8): a half of a surrogate pair without its
    // partner, `code_point`, in 3 bytes; an odd byte at the end, `code_point`, in 2.
    unpaired_surrogate,
    odd_byte,
  };
  Kind kind;
  char32_t code_point;
  std::size_t length;
};

// Reads the sequence at the start of `bytes`, which is not empty. Overlong forms, surrogates and
// code points past U+10FFFF are invalid, so that each character has one spelling.
Utf8Sequence first_utf8_sequence(std::string_view bytes);

// The same for text that Utf16ToUtf8 wrote, which may also hold an unpaired surrogate and an odd
// last byte.
Utf8Sequence first_decoded_utf16_sequence(std::string_view bytes);

// Writes the UTF-8 for `code_point` at `out`, which has room for four bytes; returns the length.
// A surrogate's code point gets the three bytes that the scheme gives it, which valid UTF-8
// never holds.
std::size_t encode_utf8(char32_t code_point, char* out);

// UTF-16 units into UTF-8. The two halves of a surrogate pair may come in separate calls. What
// UTF-8 cannot hold is written in bytes that valid UTF-8 never holds, so that a refused word can
// still show it as it came (first_decoded_utf16_sequence reads them): a half without its partner
// as the scheme's three bytes for its code point, and an odd last byte, which finish() is told of,
// as F8 to FB, for its top two bits, then a continuation byte for the other six.
class Utf16ToUtf8 {
 public:
  // The most bytes that convert() writes for `units` units: a held-back half that turns out to
  // be alone, then three bytes a unit.
  static constexpr std::size_t most_bytes(std::size_t units) { return 3 * units + 3; }
  // The most bytes that finish() writes.
  static constexpr std::size_t most_final_bytes = 3 + 2;

  // Writes the UTF-8 of `units` at the start of `out`, which has room for most_bytes(units.size())
  // bytes, and returns how many it wrote. A high surrogate at the end waits for the next call.
  std::size_t convert(std::span<const char16_t> units, std::span<char> out);

  // At the end of the text: writes a high surrogate still held back, and `odd_byte` where the
  // text had an odd number of bytes; returns how many bytes it wrote.
  std::size_t finish(std::span<char> out, std::optional<unsigned char> odd_byte = {});

  // Whether a high surrogate is held back, for the next call or finish().
  [[nodiscard]] bool holds_a_half() const { return held_high_surrogate_ != 0; }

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
