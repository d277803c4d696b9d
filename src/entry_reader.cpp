#include "entry_reader.hpp"

#include <algorithm>

namespace cifre {
namespace {

// White space as the classic locale knows it: blank, and tab through carriage return.
bool is_space(char byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); }
bool is_digit(char byte) { return byte >= '0' && byte <= '9'; }

}  // namespace

void WordExcerpt::append(std::string_view bytes) {
  const std::size_t kept = std::min(bytes.size(), limit - size_);
  std::copy_n(bytes.data(), kept, bytes_.data() + size_);
  size_ += kept;
  cut_ = cut_ || kept < bytes.size();
}

bool EntryReader::refill() {
  if (word_start_ != nullptr) rejected_word_.append({word_start_, end_});
  std::size_t size = 0;
  if (!input_over_) {
    const ReadResult result = source_.read(std::span(buffer_).first(buffer_size));
    size = result.bytes;
    input_over_ = size == 0;
    read_error_ = result.error;
  }
  buffer_[size] = sentinel;
  next_ = buffer_.data();
  end_ = next_ + size;
  if (word_start_ != nullptr) word_start_ = next_;
  return size != 0;
}

void EntryReader::discard_rest_of_word() {
  // A NUL byte belongs to the word, but the scan also stops there, taking it for the sentinel.
  while (advance_while([](char byte) { return byte != sentinel && !is_space(byte); }) &&
         *next_ == sentinel) {
    ++next_;
  }
  rejected_word_.append({word_start_, next_});
  word_start_ = nullptr;
}

Entry EntryReader::next() {
  if (!advance_while(is_space)) {
    return {read_error_ != 0 ? Entry::Kind::read_error : Entry::Kind::end_of_input};
  }

  rejected_word_.clear();
  word_start_ = next_;
  const bool negative = *next_ == '-';
  if (*next_ == '-' || *next_ == '+') ++next_;

  // The magnitude stops growing once it is out of range, so it never overflows.
  const std::uint64_t largest_magnitude =
      negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
  std::uint64_t magnitude = 0;
  bool has_digits = false;
  advance_while([&](char byte) {
    if (!is_digit(byte)) return false;
    has_digits = true;
    if (magnitude <= largest_magnitude) {
      magnitude = magnitude * 10 + static_cast<unsigned char>(byte - '0');
    }
    return true;
  });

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
