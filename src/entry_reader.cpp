#include "entry_reader.hpp"

#include <algorithm>
#include <cstring>

namespace cifre {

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
    const ReadResult result = source_.read(buffer_.first(buffer_.size() - 1));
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

bool EntryReader::await_line_end() {
  next_ = end_;
  input_over_ = false;
  const void* line_end = nullptr;
  while (line_end == nullptr) {
    if (!refill()) return false;
    line_end = std::memchr(next_, '\n', static_cast<std::size_t>(end_ - next_));
  }
  next_ = static_cast<const char*>(line_end) + 1;
  return true;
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

}  // namespace cifre
