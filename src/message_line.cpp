#include "message_line.hpp"

#include <algorithm>
#include <array>
#include <cstdint>

#include "failure_reason.hpp"
#include "user_texts.hpp"
#include "utf8.hpp"

namespace cifre {

namespace {

struct CodePointRange {
  char32_t first;  // cppcheck-suppress unusedStructMember ; it is, after the search
  char32_t last;
};

// The characters that a quoted word shows escaped, as Unicode 15.0 classes them: the controls
// (C0, DEL and C1), which would drive the terminal; the format characters (Cf), which are
// invisible or reorder the line; the space separators (Zs) other than the plain space, the line
// and paragraph separators (Zl, Zp) and the Hangul fillers, which look like a blank or like
// nothing. Neighbouring ranges are merged; sorted, for a binary search.
constexpr std::array<CodePointRange, 29> escaped_characters = {{
    {0x0000, 0x001f},   {0x007f, 0x009f},   {0x00a0, 0x00a0},   {0x00ad, 0x00ad},
    {0x0600, 0x0605},   {0x061c, 0x061c},   {0x06dd, 0x06dd},   {0x070f, 0x070f},
    {0x0890, 0x0891},   {0x08e2, 0x08e2},   {0x115f, 0x1160},   {0x1680, 0x1680},
    {0x180e, 0x180e},   {0x2000, 0x200f},   {0x2028, 0x202f},   {0x205f, 0x2064},
    {0x2066, 0x206f},   {0x3000, 0x3000},   {0x3164, 0x3164},   {0xfeff, 0xfeff},
    {0xffa0, 0xffa0},   {0xfff9, 0xfffb},   {0x110bd, 0x110bd}, {0x110cd, 0x110cd},
    {0x13430, 0x1343f}, {0x1bca0, 0x1bca3}, {0x1d173, 0x1d17a}, {0xe0001, 0xe0001},
    {0xe0020, 0xe007f},
}};

bool is_shown_escaped(char32_t code_point) {
  if (code_point >= 0x20 && code_point < 0x7f) return false;  // the commonest by far
  const auto* const range = std::lower_bound(
      escaped_characters.begin(), escaped_characters.end(), code_point,
      [](const CodePointRange& each, char32_t wanted) { return each.last < wanted; });
  return range != escaped_characters.end() && range->first <= code_point;
}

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
  const std::string_view reason = italian_reason(error.code);
  if (!reason.empty()) return *this << reason;
  *this << system_reason(error.code) << user_texts::code_opening;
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
  for (std::string_view rest = word.text; !rest.empty();) {
    const Utf8Sequence sequence =
        word.from_utf16 ? first_decoded_utf16_sequence(rest) : first_utf8_sequence(rest);
    const std::string_view bytes = rest.substr(0, sequence.length);
    rest.remove_prefix(sequence.length);
    const char32_t code_point = sequence.code_point;
    switch (sequence.kind) {
      case Utf8Sequence::Kind::character:
        if (!is_shown_escaped(code_point)) {
          if (bytes == "\"" || bytes == "\\") *this << "\\";
          *this << bytes;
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
        for (const char byte : bytes) write_escape(*this, 'x', static_cast<unsigned char>(byte), 2);
        break;
    }
  }
  return *this << (word.cut ? "...\"" : "\"");
}

std::span<const char> MessageLine::finished(std::string_view line_end) {
  const std::size_t kept = std::min(line_end.size(), line_end_room);
  std::copy_n(line_end.data(), kept, bytes_.data() + size_);
  return {bytes_.data(), size_ + kept};
}

}  // namespace cifre
