// Feeds arbitrary bytes to the dialogue as its standard input, in surroundings of every kind,
// and checks everything it writes against a model built on the standard formatted extraction of
// a signed 32-bit integer; a refused word's quoting, by the properties it must have, against
// the word as sent and Unicode's own files.
//
// A fuzz input starts with five bytes of settings, then what the user typed, which may start
// with a byte-order mark (EF BB BF, or FF FE and FE FF for UTF-16):
//   byte 0  low four bits: the size of the pieces the input arrives in (0: all at once);
//           high four bits: the size of the blocks that hold the entered values, above the least
//   byte 1  how many bytes standard output takes before it fails, in eights (0: no limit)
//   byte 2  low four bits: the size of the input buffer; high four bits: of the output buffer
//           (0: the program's own; else a step above the least)
//   byte 3  the surroundings, a bit each: 1 CR LF line ends, 2 Ctrl-Z ends the input,
//           4 messages collected rather than sent at once, 8 a terminal that echoes the input
//           and shows the output, 16 one that echoes it and shows the messages (the same one,
//           with 8), 32 the input fails where it would end, 64 standard output's failure is a
//           closed pipe rather than a full disk, 128 which ends the program silently, as
//           SIGPIPE does
//   byte 4  more surroundings, a bit each: 1 the input is the Windows console's UTF-16 units,
//           2 a console of the program's own, which waits for Enter after the number, 4 lines
//           pasted ahead, which the terminal echoed before the program read them, 8 standard
//           output and error only presumed one destination, so that each keeps its own handle,
//           16 standard input is not the terminal of 8 and 16, which then echoes nothing

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dialogue.hpp"
#include "dialogue_output.hpp"
#include "entered_values.hpp"
#include "entry_reader.hpp"
#include "escaped_characters.hpp"
#include "expected_texts.hpp"
#include "failing_memory.hpp"
#include "reference_extraction.hpp"
#include "scripted_streams.hpp"
#include "terminal_doubles.hpp"
#include "unicode_data.hpp"

namespace {

using cifre::Entry;
using cifre::test_support::ReferenceEntry;
namespace expected = cifre::test_support::expected;

void require(bool condition, const char* what) {
  if (!condition) {
    (void)std::fprintf(stderr, "dialogue fuzzer: %s\n", what);
    std::abort();
  }
}

constexpr std::size_t inside_a_character = std::numeric_limits<std::size_t>::max();

// The typed bytes as the program is to take them: after a UTF-8 mark, as they are; after a
// UTF-16 mark, decoded into UTF-8, what UTF-8 cannot hold written as the program writes it (see
// Utf16ToUtf8). For each place in the text, the offset in the typed bytes, where a character
// starts there; the start of the text is the very start, mark and all, unless nothing follows
// the mark, which then counts as used.
struct TypedText {
  std::string text;
  bool from_utf16 = false;
  std::vector<std::size_t> offset_at;
};

std::string utf8_of(char32_t code_point) {
  const auto byte = [](std::uint32_t bits) { return static_cast<char>(bits & 0xffU); };
  if (code_point < 0x80) return {byte(code_point)};
  if (code_point < 0x800)
    return {byte(0xc0U | code_point >> 6U), byte(0x80U | (code_point & 0x3fU))};
  if (code_point < 0x10000) {
    return {byte(0xe0U | code_point >> 12U), byte(0x80U | (code_point >> 6U & 0x3fU)),
            byte(0x80U | (code_point & 0x3fU))};
  }
  return {byte(0xf0U | code_point >> 18U), byte(0x80U | (code_point >> 12U & 0x3fU)),
          byte(0x80U | (code_point >> 6U & 0x3fU)), byte(0x80U | (code_point & 0x3fU))};
}

TypedText decode_typed(const std::string& typed, bool console_utf16) {
  TypedText decoded{.offset_at = {0}};
  const auto put = [&](const std::string& bytes, std::size_t offset) {
    decoded.text += bytes;
    decoded.offset_at.resize(decoded.text.size(), inside_a_character);
    decoded.offset_at.push_back(offset);
  };
  // The console hands over UTF-16 units, little-endian, where U+FEFF first is their mark.
  const bool marked = typed.starts_with("\xff\xfe");
  const bool little_endian = console_utf16 || marked;
  const bool big_endian = !console_utf16 && typed.starts_with("\xfe\xff");
  if (!little_endian && !big_endian) {
    const std::size_t mark = typed.starts_with("\xef\xbb\xbf") ? 3 : 0;
    for (std::size_t offset = mark; offset < typed.size(); ++offset) {
      put(typed.substr(offset, 1), offset + 1);
    }
    if (decoded.text.empty()) decoded.offset_at[0] = mark;
    return decoded;
  }
  decoded.from_utf16 = true;
  const auto unit_at = [&](std::size_t offset) {
    const auto first = static_cast<unsigned char>(typed[offset]);
    const auto second = static_cast<unsigned char>(typed[offset + 1]);
    return static_cast<char32_t>(big_endian ? first << 8U | second : second << 8U | first);
  };
  const std::size_t mark = console_utf16 && !marked ? 0 : 2;
  std::size_t offset = mark;
  for (; offset + 2 <= typed.size(); offset += 2) {
    const char32_t unit = unit_at(offset);
    if (unit >= 0xd800 && unit < 0xdc00 && offset + 4 <= typed.size()) {
      const char32_t low = unit_at(offset + 2);
      if (low >= 0xdc00 && low < 0xe000) {
        offset += 2;
        put(utf8_of(0x10000 + ((unit - 0xd800) << 10U) + (low - 0xdc00)), offset + 2);
        continue;
      }
    }
    put(utf8_of(unit), offset + 2);  // a half alone too, in the three bytes of its code point
  }
  if (offset < typed.size()) {  // an odd last byte
    const auto odd = static_cast<unsigned char>(typed[offset]);
    put({static_cast<char>(0xf8U | odd >> 6U), static_cast<char>(0x80U | (odd & 0x3fU))},
        offset + 1);
  }
  if (decoded.text.empty()) decoded.offset_at[0] = mark;
  return decoded;
}

// Where in the text the program left the input, from the offset in the typed bytes.
std::size_t text_position(const TypedText& typed, std::size_t offset) {
  // Before anything was read, as where the output failed at once, the mark is still unread.
  if (offset == 0 || offset == typed.offset_at[0]) return 0;
  const auto found = std::find(typed.offset_at.begin() + 1, typed.offset_at.end(), offset);
  require(found != typed.offset_at.end(), "the input was left inside a character or a mark");
  return static_cast<std::size_t>(found - typed.offset_at.begin());
}

// The whole exchange as the reference extraction reads the typed text.
struct ExpectedDialogue {
  std::string output;
  std::vector<ReferenceEntry> rejected;
  std::vector<ReferenceEntry> used;  // every entry read, up to -1 or the end of the input
  bool reached_the_end = false;      // the input ran out before -1
};

ExpectedDialogue expected_dialogue(const std::string& typed, std::string_view line_end) {
  ExpectedDialogue expected;
  std::string values;
  bool any_stored = false;
  expected.output = expected::first_prompt;
  for (const ReferenceEntry& entry : cifre::test_support::reference_entries(typed)) {
    expected.used.push_back(entry);
    if (entry.kind == Entry::Kind::end_of_input) {
      expected.reached_the_end = true;
      break;
    }
    if (entry.kind == Entry::Kind::value) {
      if (entry.value == cifre::end_marker) break;
      values += std::to_string(entry.value);
      any_stored = true;
    } else {
      expected.rejected.push_back(entry);
    }
    expected.output += any_stored ? expected::next_prompt : expected::first_prompt;
  }
  expected.output += "3." + values;
  expected.output += line_end;
  return expected;
}

bool is_digit(char byte) { return byte >= '0' && byte <= '9'; }

// The text that the entries come from where the input fails after `text`: a failed read, unlike
// the end of the input, does not end the entry it cuts short, which is never used.
std::string before_a_failed_read(const std::string& text) {
  std::vector<std::size_t> starts;
  (void)cifre::test_support::reference_entries(text, &starts);
  if (starts.empty()) return text;
  const bool ends_in_white_space =
      std::string_view(" \t\n\v\f\r").find(text.back()) != std::string_view::npos;
  return ends_in_white_space ? text : text.substr(0, starts.back());
}

// The input given back must leave it just past the last entry used: the bytes before that point
// hold exactly the entries used, and a number that ended the dialogue is not cut short.
void check_given_back(const std::string& typed, std::size_t offset,
                      std::vector<ReferenceEntry> used) {
  require(offset <= typed.size(), "gave back more than was read");
  if (used.back().kind == Entry::Kind::end_of_input) {
    require(offset == typed.size(), "gave back bytes after the input had ended");
    return;
  }
  used.push_back({Entry::Kind::end_of_input});
  require(cifre::test_support::reference_entries(typed.substr(0, offset)) == used,
          "the input was not given back just past the last entry used");
  require(is_digit(typed[offset - 1]) && (offset == typed.size() || !is_digit(typed[offset])),
          "the byte that ended -1 was used or it was cut short");
}

// After a failed write the dialogue stops taking entries: the input must be left at a boundary
// between two entries, with none dropped, so that the bytes before it and those after it read,
// one after the other, exactly as the whole does; and what it took was used.
void check_left_at_a_boundary(const std::string& typed, std::size_t offset,
                              const std::vector<ReferenceEntry>& used) {
  require(offset <= typed.size(), "gave back more than was read");
  std::vector<ReferenceEntry> taken =
      cifre::test_support::reference_entries(typed.substr(0, offset));
  taken.pop_back();  // the end of the input
  require(taken.size() <= used.size() && std::equal(taken.begin(), taken.end(), used.begin()),
          "took more than the entries used");
  std::vector<ReferenceEntry> split = taken;
  const std::vector<ReferenceEntry> rest =
      cifre::test_support::reference_entries(typed.substr(offset));
  split.insert(split.end(), rest.begin(), rest.end());
  require(split == cifre::test_support::reference_entries(typed),
          "after a failed write, the input was not left between two entries");
}

// The lines of standard error, each ended by `line_end`. Where `blank_lines` (at a terminal), a
// message may come after an empty line, which started it on a line of its own.
std::vector<std::string_view> lines_of(std::string_view text, std::string_view line_end,
                                       bool blank_lines) {
  std::vector<std::string_view> lines;
  for (std::size_t end = text.find(line_end); end != std::string_view::npos;
       end = text.find(line_end)) {
    const std::string_view line = text.substr(0, end);
    require(line.find('\n') == std::string_view::npos, "a line end that is not the surroundings'");
    require(!line.empty() || blank_lines, "an empty line on standard error");
    if (!line.empty()) lines.push_back(line);
    text.remove_prefix(end + line_end.size());
  }
  require(text.empty(), "standard error does not end with a line end");
  return lines;
}

// The characters that a quoted word must show escaped, and those that it must show escaped
// where they would join the opening quote or an escape, as Unicode's own files give them.
const cifre::test_support::UnicodeEscapedSet& unicode() {
  static const cifre::test_support::UnicodeEscapedSet set = cifre::test_support::read_escaped_set(
      CIFRE_UNICODE_DATA, std::string(cifre::escaped_set_unicode_version));
  return set;
}
bool shown_escaped(char32_t character) {
  return character < unicode().escaped.size() && unicode().escaped[character];
}
bool joins(char32_t character) {
  return character < unicode().grapheme_extend.size() && unicode().grapheme_extend[character];
}

// What a word was sent as, one piece at a time, as the fuzzer reads it: a character wherever
// UTF-8 spells one (its code point written back as UTF-8 gives the same bytes), else a byte on
// its own; in text from UTF-16, also a lone surrogate and an odd last byte, as decode_typed()
// writes them.
struct SentPiece {
  enum class Kind { character, byte, surrogate, odd_byte };
  Kind kind;
  char32_t value;
  std::size_t length;  // in the text's bytes
};

std::vector<SentPiece> pieces_of(std::string_view word, bool from_utf16) {
  std::vector<SentPiece> pieces;
  for (std::size_t at = 0; at < word.size();) {
    const auto byte = [&](std::size_t index) { return static_cast<unsigned char>(word[index]); };
    const unsigned lead = byte(at);
    if (from_utf16 && lead >= 0xf8 && lead <= 0xfb && at + 1 < word.size()) {
      pieces.push_back({SentPiece::Kind::odd_byte, (lead & 3U) << 6U | (byte(at + 1) & 0x3fU), 2});
      at += 2;
      continue;
    }
    const std::size_t length = lead < 0x80              ? 1
                               : (lead & 0xe0U) == 0xc0 ? 2
                               : (lead & 0xf0U) == 0xe0 ? 3
                               : (lead & 0xf8U) == 0xf0 ? 4
                                                        : 0;
    if (length != 0 && at + length <= word.size()) {
      char32_t code_point = lead & (0xffU >> (length + 1));
      if (length == 1) code_point = lead;
      for (std::size_t next = 1; next < length; ++next) {
        code_point = code_point << 6U | (byte(at + next) & 0x3fU);
      }
      const bool surrogate = code_point >= 0xd800 && code_point < 0xe000;
      if (code_point <= 0x10ffff && utf8_of(code_point) == word.substr(at, length) &&
          (!surrogate || from_utf16)) {
        pieces.push_back({surrogate ? SentPiece::Kind::surrogate : SentPiece::Kind::character,
                          code_point, length});
        at += length;
        continue;
      }
    }
    pieces.push_back({SentPiece::Kind::byte, lead, 1});
    ++at;
  }
  return pieces;
}

// The value of `digits` hex digits at the start of `text`, which must be there.
char32_t hex_value(std::string_view text, std::size_t digits) {
  require(text.size() >= digits, "an escape cut short");
  char32_t value = 0;
  for (const char digit : text.substr(0, digits)) {
    const std::size_t found = std::string_view("0123456789abcdef").find(digit);
    require(found != std::string_view::npos, "an escape with a digit that is not lowercase hex");
    value = value << 4U | static_cast<char32_t>(found);
  }
  return value;
}

// Holds a message's quoted excerpt, `quoted` (from the opening quote to the end of the message
// less its closing text), to the properties that matter, with nothing of the program's quoting:
// with its escapes undone it is the start of the word as sent, in whole pieces; it shows every
// character of the escaped set escaped, in its form, and so a Grapheme_Extend character right
// after the opening quote or an escape, and nothing else escaped; it holds at most 40 bytes of
// the word's input (an odd last byte of UTF-16 is one), and is cut, with "..." after the
// closing quote, exactly where the next piece would not fit.
void check_excerpt(std::string_view quoted, std::string_view word, bool from_utf16) {
  require(quoted.starts_with('"'), "a refused word is not quoted");
  quoted.remove_prefix(1);
  const std::vector<SentPiece> pieces = pieces_of(word, from_utf16);
  std::size_t matched = 0;
  std::size_t bytes = 0;
  // The last thing shown is the opening quote or an escape.
  bool after_quote_or_escape = true;
  // An odd last byte is one byte of input, though it takes two of the text.
  const auto input_bytes = [](const SentPiece& piece) {
    return piece.kind == SentPiece::Kind::odd_byte ? std::size_t{1} : piece.length;
  };
  for (;;) {
    require(!quoted.empty(), "a quoted word without its closing quote");
    if (quoted.front() == '"') break;
    // One piece of the excerpt: what it shows, and how.
    enum class Form { as_it_is, x, u, big_u } form = Form::as_it_is;
    char32_t shown = 0;
    const bool joining_allowed = !after_quote_or_escape;
    after_quote_or_escape = quoted.front() == '\\';
    if (quoted.front() == '\\') {
      require(quoted.size() >= 2, "a backslash at the end of a quoted word");
      const char escape = quoted[1];
      quoted.remove_prefix(2);
      if (escape == '"' || escape == '\\') {
        shown = static_cast<char32_t>(escape);
      } else {
        const std::size_t digits = escape == 'x' ? 2 : escape == 'u' ? 4 : escape == 'U' ? 8 : 0;
        require(digits != 0, "an unknown escape in a quoted word");
        form = escape == 'x' ? Form::x : escape == 'u' ? Form::u : Form::big_u;
        shown = hex_value(quoted, digits);
        quoted.remove_prefix(digits);
      }
    } else {
      const SentPiece character = pieces_of(quoted.substr(0, 4), false).front();
      require(character.kind == SentPiece::Kind::character, "a quoted word is not UTF-8");
      shown = character.value;
      quoted.remove_prefix(character.length);
      require(shown != '\\' && shown != '"', "a quote or a backslash shown bare");
    }
    require(matched < pieces.size(), "the excerpt shows more than the word holds");
    const SentPiece& piece = pieces[matched];
    bool agrees = false;
    switch (piece.kind) {
      case SentPiece::Kind::character:
        if (form == Form::as_it_is) {
          require(!shown_escaped(piece.value), "an escaped character shown as it is");
          require(joining_allowed || !joins(piece.value),
                  "a combining character shown on a quote or an escape");
        } else {
          require(shown_escaped(piece.value) || (!joining_allowed && joins(piece.value)),
                  "a character escaped that is not in the set");
        }
        agrees = piece.value == shown && form == (form == Form::as_it_is  ? Form::as_it_is
                                                  : piece.value < 0x80    ? Form::x
                                                  : piece.value <= 0xffff ? Form::u
                                                                          : Form::big_u);
        break;
      case SentPiece::Kind::byte:
      case SentPiece::Kind::odd_byte:
        agrees = form == Form::x && shown == piece.value;
        break;
      case SentPiece::Kind::surrogate:
        agrees = form == Form::u && shown == piece.value;
        break;
    }
    require(agrees, "the excerpt is not the start of the word as sent");
    bytes += input_bytes(piece);
    ++matched;
  }
  quoted.remove_prefix(1);
  const bool cut = quoted == "...";
  require(cut || quoted.empty(), "something after the closing quote other than a cut's mark");
  require(bytes <= cifre::WordExcerpt::shown_limit, "the excerpt holds more than 40 bytes");
  require(cut == (matched < pieces.size()), "a word shown whole is marked cut, or a cut one not");
  require(!cut || bytes + input_bytes(pieces[matched]) > cifre::WordExcerpt::shown_limit,
          "a word cut before a piece that would have fit");
}

void check_rejection(std::string_view message, const ReferenceEntry& rejected, bool from_utf16) {
  // Whatever the word, the message is UTF-8 that shows nothing escaped as it is.
  for (const SentPiece& piece : pieces_of(message, false)) {
    require(piece.kind == SentPiece::Kind::character, "a message is not UTF-8");
    require(!shown_escaped(piece.value), "a message carries a character shown escaped");
  }
  const bool not_an_integer = rejected.kind == Entry::Kind::not_an_integer;
  const std::string_view opening =
      not_an_integer ? expected::not_an_integer_opening : expected::out_of_range_opening;
  const std::string_view closing =
      not_an_integer ? expected::not_an_integer_closing : expected::out_of_range_closing;
  require(message.starts_with(opening) && message.ends_with(closing) &&
              message.size() >= opening.size() + closing.size(),
          "a rejection message is not the expected one");
  message.remove_prefix(opening.size());
  message.remove_suffix(closing.size());
  check_excerpt(message, rejected.word, from_utf16);
}

// Standard output as the model sees it, and the messages that came with it, where the two
// streams are one destination: each message is a line of its own among the prompts, where no
// prompt or number starts. A tail that a failed write cut short, before any line end, is left
// out of both.
struct SplitOutput {
  std::string screen;
  std::string messages;
};

SplitOutput split_messages(std::string_view shown, std::string_view line_end) {
  const std::string number_on_its_own_line = std::string(line_end) + "3.";
  SplitOutput split;
  while (!shown.empty()) {
    std::size_t taken = 0;
    if (shown.starts_with(expected::first_prompt)) {
      taken = expected::first_prompt.size();
    } else if (shown.starts_with(expected::next_prompt)) {
      taken = expected::next_prompt.size();
    } else if (shown.starts_with("3.") || shown.starts_with(number_on_its_own_line)) {
      split.screen += shown;  // the number, and what follows it
      break;
    } else if (std::string_view("3.").starts_with(shown) ||
               std::string_view(number_on_its_own_line).starts_with(shown)) {
      break;  // cut short where it cannot be told from a message's start
    } else {
      const std::size_t end = shown.find(line_end);
      if (end == std::string_view::npos) break;
      split.messages += shown.substr(0, end + line_end.size());
      shown.remove_prefix(end + line_end.size());
      continue;
    }
    split.screen += shown.substr(0, taken);
    shown.remove_prefix(taken);
  }
  return split;
}

// How far above its smallest size a buffer is made, as a fuzz input picks it.
constexpr std::array<std::size_t, 15> small_size_steps = {0,  1,  2,  3,  4,  5,  7,  9,
                                                          12, 16, 21, 30, 45, 70, 200};

// What the leading bytes of a fuzz input pick.
struct Settings {
  std::size_t piece_size = std::numeric_limits<std::size_t>::max();
  std::size_t output_room = std::numeric_limits<std::size_t>::max();
  int output_error = ENOSPC;
  int read_error = 0;
  cifre::Surroundings surroundings;
  cifre::DialogueSizes sizes;
  bool own_console = false;
  bool typed_ahead = false;
};

Settings settings_of(const std::uint8_t* data, std::size_t size) {
  const auto byte = [&](std::size_t index) -> std::size_t {
    return index < size ? data[index] : 0U;
  };
  Settings settings;
  if (byte(0) % 16 != 0) settings.piece_size = byte(0) % 16;
  // Blocks this small put a block boundary every few values, and buffers this small the ends of
  // reads and writes everywhere.
  settings.sizes.store_block = cifre::EnteredValues::smallest_block_size + byte(0) / 16;
  if (byte(1) != 0) settings.output_room = byte(1) * 8;
  if (byte(2) % 16 != 0) {
    settings.sizes.input_buffer =
        cifre::EntryReader::smallest_buffer + small_size_steps[byte(2) % 16 - 1];
  }
  if (byte(2) / 16 != 0) {
    settings.sizes.output_buffer =
        cifre::DialogueOutput::smallest_buffer + small_size_steps[byte(2) / 16 - 1];
  }
  const auto bit = [&](unsigned place) { return (byte(3) >> place & 1U) != 0; };
  const auto more = [&](unsigned place) { return (byte(4) >> place & 1U) != 0; };
  cifre::Surroundings& surroundings = settings.surroundings;
  surroundings.line_end = bit(0) ? "\r\n" : "\n";
  surroundings.ctrl_z_ends_input = bit(1);
  surroundings.terminal.echoes_input = (bit(3) || bit(4)) && !more(4);
  surroundings.terminal.shows_output = bit(3);
  surroundings.terminal.shows_messages = bit(4);
  if (bit(5)) settings.read_error = EIO;
  if (bit(6)) settings.output_error = EPIPE;
  surroundings.reader_leaving_ends_program = bit(6) && bit(7);
  surroundings.input_in_utf16 = more(0);
  settings.own_console = more(1);
  settings.typed_ahead = more(2);
  surroundings.destinations = bit(2)    ? cifre::Destinations::two
                              : more(3) ? cifre::Destinations::presumed_one
                                        : cifre::Destinations::one;
  return settings;
}

constexpr std::size_t settings_bytes = 5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Settings settings = settings_of(data, size);
  const std::size_t skipped = std::min(size, settings_bytes);
  const std::string typed(reinterpret_cast<const char*>(data) + skipped, size - skipped);

  cifre::test_support::RecordingOutput output(settings.output_room, settings.output_error);
  cifre::test_support::RecordingOutput diagnostics;
  cifre::test_support::ScriptedInput input(typed, settings.piece_size, settings.read_error);
  cifre::Surroundings surroundings = settings.surroundings;
  cifre::test_support::RecordingConsole console(output);
  if (settings.own_console) surroundings.terminal.own_console = &console;
  cifre::test_support::PastedLines pasted(input);
  if (settings.typed_ahead) surroundings.terminal.typed_ahead = &pasted;
  cifre::test_support::FailingMemory memory;
  const int status =
      cifre::run_dialogue(input, output, diagnostics, cifre::test_support::dialogue_storage(),
                          memory, surroundings, settings.sizes);

  // The text as the program takes it: decoded, and up to a Ctrl-Z where that ends the input.
  const bool console_utf16 = surroundings.input_in_utf16;
  TypedText text = decode_typed(typed, console_utf16);
  if (settings.surroundings.ctrl_z_ends_input) {
    text.text = text.text.substr(0, text.text.find('\x1a'));
  }
  const std::string_view line_end = settings.surroundings.line_end;
  const cifre::Terminal& terminal = settings.surroundings.terminal;
  // Where the input ran out before -1 and did not end at a Ctrl-Z, it fails there.
  const bool read_fails = settings.read_error != 0 &&
                          text.text.size() == decode_typed(typed, console_utf16).text.size();
  const std::string used_text = read_fails ? before_a_failed_read(text.text) : text.text;
  const ExpectedDialogue expected = expected_dialogue(used_text, line_end);
  const std::size_t left_at = text_position(text, input.offset());
  // Where both streams are one destination, the messages come with standard output, and only
  // those after it failed on standard error.
  SplitOutput shown_output{output.text, ""};
  const bool messages_with_output = surroundings.destinations == cifre::Destinations::one;
  if (messages_with_output) shown_output = split_messages(output.text, line_end);
  const std::string all_messages = shown_output.messages + diagnostics.text;
  std::vector<std::string_view> messages =
      lines_of(all_messages, line_end, terminal.shows_messages);

  // At a terminal, the number may start a line of its own: which, the model does not say.
  std::vector<std::string> outputs = {expected.output};
  if (terminal.shows_output) {
    std::string on_its_own_line = expected.output;
    on_its_own_line.insert(on_its_own_line.rfind("3."), line_end);
    outputs.push_back(on_its_own_line);
  }
  // A console of the program's own asks for Enter after the number, and waits for it where that
  // was shown; a failure to show it is not the dialogue's, which is over, and is not reported.
  const std::string_view close_prompt = settings.own_console ? expected::close_prompt : "";
  // All of it, or what the output's room let through.
  const std::string& screen = shown_output.screen;
  const bool cut = output.text.size() == settings.output_room;
  const auto shown = std::find_if(outputs.begin(), outputs.end(), [&](const std::string& whole) {
    const std::string with_close_prompt = whole + std::string(close_prompt);
    return screen == with_close_prompt || (cut && screen.size() < with_close_prompt.size() &&
                                           with_close_prompt.starts_with(screen));
  });
  require(shown != outputs.end(), "output differs from the reference");
  const bool output_failed = screen.size() < shown->size();
  const bool close_prompt_shown = screen.size() == shown->size() + close_prompt.size();
  // Typed ahead dropped once, then a wait with the status once the close prompt was shown, after
  // which nothing is written.
  std::vector<cifre::test_support::RecordingConsole::Step> steps;
  if (settings.own_console && !output_failed) {
    const std::size_t close_prompt_written = screen.size() - shown->size();
    steps.push_back({false, 0, output.text.substr(0, output.text.size() - close_prompt_written)});
  }
  if (settings.own_console && close_prompt_shown) steps.push_back({true, status, output.text});
  require(console.steps == steps,
          "the console did not drop what was typed ahead and wait, with the status, once each");
  const bool read_failed = read_fails && expected.reached_the_end;
  if (output_failed) {
    const bool silent = settings.surroundings.reader_leaving_ends_program;
    bool reported = !silent;
    if (!silent) {
      const std::string_view reason =
          settings.output_error == EPIPE ? expected::reader_left : expected::no_space;
      require(!messages.empty() &&
                  messages.back() == std::string(expected::write_failure_opening).append(reason),
              "the failed write was not reported last");
      messages.pop_back();
    }
    if (!messages.empty() &&
        messages.back() ==
            std::string(expected::read_failure_opening).append(expected::input_output_error)) {
      require(read_failed, "a read failure reported where the input did not fail");
      messages.pop_back();
      reported = true;
    }
    require(messages.size() <= expected.rejected.size(), "more messages than rejected words");
    reported = reported || !messages.empty();
    // Messages that went with standard output were lost with it where it failed: a refused word
    // or a failed read may have been reported where nothing of it is seen.
    const bool reports_lost = messages_with_output && (!expected.rejected.empty() || read_failed);
    require(status == (reported ? cifre::exit_failure : cifre::exit_success) ||
                (reports_lost && status == cifre::exit_failure),
            "status does not match what was reported");
    check_left_at_a_boundary(used_text, left_at, expected.used);
  } else {
    check_given_back(used_text, left_at, expected.used);
    if (read_failed) {
      require(
          !messages.empty() &&
              messages.back() ==
                  std::string(expected::read_failure_opening).append(expected::input_output_error),
          "the failed read was not reported last");
      messages.pop_back();
    }
    require(messages.size() == expected.rejected.size(), "not one message per rejected word");
    require(
        status == (messages.empty() && !read_failed ? cifre::exit_success : cifre::exit_failure),
        "status does not match what was reported");
  }
  for (std::size_t index = 0; index < messages.size(); ++index) {
    check_rejection(messages[index], expected.rejected[index], text.from_utf16);
  }
  return 0;
}
