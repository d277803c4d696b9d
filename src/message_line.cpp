#include "message_line.hpp"

#include "failure_reason.hpp"
#include "utf8.hpp"

namespace cifre {

MessageLine& MessageLine::operator<<(SystemError error) {
  const std::string_view reason = italian_reason(error.code);
  if (!reason.empty()) return *this << reason;
  return *this << system_reason(error.code) << " (codice " << code_to_show(error.code) << ")";
}

namespace {

// Characters that would change the terminal or the order in which the line is shown, rather
// than be shown: the C0 and C1 controls, DEL, and the marks and overrides that reorder
// bidirectional text or break the line.
bool is_shown_escaped(char32_t code_point) {
  return code_point < 0x20 || (code_point >= 0x7f && code_point < 0xa0) || code_point == 0x61c ||
         code_point == 0x200e || code_point == 0x200f ||
         (code_point >= 0x2028 && code_point <= 0x202e) ||
         (code_point >= 0x2066 && code_point <= 0x2069);
}

}  // namespace

MessageLine& MessageLine::operator<<(const QuotedWord& word) {
  static constexpr std::string_view hex_digits = "0123456789abcdef";
  *this << "\"";
  for (std::string_view rest = word.text; !rest.empty();) {
    const Utf8Sequence sequence = first_utf8_sequence(rest);
    const std::string_view bytes = rest.substr(0, sequence.length);
    rest.remove_prefix(sequence.length);
    if (sequence.kind != Utf8Sequence::Kind::character || is_shown_escaped(sequence.code_point)) {
      for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        const std::array<char, 4> escape = {'\\', 'x', hex_digits[code >> 4U],
                                            hex_digits[code & 0xfU]};
        *this << std::string_view(escape.data(), escape.size());
      }
    } else if (bytes == "\"" || bytes == "\\") {
      *this << "\\" << bytes;
    } else {
      *this << bytes;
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
