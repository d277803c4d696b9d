#include "message_line.hpp"

#include <cstring>

#include "failure_reason.hpp"

namespace cifre {

MessageLine& MessageLine::operator<<(SystemError error) {
  const std::string_view reason = italian_reason(error.code);
  if (!reason.empty()) return *this << reason;
  return *this << std::strerror(error.code) << " (codice " << error.code << ")";
}

MessageLine& MessageLine::operator<<(const QuotedWord& word) {
  static constexpr std::string_view hex_digits = "0123456789abcdef";
  *this << "\"";
  for (const char byte : word.text) {
    const auto code = static_cast<unsigned char>(byte);
    if (byte == '"' || byte == '\\') {
      *this << "\\" << std::string_view(&byte, 1);
    } else if (code >= 0x20 && code < 0x7f) {
      *this << std::string_view(&byte, 1);
    } else {
      const std::array<char, 4> escape = {'\\', 'x', hex_digits[code >> 4U],
                                          hex_digits[code & 0xfU]};
      *this << std::string_view(escape.data(), escape.size());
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
