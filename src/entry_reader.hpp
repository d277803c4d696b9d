#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "byte_streams.hpp"

namespace cifre {

// The opening bytes of a word, kept so that a rejected word can be quoted however long it is.
class WordExcerpt {
 public:
  static constexpr std::size_t limit = 40;

  void clear() {
    size_ = 0;
    cut_ = false;
  }
  void append(std::string_view bytes);
  [[nodiscard]] std::string_view text() const { return {bytes_.data(), size_}; }
  // True when the word went on past the kept bytes.
  [[nodiscard]] bool cut() const { return cut_; }

 private:
  std::array<char, limit> bytes_{};
  std::size_t size_ = 0;
  bool cut_ = false;
};

struct Entry {
  enum class Kind {
    value,           // `value` holds the integer read
    end_of_input,    // the input ended before another entry began
    read_error,      // the input failed; EntryReader::read_error() says how
    not_an_integer,  // a word was discarded; EntryReader::rejected_word() holds its start
    out_of_range,    // likewise, for digits beyond the signed 32-bit range
  };
  Kind kind;
  std::int32_t value = 0;
};

// Reads whole numbers the way formatted extraction of a signed 32-bit integer does in the classic
// locale: white space is skipped, then an optional sign and decimal digits are taken, and the
// first byte that cannot continue the number is left for the next entry. Where extraction would
// fail, the reader discards the rest of the word too, up to the next white space, so that one bad
// word costs the user a single message.
class EntryReader {
 public:
  explicit EntryReader(InputSource& source) : source_(source) {}
  EntryReader(const EntryReader&) = delete;
  EntryReader& operator=(const EntryReader&) = delete;
  ~EntryReader() = default;

  Entry next();

  [[nodiscard]] const WordExcerpt& rejected_word() const { return rejected_word_; }
  [[nodiscard]] int read_error() const { return read_error_; }

 private:
  static constexpr int end_of_data = -1;

  // The next byte as an unsigned char, or end_of_data; refills the buffer when it is used up.
  int peek() { return next_ != end_ ? static_cast<unsigned char>(*next_) : refill(); }
  int refill();
  void discard_rest_of_word();

  InputSource& source_;
  std::array<char, std::size_t{1} << 16> buffer_{};
  const char* next_ = buffer_.data();
  const char* end_ = buffer_.data();
  // Start of the word being read, while there is one: a refill saves its bytes to the excerpt.
  const char* word_start_ = nullptr;
  WordExcerpt rejected_word_;
  bool input_over_ = false;
  int read_error_ = 0;
};

}  // namespace cifre
