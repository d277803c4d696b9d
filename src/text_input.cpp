// Standard input as text: the byte-order marks, UTF-16 decoded, and what goes back to the source.

#include "text_input.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>
#include <optional>
#include <string_view>

namespace cifre {
namespace {

// A byte-order mark. Its bytes are kept in place, not pointed to, so that the table is constant
// data. (cppcheck does not follow the members read through std::optional.)
struct Mark {
  std::array<char, 3> start;
  std::size_t size;
  bool utf16;       // cppcheck-suppress unusedStructMember
  bool big_endian;  // cppcheck-suppress unusedStructMember

  [[nodiscard]] constexpr std::string_view bytes() const { return {start.data(), size}; }
};

constexpr std::array<Mark, 3> stream_marks = {{
    {{'\xef', '\xbb', '\xbf'}, 3, false, false},
    {{'\xff', '\xfe'}, 2, true, false},
    {{'\xfe', '\xff'}, 2, true, true},
}};
// Units without a mark are little-endian, as the console hands them over: U+FEFF is their mark.
constexpr std::array<Mark, 1> console_marks = {{{{'\xff', '\xfe'}, 2, true, false}}};

// How many bytes of UTF-16 the UTF-8 `text` was decoded from (see Utf16ToUtf8).
ByteCount utf16_bytes_of(std::string_view text) {
  ByteCount source = 0;
  while (!text.empty()) {
    const Utf8Sequence sequence = first_decoded_utf16_sequence(text);
    source += sequence.kind == Utf8Sequence::Kind::odd_byte ? 1 : sequence.length == 4 ? 4 : 2;
    text.remove_prefix(sequence.length);
  }
  return source;
}

}  // namespace

TextInput::TextInput(InputSource& source, bool utf16_without_mark, std::span<char16_t> utf16_units,
                     std::span<char> decoded)
    : source_(source),
      utf16_without_mark_(utf16_without_mark),
      units_(utf16_units),
      decoded_(decoded) {
  assert(units_.size() >= 2);
  assert(decoded_.size() >= Utf16ToUtf8::most_bytes(units_.size()) + Utf16ToUtf8::most_final_bytes);
}

std::span<char> TextInput::raw_bytes() const {
  // Units are read as bytes, which any object may be.
  return {reinterpret_cast<char*>(units_.data()), units_.size_bytes()};
}

void TextInput::decide() {
  const std::span<const Mark> marks = utf16_without_mark_ ? std::span<const Mark>(console_marks)
                                                          : std::span<const Mark>(stream_marks);
  const std::span<char> raw = raw_bytes();
  std::optional<Mark> found;
  for (;;) {
    const std::string_view start(raw.data(), raw_size_);
    const auto match = std::find_if(marks.begin(), marks.end(), [&](const Mark& mark) {
      return start.starts_with(mark.bytes());
    });
    if (match != marks.end()) {
      found = *match;
      break;
    }
    if (std::none_of(marks.begin(), marks.end(),
                     [&](const Mark& mark) { return mark.bytes().starts_with(start); })) {
      break;
    }
    const ReadResult result = source_.read(raw.subspan(raw_size_));
    source_read_ += result.bytes;
    raw_size_ += result.bytes;
    if (result.bytes == 0) {
      ending_ = true;
      end_ = result;
      break;
    }
  }
  mark_size_ = found ? found->size : 0;
  if (found ? !found->utf16 : !utf16_without_mark_) {
    form_ = Form::bytes;
    pending_ = raw.subspan(mark_size_, raw_size_ - mark_size_);
    return;
  }
  form_ = found && found->big_endian ? Form::utf16_big_endian : Form::utf16_little_endian;
  raw_size_ -= mark_size_;
  std::memmove(raw.data(), raw.data() + mark_size_, raw_size_);
  decode();
}

ReadResult TextInput::read(std::span<char> buffer) {
  if (form_ == Form::undecided) decide();
  if (form_ == Form::bytes && pending_.empty() && !ending_) {
    const ReadResult result = source_.read(buffer);
    source_read_ += result.bytes;
    handed_out_ += result.bytes;
    return result;
  }
  while (form_ != Form::bytes && pending_.empty() && !ending_) read_and_decode();
  if (pending_.empty()) return end_;
  const std::size_t handed = std::min(buffer.size(), pending_.size());
  std::memcpy(buffer.data(), pending_.data(), handed);
  pending_ = pending_.subspan(handed);
  handed_out_ += handed;
  return {handed, 0};
}

void TextInput::read_and_decode() {
  const ReadResult result = source_.read(raw_bytes().subspan(raw_size_));
  source_read_ += result.bytes;
  raw_size_ += result.bytes;
  if (result.bytes == 0) {
    ending_ = true;
    end_ = result;
  }
  decode();
}

void TextInput::close_piece() {
  // White space is ASCII, which no byte of a longer sequence is.
  const std::string_view piece(decoded_.data(), piece_text_);
  const std::size_t last_blank = piece.find_last_of(" \t\n\v\f\r");
  if (last_blank != std::string_view::npos) {
    std::string_view run = piece;
    run.remove_prefix(last_blank + 1);
    run_text_ = text_before_piece_ + last_blank + 1;
    run_source_ = source_before_piece_ + piece_source_ - utf16_bytes_of(run);
  }
  text_before_piece_ += piece_text_;
  source_before_piece_ += piece_source_;
}

void TextInput::decode() {
  close_piece();
  const std::size_t whole_units = raw_size_ / 2;
  // The bytes were read into units as they are: right where the text's byte order is the
  // machine's own, swapped where it is not.
  const bool big_endian_text = form_ == Form::utf16_big_endian;
  if (big_endian_text != (std::endian::native == std::endian::big)) {
    const std::span<char16_t> units = units_.first(whole_units);
    std::transform(units.begin(), units.end(), units.begin(),
                   [](char16_t unit) { return static_cast<char16_t>(unit << 8U | unit >> 8U); });
  }
  const bool held_before = decoder_.holds_a_half();
  piece_text_ = decoder_.convert(units_.first(whole_units), decoded_);
  const bool held_after = decoder_.holds_a_half();
  // A half held back is counted with the piece that writes it.
  std::size_t units_written = whole_units;
  if (held_before) ++units_written;
  if (held_after) --units_written;
  piece_source_ = 2 * units_written;
  const std::span<char> raw = raw_bytes();
  const bool odd = raw_size_ % 2 != 0;
  const auto leftover = static_cast<unsigned char>(odd ? raw[raw_size_ - 1] : '\0');
  raw_size_ = 0;
  if (ending_) {
    piece_text_ += decoder_.finish(decoded_.subspan(piece_text_),
                                   odd ? std::optional(leftover) : std::nullopt);
    if (held_after) piece_source_ += 2;
    if (odd) piece_source_ += 1;
  } else if (odd) {
    raw[raw_size_++] = static_cast<char>(leftover);  // its partner comes with the next read
  }
  pending_ = decoded_.first(piece_text_);
}

ByteCount TextInput::source_bytes_of(ByteCount used) const {
  if (!decodes_utf16()) return used;
  if (used < text_before_piece_) {
    // What comes back from before the last piece is one entry, with no white space in it, which
    // began in the last run: what comes before it in the run are whole values, a sign and digits
    // each, one unit a byte.
    assert(used >= run_text_);
    return run_source_ + 2 * (used - run_text_);
  }
  const auto used_of_piece = static_cast<std::size_t>(used - text_before_piece_);
  return source_before_piece_ + utf16_bytes_of({decoded_.data(), used_of_piece});
}

void TextInput::give_back(ByteCount unused_bytes) {
  assert(unused_bytes <= handed_out_);
  const ByteCount used = handed_out_ - unused_bytes;
  // A mark with nothing after it was all there was to use.
  const bool mark_unused = used == 0 && handed_out_ != 0;
  const ByteCount kept = mark_unused ? 0 : mark_size_ + source_bytes_of(used);
  source_.give_back(source_read_ - kept);
}

}  // namespace cifre
