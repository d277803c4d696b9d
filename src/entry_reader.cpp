// The reader: refilling its buffer, and the words it refuses.

#include "entry_reader.hpp"

#include <algorithm>

namespace cifre {

void WordExcerpt::append(std::string_view bytes) {
  const std::size_t kept = std::min(bytes.size(), limit - size_);
  std::copy_n(bytes.data(), kept, bytes_.data() + size_);
  size_ += kept;
  cut_ = cut_ || kept < bytes.size();
}

bool EntryReader::refill() {
  if (input_over_) return false;
  // The read overwrites the buffer: the word's bytes so far go to the excerpt first.
  if (word_position_) rejected_word_.append({word_start(), end_});
  const ReadResult result = source_.read(buffer_.first(buffer_.size() - 1));
  if (result.output_failed) {
    output_failed_ = true;
    input_over_ = true;
    return false;
  }
  buffer_position_ = position(end_);
  input_over_ = result.bytes == 0;
  read_error_ = result.error;
  buffer_[result.bytes] = sentinel;
  next_ = buffer_.data();
  end_ = next_ + result.bytes;
  return result.bytes != 0;
}

bool EntryReader::discard_rest_of_word() {
  for (;;) {
    if (!advance_while([](char byte) { return byte != sentinel && !is_space(byte); })) {
      if (reading_failed()) return false;
      break;
    }
    // A NUL byte belongs to the word, but the scan also stops there, taking it for the sentinel.
    if (*next_ != sentinel) break;
    ++next_;
  }
  rejected_word_.append({word_start(), next_});
  word_position_.reset();
  return true;
}

}  // namespace cifre
