#include "entry_reader.hpp"

#include <algorithm>

namespace cifre {
namespace {

// White space as the classic locale knows it: blank, and tab through carriage return.
bool is_space(int byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); }
bool is_digit(int byte) { return byte >= '0' && byte <= '9'; }

}  // namespace

void WordExcerpt::append(std::string_view bytes) {
  const std::size_t kept = std::min(bytes.size(), limit - size_);
  std::copy_n(bytes.data(), kept, bytes_.data() + size_);
  size_ += kept;
  cut_ = cut_ || kept < bytes.size();
}

int EntryReader::refill() {
  if (word_start_ != nullptr) rejected_word_.append({word_start_, end_});
  next_ = end_ = buffer_.data();
  if (word_start_ != nullptr) word_start_ = next_;
  if (input_over_) return end_of_data;

  const ReadResult result = source_.read(buffer_);
  if (result.bytes == 0) {
    input_over_ = true;
    read_error_ = result.error;
    return end_of_data;
  }
  end_ = next_ + result.bytes;
  return static_cast<unsigned char>(*next_);
}

void EntryReader::discard_rest_of_word() {
  for (int byte = peek(); byte != end_of_data && !is_space(byte); byte = peek()) ++next_;
  rejected_word_.append({word_start_, next_});
  word_start_ = nullptr;
}

Entry EntryReader::next() {
  int byte = peek();
  while (is_space(byte)) {
    ++next_;
    byte = peek();
  }
  if (byte == end_of_data) {
    return {read_error_ != 0 ? Entry::Kind::read_error : Entry::Kind::end_of_input};
  }

  rejected_word_.clear();
  word_start_ = next_;
  const bool negative = byte == '-';
  if (byte == '-' || byte == '+') {
    ++next_;
    byte = peek();
  }

  // The magnitude stops growing once it is out of range, so it never overflows.
  const std::uint64_t largest_magnitude =
      negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
  std::uint64_t magnitude = 0;
  bool has_digits = false;
  for (; is_digit(byte); byte = peek()) {
    has_digits = true;
    if (magnitude <= largest_magnitude)
      magnitude = magnitude * 10 + static_cast<unsigned>(byte - '0');
    ++next_;
  }

  if (!has_digits || magnitude > largest_magnitude) {
    discard_rest_of_word();
    return {has_digits ? Entry::Kind::out_of_range : Entry::Kind::not_an_integer};
  }
  word_start_ = nullptr;
  const auto signed_magnitude = static_cast<std::int64_t>(magnitude);
  return {Entry::Kind::value,
          static_cast<std::int32_t>(negative ? -signed_magnitude : signed_magnitude)};
}

}  // namespace cifre
