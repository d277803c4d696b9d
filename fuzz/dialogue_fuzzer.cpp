// Feeds arbitrary bytes to the dialogue as its standard input and checks everything it writes
// against a model built on the standard formatted extraction of a signed 32-bit integer.
//
// The first byte of a fuzz input picks, in its low four bits, the size of the pieces the input
// arrives in (0: all at once), and in its high four bits the size of the blocks that hold the
// entered values; the second byte picks how many bytes standard output takes before it fails
// (0: no limit); the third picks the sizes of the input buffer, in its low four bits, and of the
// output buffer, in its high four bits (0: the program's own); the rest is what the user typed.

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
#include "reference_extraction.hpp"
#include "scripted_streams.hpp"
#include "user_texts.hpp"
#include "utf8.hpp"

namespace {

using cifre::Entry;
using cifre::test_support::ReferenceEntry;

void require(bool condition, const char* what) {
  if (!condition) {
    (void)std::fprintf(stderr, "dialogue fuzzer: %s\n", what);
    std::abort();
  }
}

// The whole exchange as the reference extraction reads the typed text.
struct ExpectedDialogue {
  std::string output;
  std::vector<ReferenceEntry> rejected;
  std::vector<ReferenceEntry> used;  // every entry read, up to -1 or the end of the input
};

ExpectedDialogue expected_dialogue(const std::string& typed) {
  ExpectedDialogue expected;
  std::string values;
  bool any_stored = false;
  expected.output = cifre::user_texts::first_prompt;
  for (const ReferenceEntry& entry : cifre::test_support::reference_entries(typed)) {
    expected.used.push_back(entry);
    if (entry.kind == Entry::Kind::end_of_input) break;
    if (entry.kind == Entry::Kind::value) {
      if (entry.value == cifre::end_marker) break;
      values += std::to_string(entry.value);
      any_stored = true;
    } else {
      expected.rejected.push_back(entry);
    }
    expected.output +=
        any_stored ? cifre::user_texts::next_prompt : cifre::user_texts::first_prompt;
  }
  expected.output += "3." + values + "\n";
  return expected;
}

bool is_digit(char byte) { return byte >= '0' && byte <= '9'; }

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

std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  require(text.empty(), "standard error does not end with a line end");
  return lines;
}

// The characters that a quoted word must show escaped, as Unicode 15.0 classes them: C0, DEL and
// C1; the format characters (Cf); the space separators (Zs) but U+0020; U+2028 and U+2029; the
// Hangul fillers.
bool shown_escaped(char32_t character) {
  constexpr std::array<std::pair<char32_t, char32_t>, 33> ranges = {{
      {0x00, 0x1f},       {0x7f, 0x9f},       {0xa0, 0xa0},       {0x1680, 0x1680},
      {0x2000, 0x200a},   {0x202f, 0x202f},   {0x205f, 0x205f},   {0x3000, 0x3000},
      {0x2028, 0x2029},   {0xad, 0xad},       {0x600, 0x605},     {0x61c, 0x61c},
      {0x6dd, 0x6dd},     {0x70f, 0x70f},     {0x890, 0x891},     {0x8e2, 0x8e2},
      {0x180e, 0x180e},   {0x200b, 0x200f},   {0x202a, 0x202e},   {0x2060, 0x2064},
      {0x2066, 0x206f},   {0xfeff, 0xfeff},   {0xfff9, 0xfffb},   {0x110bd, 0x110bd},
      {0x110cd, 0x110cd}, {0x13430, 0x1343f}, {0x1bca0, 0x1bca3}, {0x1d173, 0x1d17a},
      {0xe0001, 0xe0001}, {0xe0020, 0xe007f}, {0x115f, 0x1160},   {0x3164, 0x3164},
      {0xffa0, 0xffa0},
  }};
  return std::any_of(ranges.begin(), ranges.end(), [&](const auto& range) {
    return character >= range.first && character <= range.second;
  });
}

char32_t hex_value(std::string_view digits) {
  char32_t value = 0;
  for (const char digit : digits) {
    value *= 16;
    if (digit >= '0' && digit <= '9') {
      value += static_cast<char32_t>(digit - '0');
    } else {
      require(digit >= 'a' && digit <= 'f', "bad hex digit in an escape");
      value += static_cast<char32_t>(digit - 'a' + 10);
    }
  }
  return value;
}

// Undoes the quoting of a rejected word; `quoted` starts at the opening double quote and the
// result runs up to the closing one, which `quoted` is left just past. Each escape must have
// been needed: \x for an ASCII control or a byte that is not UTF-8, \u and \U for a character
// that is shown escaped.
std::string unquote(std::string_view& quoted) {
  require(!quoted.empty() && quoted.front() == '"', "no opening quote");
  quoted.remove_prefix(1);
  std::string word;
  while (!quoted.empty() && quoted.front() != '"') {
    if (quoted.front() != '\\') {
      word += quoted.front();
      quoted.remove_prefix(1);
      continue;
    }
    require(quoted.size() >= 2, "cut escape");
    const std::size_t digits = quoted[1] == 'x' ? 2 : quoted[1] == 'u' ? 4 : quoted[1] == 'U' ? 8 : 0;
    if (digits == 0) {
      require(quoted[1] == '"' || quoted[1] == '\\', "unknown escape");
      word += quoted[1];
      quoted.remove_prefix(2);
      continue;
    }
    require(quoted.size() >= 2 + digits, "cut escape");
    const char32_t value = hex_value(quoted.substr(2, digits));
    quoted.remove_prefix(2 + digits);
    if (digits == 2) {
      require(value < 0x20 || value >= 0x7f, "a printable character escaped as a byte");
      word += static_cast<char>(value);
    } else {
      require(value >= 0x80 && shown_escaped(value) && (digits == 8) == (value > 0xffff),
              "a character escaped that is shown as it is");
      std::array<char, 4> bytes{};
      word.append(bytes.data(), cifre::encode_utf8(value, bytes.data()));
    }
  }
  require(!quoted.empty(), "no closing quote");
  quoted.remove_prefix(1);
  return word;
}

void check_rejection(std::string_view message, const ReferenceEntry& rejected) {
  // Words are quoted as typed where they are UTF-8, the rest escaped.
  for (std::string_view rest = message; !rest.empty();) {
    const cifre::Utf8Sequence sequence = cifre::first_utf8_sequence(rest);
    require(sequence.kind == cifre::Utf8Sequence::Kind::character, "a message is not UTF-8");
    require(!shown_escaped(sequence.code_point), "a message carries a character shown escaped");
    rest.remove_prefix(sequence.length);
  }
  const bool invalid = rejected.kind == Entry::Kind::not_an_integer;
  const std::string_view prefix = invalid ? "Valore non valido: " : "Valore fuori intervallo: ";
  const std::string_view suffix =
      invalid ? " (serve un numero intero)" : " (ammessi da -2147483648 a 2147483647)";
  require(message.starts_with(prefix), "wrong message for the kind of rejection");
  message.remove_prefix(prefix.size());
  const std::string quoted_word = unquote(message);
  require(message == suffix, "wrong end of a rejection message");

  const std::string& word = rejected.word;
  const std::size_t limit = cifre::WordExcerpt::limit;
  const std::string shown = word.size() > limit ? word.substr(0, limit) + "..." : word;
  require(quoted_word == shown, "the quoted word is not the rejected one");
}

// How far above its smallest size a buffer is made, as a fuzz input picks it.
constexpr std::array<std::size_t, 15> small_size_steps = {0,  1,  2,  3,  4,  5,  7,  9,
                                                          12, 16, 21, 30, 45, 70, 200};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::size_t piece_size =
      size > 0 && data[0] % 16 != 0 ? data[0] % 16 : std::numeric_limits<std::size_t>::max();
  const std::size_t output_room =
      size > 1 && data[1] != 0 ? std::size_t{data[1]} * 8 : std::numeric_limits<std::size_t>::max();
  const std::size_t skipped = std::min<std::size_t>(size, 3);
  const std::string typed(reinterpret_cast<const char*>(data) + skipped, size - skipped);

  cifre::test_support::RecordingOutput output(output_room, ENOSPC);
  cifre::test_support::RecordingOutput diagnostics;
  cifre::test_support::ScriptedInput input(typed, piece_size);
  // Blocks this small put a block boundary every few values, and buffers this small the ends of
  // reads and writes everywhere.
  cifre::DialogueSizes sizes{.store_block = cifre::EnteredValues::smallest_block_size +
                                            (size > 0 ? data[0] / 16 : 0)};
  if (size > 2 && data[2] % 16 != 0) {
    sizes.input_buffer = cifre::EntryReader::smallest_buffer + small_size_steps[data[2] % 16 - 1];
  }
  if (size > 2 && data[2] / 16 != 0) {
    sizes.output_buffer =
        cifre::DialogueOutput::smallest_buffer + small_size_steps[data[2] / 16 - 1];
  }
  const int status = cifre::run_dialogue(input, output, diagnostics, {}, sizes);

  const ExpectedDialogue expected = expected_dialogue(typed);
  std::vector<std::string_view> messages = lines_of(diagnostics.text);
  const bool output_failed = expected.output.size() > output_room;
  if (output_failed) {
    require(status == cifre::exit_failure, "a failed write ended with status 0");
    require(output.text == expected.output.substr(0, output_room), "output differs before failing");
    require(!messages.empty() &&
                messages.back() == "cifre: errore di scrittura: spazio esaurito sul dispositivo",
            "the failed write was not reported last");
    messages.pop_back();
    require(messages.size() <= expected.rejected.size(), "more messages than rejected words");
    check_left_at_a_boundary(typed, input.offset(), expected.used);
  } else {
    require(output.text == expected.output, "output differs from the reference");
    check_given_back(typed, input.offset(), expected.used);
    require(messages.size() == expected.rejected.size(), "not one message per rejected word");
    require(status == (messages.empty() ? cifre::exit_success : cifre::exit_failure),
            "status does not match what was reported");
  }
  for (std::size_t index = 0; index < messages.size(); ++index) {
    check_rejection(messages[index], expected.rejected[index]);
  }
  return 0;
}
