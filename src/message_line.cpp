// One line for standard error: how failures and refused words are written in it.

#include "message_line.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "escaped_characters.hpp"
#include "failure_reason.hpp"
#include "user_texts.hpp"
#include "utf8.hpp"

namespace cifre {
namespace {

// `digits` hexadecimal digits of `value`, in `hex_digits`' case, after `prefix`.
void write_hexadecimal(MessageLine& line, std::string_view prefix, std::uint32_t value,
                       unsigned digits, std::string_view hex_digits = "0123456789abcdef") {
  std::array<char, 8> text{};
  for (unsigned place = 0; place != digits; ++place) {
    text[place] = hex_digits[(value >> (4 * (digits - 1 - place))) & 0xfU];
  }
  line << prefix << std::string_view(text.data(), digits);
}

// `prefix` (x, u or U) and `digits` lowercase hex digits of `value`, after a backslash.
void write_escape(MessageLine& line, char prefix, char32_t value, unsigned digits) {
  const std::array<char, 2> escape = {'\\', prefix};
  write_hexadecimal(line, {escape.data(), escape.size()}, value, digits);
}

}  // namespace

MessageLine& MessageLine::operator<<(SystemError error) {
  const std::string_view reason = user_texts::italian_reason(error.code);
  if (!reason.empty()) return *this << reason;
  *this << (error.words != nullptr ? error.words(error.code) : user_texts::unknown_failure)
        << user_texts::code_opening;
  const CodeToShow code = code_to_show(error.code);
  if (code.hexadecimal) {
    write_hexadecimal(*this, "0x", code.number, 8, "0123456789ABCDEF");
  } else {
    *this << code.number;
  }
  return *this << user_texts::code_closing;
}

MessageLine& MessageLine::operator<<(const QuotedWord& word) {
  *this << "\"";
  std::string_view rest = word.text;
  // What was just written is the opening quote or an escape, which a combining mark would join.
  bool after_quote_or_escape = true;
  for (std::size_t room = word.most_bytes; !rest.empty();) {
    Utf8Sequence sequence =
        word.from_utf16 ? first_decoded_utf16_sequence(rest) : first_utf8_sequence(rest);
    // The bytes of a sequence cut short are shown one by one, and may be cut between.
    if (sequence.kind == Utf8Sequence::Kind::incomplete) {
      sequence = {Utf8Sequence::Kind::invalid, 0, 1};
    }
    // An odd last byte of UTF-16 takes two bytes of text, but shows one byte of input.
    const std::size_t shown_bytes =
        sequence.kind == Utf8Sequence::Kind::odd_byte ? 1 : sequence.length;
    if (shown_bytes > room) break;
    room -= shown_bytes;
    const std::string_view bytes = rest.substr(0, sequence.length);
    rest.remove_prefix(sequence.length);
    const char32_t code_point = sequence.code_point;
    const bool joins_what_came_before = after_quote_or_escape && extends_grapheme(code_point);
    after_quote_or_escape = true;
    switch (sequence.kind) {
      case Utf8Sequence::Kind::character:
        if (!is_shown_escaped(code_point) && !joins_what_came_before) {
          const bool quoting_sign = bytes == "\"" || bytes == "\\";
          if (quoting_sign) *this << "\\";
          *this << bytes;
          after_quote_or_escape = quoting_sign;
          break;
        }
        [[fallthrough]];
      case Utf8Sequence::Kind::unpaired_surrogate:
        if (code_point < 0x80) {
          write_escape(*this, 'x', code_point, 2);  // the byte is the character
        } else if (code_point <= 0xffff) {
          write_escape(*this, 'u', code_point, 4);
        } else {
          write_escape(*this, 'U', code_point, 8);
        }
        break;
      case Utf8Sequence::Kind::odd_byte:
        write_escape(*this, 'x', code_point, 2);
        break;
      case Utf8Sequence::Kind::invalid:
      case Utf8Sequence::Kind::incomplete:
        write_escape(*this, 'x', static_cast<unsigned char>(bytes.front()), 2);
        break;
    }
  }
  return *this << (word.went_on || !rest.empty() ? "\"..." : "\"");
}

std::span<const char> MessageLine::finished(std::string_view line_end) {
  const std::size_t kept = std::min(line_end.size(), line_end_room);
  std::copy_n(line_end.data(), kept, bytes_.data() + size_);
  return {bytes_.data(), size_ + kept};
}

}  // namespace cifre
