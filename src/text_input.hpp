// Standard input as text: a UTF-8 mark skipped, and UTF-16 decoded into UTF-8.

#pragma once

#include <cstddef>
#include <span>

#include "byte_streams.hpp"
#include "utf8.hpp"

namespace cifre {

// Standard input as the text that the reader takes: UTF-8, or bytes that are not text at all.
// Windows tools often write a byte-order mark first, or UTF-16: a UTF-8 mark at the start is
// skipped, and an input that starts with a UTF-16 mark (FF FE little-endian, FE FF big-endian) is
// read as UTF-16 and handed on as UTF-8, as is the Windows console, which speaks UTF-16 without
// a mark (where a leading U+FEFF is the mark). There is no guessing without a mark, and the
// decision waits only while the bytes so far could still begin one; an input shorter than a mark
// is ordinary bytes. Anywhere else U+FEFF is an ordinary character.
class TextInput final : public InputSource {
 public:
  // `utf16_units` and `decoded` hold UTF-16 input on its way to UTF-8; `decoded` has room for
  // Utf16ToUtf8::most_bytes(utf16_units.size()) + Utf16ToUtf8::most_final_bytes bytes. With
  // `utf16_without_mark`, `source` hands over UTF-16 units, little-endian, without a mark.
  TextInput(InputSource& source, bool utf16_without_mark, std::span<char16_t> utf16_units,
            std::span<char> decoded);

  ReadResult read(std::span<char> buffer) override;

  // Gives the source back what was not used, counted in its own bytes: two for each UTF-16 unit,
  // and the mark too where text after it was handed on and none of it was used.
  void give_back(ByteCount unused_bytes) override;

  // The text comes from UTF-16, so that a refused word may hold an unpaired surrogate or an odd
  // last byte (see Utf16ToUtf8).
  [[nodiscard]] bool decodes_utf16() const {
    return form_ == Form::utf16_little_endian || form_ == Form::utf16_big_endian;
  }

 private:
  enum class Form { undecided, bytes, utf16_little_endian, utf16_big_endian };

  // Reads until the first bytes tell the form, then skips the mark.
  void decide();
  // Reads the next UTF-16 bytes and decodes them; notes the end of the source.
  void read_and_decode();
  // Decodes the whole units read into the next piece of text, keeping a byte left over for its
  // partner, and finishing the text at the end of the source.
  void decode();
  // Counts the last piece with the text before it.
  void close_piece();
  // How many of the source's bytes, the mark aside, the first `used` bytes of text came from.
  [[nodiscard]] ByteCount source_bytes_of(ByteCount used) const;
  [[nodiscard]] std::span<char> raw_bytes() const;

  InputSource& source_;
  bool utf16_without_mark_;
  Form form_ = Form::undecided;
  std::size_t mark_size_ = 0;
  ByteCount source_read_ = 0;  // every byte read from the source, the mark included
  ByteCount handed_out_ = 0;   // bytes of text handed on
  // Text at hand and not handed on yet: the first bytes after a UTF-8 mark, or decoded UTF-16.
  std::span<const char> pending_;
  // The read that ended the source, returned once the text before it has been handed on.
  bool ending_ = false;
  ReadResult end_;

  // UTF-16 input: the bytes read and not decoded yet, from the start of `units_`.
  std::span<char16_t> units_;
  std::size_t raw_size_ = 0;
  Utf16ToUtf8 decoder_;
  std::span<char> decoded_;
  // The last piece of text decoded, and the source bytes it came from; and the same of all the
  // text before it.
  std::size_t piece_text_ = 0;
  std::size_t piece_source_ = 0;
  ByteCount text_before_piece_ = 0;
  ByteCount source_before_piece_ = 0;
  // Where the text before the last piece last came past white space, in text and in source
  // bytes: an entry given back that began before the last piece began there or after.
  ByteCount run_text_ = 0;
  ByteCount run_source_ = 0;
};

}  // namespace cifre
