// The reader: whole numbers taken from the input as formatted extraction takes them, and the
// words it refuses.

#pragma once

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "byte_streams.hpp"
#include "utf8.hpp"

namespace cifre {

// The opening bytes of a word, kept so that a rejected word can be quoted however long it is.
// The quoting shows at most `shown_limit` bytes of it, cut back to the start of the character
// that would not fit whole; the excerpt keeps the bytes of a character that starts within the
// limit, so that its length can be told.
class WordExcerpt {
 public:
  static constexpr std::size_t shown_limit = 40;
  static constexpr std::size_t limit = shown_limit + longest_utf8_sequence - 1;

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
    output_failed,   // the output the input is tied to failed, so the reading stopped there
                     // (either way, a word that the failure cut short was not taken)
    not_an_integer,  // a word was discarded; EntryReader::rejected_word() holds its start
    out_of_range,    // likewise, for digits beyond the signed 32-bit range
  };
  Kind kind = Kind::end_of_input;
  std::int32_t value = 0;
};

// Reads whole numbers the way formatted extraction of a signed 32-bit integer does in the classic
// locale: white space is skipped, then an optional sign and decimal digits are taken, and the
// first byte that cannot continue the number is left for the next entry. Where extraction would
// fail, the reader discards the rest of the word too, up to the next white space, so that one bad
// word costs the user a single message.
class EntryReader {
 public:
  // A byte of data, and the sentinel.
  static constexpr std::size_t smallest_buffer = 2;

  // Reads into `buffer`, whose last byte is kept for the sentinel; `bytes_before` came before the
  // source's first byte, for a reading that starts in the middle of an input.
  EntryReader(InputSource& source, std::span<char> buffer, ByteCount bytes_before = 0)
      : source_(source),
        buffer_(buffer),
        next_(buffer.data()),
        end_(buffer.data()),
        buffer_position_(bytes_before) {
    assert(buffer.size() >= smallest_buffer);
    buffer_.front() = sentinel;
  }
  EntryReader(const EntryReader&) = delete;
  EntryReader& operator=(const EntryReader&) = delete;
  ~EntryReader() = default;

  // Kept in the header: it runs once for every entry, and millions may be redirected in.
  Entry next() {
    if (!advance_while(is_space)) return {input_stopped()};

    rejected_word_.clear();
    word_position_ = position(next_);
    const bool negative = *next_ == '-';
    if (*next_ == '-' || *next_ == '+') ++next_;

    // The magnitude stops growing once it is out of range, so it never overflows.
    const std::uint64_t largest_magnitude =
        negative ? std::uint64_t{1} << 31 : (std::uint64_t{1} << 31) - 1;
    std::uint64_t magnitude = 0;
    bool has_digits = false;
    const bool number_ended = advance_while([&](char byte) {
      if (!is_digit(byte)) return false;
      has_digits = true;
      if (magnitude <= largest_magnitude) {
        magnitude = magnitude * 10 + static_cast<unsigned char>(byte - '0');
      }
      return true;
    });
    // The end of the input ends a number as white space does; a failed read or output does not.
    if (!number_ended && reading_failed()) return {input_stopped()};

    if (!has_digits || magnitude > largest_magnitude) {
      if (!discard_rest_of_word()) return {input_stopped()};
      return {has_digits ? Entry::Kind::out_of_range : Entry::Kind::not_an_integer};
    }
    last_value_position_ = *word_position_;
    word_position_.reset();
    const auto signed_magnitude = static_cast<std::int64_t>(magnitude);
    return {Entry::Kind::value,
            static_cast<std::int32_t>(negative ? -signed_magnitude : signed_magnitude)};
  }

  // The bytes read and not used yet, for a faster path to take a run of entries from; the byte
  // at their end is the sentinel, which is neither a digit nor white space.
  [[nodiscard]] const char* unused_begin() const { return next_; }
  [[nodiscard]] const char* unused_end() const { return end_; }
  // The faster path took the entries before `byte`.
  void skip_to(const char* byte) {
    assert(byte >= next_ && byte <= end_ && !word_position_);
    next_ = byte;
  }

  // Hands the bytes read but not taken back to the source, once the reading is over: from the
  // start of a word that a failed read or output cut short, which was neither taken nor refused;
  // with `last_value_unused`, from the last value read, when it could not be kept.
  void give_back_unused(bool last_value_unused = false) {
    const ByteCount used = last_value_unused ? last_value_position_
                           : word_position_  ? *word_position_
                                             : position(next_);
    source_.give_back(position(end_) - used);
  }

  [[nodiscard]] const WordExcerpt& rejected_word() const { return rejected_word_; }
  [[nodiscard]] ErrorCode read_error() const { return read_error_; }

 private:
  // White space as the classic locale knows it: blank, and tab through carriage return.
  static bool is_space(char byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); }
  static bool is_digit(char byte) { return byte >= '0' && byte <= '9'; }

  // The byte kept just past the data in the buffer, so that the scans below need no bounds check.
  static constexpr char sentinel = '\0';

  // Moves past every byte that `take` accepts, reading on whenever the buffer is used up.
  // `take` must refuse the sentinel. Returns true when it stopped at a byte that `take` refused,
  // false at the end of the input.
  template <typename Take>
  bool advance_while(Take take) {
    for (;;) {
      const char* byte = next_;
      while (take(*byte)) ++byte;
      next_ = byte;
      if (byte != end_) return true;
      if (!refill()) return false;
    }
  }

  // Replaces the buffer's contents with the next bytes of input; false once there are none, or
  // once the output has failed, which leaves the buffer as it was.
  bool refill();
  // Moves past the rest of a rejected word; false if a read or the output failed first.
  bool discard_rest_of_word();
  // A read or the output failed, rather than the input ending: a word that it cut short may
  // have gone on.
  [[nodiscard]] bool reading_failed() const { return output_failed_ || read_error_ != 0; }
  [[nodiscard]] Entry::Kind input_stopped() const {
    if (output_failed_) return Entry::Kind::output_failed;
    return read_error_ != 0 ? Entry::Kind::read_error : Entry::Kind::end_of_input;
  }
  // How many bytes of input came before `byte`, which is in the buffer.
  [[nodiscard]] ByteCount position(const char* byte) const {
    return buffer_position_ + static_cast<std::size_t>(byte - buffer_.data());
  }
  // Where the word being read starts in the buffer, or the buffer's start if it started earlier.
  [[nodiscard]] const char* word_start() const {
    assert(word_position_);
    return *word_position_ > buffer_position_
               ? buffer_.data() + static_cast<std::size_t>(*word_position_ - buffer_position_)
               : buffer_.data();
  }

  InputSource& source_;
  std::span<char> buffer_;  // the data, then the sentinel
  const char* next_;
  const char* end_;
  ByteCount buffer_position_;  // of the buffer's first byte in the input
  // Where the word being read started in the input, while there is one: a refill saves its
  // bytes to the excerpt, and a failed read or output, which leaves it set, gives them back.
  std::optional<ByteCount> word_position_;
  ByteCount last_value_position_ = 0;
  WordExcerpt rejected_word_;
  bool input_over_ = false;
  bool output_failed_ = false;
  ErrorCode read_error_ = 0;
};

}  // namespace cifre
