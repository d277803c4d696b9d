// Tests of the whole dialogue, driven in-process through scripted streams: outputs, messages,
// statuses and what is left of the input.

#include "dialogue.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "dialogue_output.hpp"
#include "emulation.hpp"
#include "entered_values.hpp"
#include "entry_reader.hpp"
#include "expected_texts.hpp"
#include "failing_memory.hpp"
#include "scripted_streams.hpp"
#include "terminal_doubles.hpp"
#include "utf16_text.hpp"

namespace cifre {
namespace {

using namespace std::string_literals;
using test_support::EndlessInput;
using test_support::FailingMemory;
using test_support::PastedLines;
using test_support::RecordingConsole;
using test_support::RecordingOutput;
using test_support::ScriptedInput;
using test_support::utf16;

namespace expected = test_support::expected;

const std::string first(expected::first_prompt);

std::string next(int count = 1) {
  std::string prompts;
  for (int i = 0; i < count; ++i) prompts += expected::next_prompt;
  return prompts;
}

std::string invalid(const std::string& quoted) { return expected::not_an_integer(quoted) + "\n"; }

std::string out_of_range(const std::string& quoted) {
  return expected::out_of_range(quoted) + "\n";
}

std::string failure(std::string_view opening, std::string_view reason) {
  return std::string(opening).append(reason) + "\n";
}

// `count` of the widest values, both signs in turn, each after `separator`.
std::string widest_values(int count, const std::string& separator = " ") {
  std::string values;
  for (int value = 0; value < count; ++value) {
    values += separator + (value % 2 == 0 ? "-2147483648" : "2147483647");
  }
  return values;
}

// What a run of the dialogue is given.
struct Script {
  std::string input;
  std::size_t piece_size = test_support::all_at_once;
  bool a_line_at_a_time = false;  // as a terminal hands typing over, in place of pieces
  bool pasted = false;            // the lines were pasted at the first prompt
  bool endless = false;           // input that never ends, like `yes 1`, in place of `input`
  int read_error = 0;             // the input fails with this once its text is used up
  // Standard output takes this much, then fails with `output_error`, as a full disk does.
  std::size_t output_room = std::numeric_limits<std::size_t>::max();
  int output_error = ENOSPC;
  // Likewise standard error, unless both are one screen, which records them in turn.
  std::size_t messages_room = std::numeric_limits<std::size_t>::max();
  int messages_error = EPIPE;
  bool one_screen = false;
  bool presumed_one = false;  // one screen that the system could not tell was one
  bool own_console = false;   // the terminal is a console of the program's own
  Surroundings surroundings = {};
  DialogueSizes sizes = {};
  Memory* memory = nullptr;  // where the values and the buffers take memory, if not malloc
};

// All that a run of the dialogue left behind.
struct Outcome {
  int status = 0;
  std::string output;  // on one screen, the messages too
  std::string diagnostics;
  int output_writes = 0;
  int diagnostic_writes = 0;
  std::size_t offset = 0;  // where the input was left
  int reads = 0;
  int give_backs = 0;
  std::vector<std::string> output_at_reads;  // what the user saw at each read
  std::vector<RecordingConsole::Step> console_steps;
};

Outcome run_script(const Script& script) {
  RecordingOutput output(script.output_room, script.output_error);
  RecordingOutput separate_diagnostics(script.messages_room, script.messages_error);
  RecordingOutput& diagnostics = script.one_screen ? output : separate_diagnostics;
  ScriptedInput scripted =
      script.a_line_at_a_time
          ? ScriptedInput::a_line_at_a_time(script.input, script.read_error, &output)
          : ScriptedInput(script.input, script.piece_size, script.read_error, &output);
  EndlessInput endless;
  InputSource& input = script.endless ? static_cast<InputSource&>(endless) : scripted;
  RecordingConsole console(output);
  Surroundings surroundings = script.surroundings;
  // One screen is one destination.
  if (script.one_screen) {
    surroundings.destinations =
        script.presumed_one ? Destinations::presumed_one : Destinations::one;
  }
  if (script.own_console) surroundings.terminal.own_console = &console;
  PastedLines pasted(scripted);
  if (script.pasted) surroundings.terminal.typed_ahead = &pasted;

  Outcome outcome;
  FailingMemory plain_memory;
  outcome.status = run_dialogue(input, output, diagnostics, test_support::dialogue_storage(),
                                script.memory != nullptr ? *script.memory : plain_memory,
                                surroundings, script.sizes);
  outcome.output = output.text;
  outcome.diagnostics = separate_diagnostics.text;
  outcome.output_writes = output.writes;
  outcome.diagnostic_writes = separate_diagnostics.writes;
  outcome.offset = scripted.offset();
  outcome.reads = script.endless ? endless.reads : scripted.reads;
  outcome.give_backs = scripted.give_backs;
  outcome.output_at_reads = scripted.output_at_reads;
  outcome.console_steps = console.steps;
  return outcome;
}

const Surroundings windows{.line_end = "\r\n", .ctrl_z_ends_input = true, .terminal = {}};

struct DialogueCase {
  const char* name;
  std::string input;
  std::string output;       // all of standard output
  std::string diagnostics;  // all of standard error
  int status;
  int read_error = 0;                      // the input fails with this once its text is used up
  std::optional<std::size_t> offset = {};  // where the input is left, where the case says
  Surroundings surroundings = {};

  friend void PrintTo(const DialogueCase& printed, std::ostream* stream) {
    *stream << printed.name;
  }
};

class DialogueTest : public ::testing::TestWithParam<DialogueCase> {};

// The buffers of every kind at their smallest, so that the cases reach their edges. Store blocks
// that hold one value at most: every value starts a block.
const DialogueSizes smallest_sizes[] = {
    {.store_block = EnteredValues::smallest_block_size},
    {.output_buffer = DialogueOutput::smallest_buffer,
     .store_block = EnteredValues::smallest_block_size},
    {.input_buffer = EntryReader::smallest_buffer,
     .output_buffer = DialogueOutput::smallest_buffer,
     .store_block = EnteredValues::smallest_block_size},
};

// Each case is run with the input arriving in pieces of every size, into buffers of every size.
TEST_P(DialogueTest, WritesExactlyThisAndEndsWithThisStatus) {
  const DialogueCase& expected = GetParam();
  for (const std::size_t piece_size : test_support::piece_sizes) {
    for (const DialogueSizes& sizes : smallest_sizes) {
      SCOPED_TRACE("pieces of " + std::to_string(piece_size) + ", buffers of " +
                   std::to_string(sizes.input_buffer) + " and " +
                   std::to_string(sizes.output_buffer));
      const Outcome outcome = run_script({.input = expected.input,
                                          .piece_size = piece_size,
                                          .read_error = expected.read_error,
                                          .surroundings = expected.surroundings,
                                          .sizes = sizes});
      EXPECT_EQ(outcome.status, expected.status);
      EXPECT_EQ(outcome.output, expected.output);
      EXPECT_EQ(outcome.diagnostics, expected.diagnostics);
      if (expected.offset) {
        EXPECT_EQ(outcome.offset, *expected.offset);
      }

      // Whenever the dialogue waited for input, the user was looking at a prompt.
      ASSERT_FALSE(outcome.output_at_reads.empty());
      for (const std::string& shown : outcome.output_at_reads) {
        EXPECT_TRUE(expected.output.starts_with(shown)) << shown;
        EXPECT_TRUE(shown.ends_with(expected::first_prompt) ||
                    shown.ends_with(expected::next_prompt))
            << shown;
      }
    }
  }
}

const DialogueCase dialogue_cases[] = {
    {"MinusOneFirst", "-1\n", first + "3.\n", "", 0},
    {"SeveralOnOneLine", "1 2 5 -1\n", first + next(3) + "3.125\n", "", 0},
    {"OnePerLine", "2\n6\n-1\n", first + next(2) + "3.26\n", "", 0},
    {"WholeValuesArePrintedWhole", "26\n-1\n", first + next() + "3.26\n", "", 0},
    {"NegativeValue", "-7\n-1\n", first + next() + "3.-7\n", "", 0},
    {"SignAndLeadingZero", "+04\n-1\n", first + next() + "3.4\n", "", 0},
    {"MinusZeroOneEnds", "5 -01 7\n", first + next() + "3.5\n", "", 0},
    {"Bounds", "-2147483648 2147483647 -1", first + next(2) + "3.-21474836482147483647\n", "", 0},
    {"EveryShapeOfNineAndTenDigits", "100000000 -1000000001 999999999 2000000070 +0012345678\n-1",
     first + next(5) + "3.100000000-1000000001999999999200000007012345678\n", "", 0},
    // Ten bytes or more of output for each, so that they meet the output buffer's end.
    {"ManyWidestValues", widest_values(12) + " -1",
     first + next(12) + "3." + widest_values(12, "") + "\n", "", 0},
    {"EveryShapeOfOneByte", "-64 63 -10 10 0 -0 +7 -1", first + next(7) + "3.-6463-1010007\n", "",
     0},
    {"CrLfLineEnds", "1\r\n2\r\n-1\r\n", first + next(2) + "3.12\n", "", 0},
    // Without Windows' surroundings, Ctrl-Z is a byte like any other: a word of its own, and the
    // end of a number.
    {"CtrlZIsAnOrdinaryByte", "4 \x1a 5\x1a -1", first + next(4) + "3.45\n",
     invalid(R"("\x1a")") + invalid(R"("\x1a")"), 1},
    {"NothingAfterMinusOneIsRead", "3 -1 abc", first + next() + "3.3\n", "", 0},
    {"EndBeforeMinusOne", "1 2", first + next(2) + "3.12\n", "", 0},
    {"EmptyInput", "", first + "3.\n", "", 0},
    {"WordFirst", "abc 5 -1", first + first + next() + "3.5\n", invalid("\"abc\""), 1},
    {"WordLater", "5 x\n-1", first + next(2) + "3.5\n", invalid("\"x\""), 1},
    {"DecimalPointStopsTheNumber", "3.5 -1", first + next(2) + "3.3\n", invalid("\".5\""), 1},
    {"SignsWithoutDigits", "--1 - +\n-1", first + first + first + first + "3.\n",
     invalid("\"--1\"") + invalid("\"-\"") + invalid("\"+\""), 1},
    {"AboveTheRange", "2147483648 -1", first + first + "3.\n", out_of_range("\"2147483648\""), 1},
    {"BelowTheRange", "4 -99999999999 -1", first + next(2) + "3.4\n",
     out_of_range("\"-99999999999\""), 1},
    {"RangeRefusalQuotesTheWholeWord", "21474836470abc -1", first + first + "3.\n",
     out_of_range("\"21474836470abc\""), 1},
    {"LongWordIsShortened", std::string(5000, '8') + " -1", first + first + "3.\n",
     out_of_range("\"" + std::string(40, '8') + "\"..."), 1},
    // A cut never splits a character: it goes back to the start of the one that would not fit.
    {"LongWordIsCutBetweenCharacters", std::string(39, 'a') + "\xc3\xa8 -1", first + first + "3.\n",
     invalid("\"" + std::string(39, 'a') + "\"..."), 1},
    {"LongUtf16WordIsCutBetweenCharacters", utf16(std::u16string(38, u'a') + u"\u20ac -1"),
     first + first + "3.\n", invalid("\"" + std::string(38, 'a') + "\"..."), 1},
    {"DotsTypedAreNotACut", "abc... -1", first + first + "3.\n", invalid("\"abc...\""), 1},
    {"ControlAndInvalidBytesAreEscaped", "\x1b[2J\a \0x \xc3\xa8\xff a\"b\\c -1"s,
     first + first + first + first + first + "3.\n",
     invalid(R"("\x1b[2J\x07")") + invalid(R"("\x00x")") + invalid("\"\xc3\xa8\\xff\"") +
         invalid(R"("a\"b\\c")"),
     1},
    {"ReadFailureKeepsTheValues", "1 2 ", first + next(2) + "3.12\n",
     failure(expected::read_failure_opening, expected::input_output_error), 1, EIO},
    // A failed read, unlike the end of the input, does not end the word it cuts short.
    {"ReadFailureInsideANumber", "1 23", first + next() + "3.1\n",
     failure(expected::read_failure_opening, expected::input_output_error), 1, EIO, 2},
    {"ReadFailureInsideMinusOne", "5 -1", first + next() + "3.5\n",
     failure(expected::read_failure_opening, expected::input_output_error), 1, EIO, 2},
    {"ReadFailureInsideAUtf16Word", utf16(u"5 a\u00e8\U0001f600"), first + next() + "3.5\n",
     failure(expected::read_failure_opening, expected::input_output_error), 1, EIO, 6},
    {"ReadFailureFirst", "", first + "3.\n",
     failure(expected::read_failure_opening, expected::directory), 1, EISDIR},
    // A failure the program has no words of its own for, where the system gives none either: the
    // program's words for an unknown failure, and the code to look up.
    {"UnlistedReadFailure", "4 ", first + next() + "3.4\n",
     failure(expected::read_failure_opening,
             std::string(expected::unknown_failure) + std::string(expected::code_opening) +
                 std::to_string(ETIMEDOUT) + std::string(expected::code_closing)),
     1, ETIMEDOUT},
    // Text as Windows tools write it: with a byte-order mark, or in UTF-16. The input is left
    // where it would be without the mark, counted in the input's own bytes.
    {"NoMark", "1 4 -1\n", first + next(2) + "3.14\n", "", 0, 0, 6},
    {"AUtf8Mark",
     "\xef\xbb\xbf"
     "1 4 -1\n",
     first + next(2) + "3.14\n", "", 0, 0, 9},
    {"Utf16LittleEndian", utf16(u"1 4 -1\r\n"), first + next(2) + "3.14\n", "", 0, 0, 14},
    {"Utf16BigEndian", utf16(u"1 4 -1\r\n", true), first + next(2) + "3.14\n", "", 0, 0, 14},
    {"Utf16WordQuotedInUtf8", utf16(u"\u00e8\U0001f600 5 -1"), first + first + next() + "3.5\n",
     invalid("\"\xc3\xa8\xf0\x9f\x98\x80\""), 1, 0, 18},
    {"Utf16WithoutAMarkIsBytes",
     std::string("1\0 \0-\0"
                 "1\0",
                 8),
     first + next(3) + "3.1\n", invalid(R"("\x00")") + invalid(R"("\x00-\x001\x00")"), 1, 0, 8},
    {"AMarkCutShortByTheEnd", "\xef\xbb", first + first + "3.\n", invalid(R"("\xef\xbb")"), 1, 0,
     2},
    {"AMarkCutShortByABlank", "\xff 5 -1", first + first + next() + "3.5\n", invalid(R"("\xff")"),
     1, 0, 6},
    {"Utf16WithAnOddLastByte", utf16(u"1 4") + "\n", first + next(3) + "3.14\n",
     invalid(R"("\x0a")"), 1, 0, 9},
    {"Utf16WithAnUnpairedSurrogate", utf16(u"1 5\xd800 4 -1"), first + next(4) + "3.154\n",
     invalid(R"("\ud800")"), 1, 0, 20},
    {"Utf16HalfBeforeTheFirstUnitPastTheHalves", utf16(u"\xd800\ue000 -1"), first + first + "3.\n",
     invalid(R"("\ud800\ue000")"), 1, 0, 12},
    {"AMarkAfterTheFirstEntry",
     "1 \xef\xbb\xbf"
     "4 -1",
     first + next(2) + "3.1\n", invalid(R"("\ufeff4")"), 1, 0, 9},
    {"ASecondMarkInUtf16", utf16(u"\ufeff 7 -1"), first + first + next() + "3.7\n",
     invalid(R"("\ufeff")"), 1, 0, 14},
    {"CtrlZInUtf16", utf16(u"5 \x1a 7 -1"), first + next() + "3.5\r\n", "", 0, 0, 6, windows},
    // The Windows console: UTF-16 without a mark, where a first U+FEFF is the mark.
    {"Utf16FromTheConsole",
     utf16(u"5 \xd800 -1\r\n").substr(2),
     first + next(2) + "3.5\n",
     invalid(R"("\ud800")"),
     1,
     0,
     12,
     {.input_in_utf16 = true, .terminal = {}}},
    {"Utf16FromTheConsoleWithItsMark",
     utf16(u"\ufeff"
           u"5 -1")
         .substr(2),
     first + next() + "3.5\n",
     "",
     0,
     0,
     10,
     {.input_in_utf16 = true, .terminal = {}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, DialogueTest, ::testing::ValuesIn(dialogue_cases),
                         [](const auto& test_case) { return test_case.param.name; });

// Whatever reads a shared file after the program (a shell running a script, say) goes on just
// past the last byte used, however much was read ahead.
TEST(Dialogue, GivesBackWhatItReadAheadButDidNotUse) {
  struct Case {
    const char* name;
    std::string input;
    std::size_t used;
    int read_error = 0;
  };
  const Case cases[] = {
      {"the line end after -1 stays unread", "7 -1\necho next\n", 4},
      {"-1 first", "-1 2 3", 2},
      {"a refused word before -1", "7 abc -1\nrest", 8},
      {"a word refused after the range", "99999999999x -01 rest", 16},
      {"the input ends", "1 2", 3},
      {"the input fails", "1 2 ", 4, EIO},
  };
  for (const Case& tried : cases) {
    for (const std::size_t piece_size : test_support::piece_sizes) {
      SCOPED_TRACE(std::string(tried.name) + ", pieces of " + std::to_string(piece_size));
      const Outcome outcome = run_script(
          {.input = tried.input, .piece_size = piece_size, .read_error = tried.read_error});
      EXPECT_EQ(outcome.offset, tried.used);
      EXPECT_EQ(outcome.give_backs, 1);
    }
  }
}

// Once standard output has failed, no further entry is taken, and a word that the failure cut
// short stays for whatever reads a shared file next.
TEST(Dialogue, LeavesTheInputAtAWordBoundaryWhenWritingFails) {
  struct Case {
    const char* name;
    std::string input;
    std::size_t piece_size;
    std::size_t output_room;
    std::size_t used;
    int reads;
  };
  const Case cases[] = {
      // The input is all at hand; the number cannot be written.
      {"after -1", "1 2 5 -1\n9 9\n", test_support::all_at_once, first.size() + next(3).size(), 8,
       1},
      // Room for the first prompt alone: showing the next ones, before the second read, fails.
      {"a number cut short", "1 2 345 -1\n", 6, first.size(), 4, 1},
      {"a refused word cut short", "1 2 abcdef -1\n", 6, first.size(), 4, 1},
      {"between two words", "1 2 3 -1\n", 4, first.size(), 4, 1},
      // In UTF-16 a word's characters take other counts of bytes than in the text it is read
      // as: the word starts in the last read, where the count is exact (see TextInput).
      {"a refused word of accents cut short, in UTF-16", utf16(u"1 2 \u00e8\u00e8\u00e8 -1\n"), 14,
       first.size(), 10, 1},
  };
  for (const Case& tried : cases) {
    SCOPED_TRACE(tried.name);
    const Outcome outcome = run_script(
        {.input = tried.input, .piece_size = tried.piece_size, .output_room = tried.output_room});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.reads, tried.reads);
    EXPECT_EQ(outcome.offset, tried.used);
    EXPECT_EQ(outcome.diagnostics, failure(expected::write_failure_opening, expected::no_space));
  }
}

// Ctrl-Z (0x1A) at any position ends the input just as if the input ended there, and a shared
// file is left at the Ctrl-Z.
TEST(Dialogue, WithCtrlZForTheEndOfInputAnyCtrlZEndsTheInput) {
  const std::string typed = "1 23\r\nx -1 4";
  for (std::size_t position = 0; position <= typed.size(); ++position) {
    for (const std::size_t piece_size : test_support::piece_sizes) {
      SCOPED_TRACE("Ctrl-Z at " + std::to_string(position) + ", pieces of " +
                   std::to_string(piece_size));
      const Outcome ended = run_script(
          {.input = typed.substr(0, position), .piece_size = piece_size, .surroundings = windows});
      std::string with_ctrl_z = typed;
      with_ctrl_z.insert(position, "\x1a 7 -1\n");
      const Outcome outcome =
          run_script({.input = with_ctrl_z, .piece_size = piece_size, .surroundings = windows});
      EXPECT_EQ(outcome.status, ended.status);
      EXPECT_EQ(outcome.output, ended.output);
      EXPECT_EQ(outcome.diagnostics, ended.diagnostics);
      EXPECT_EQ(outcome.offset, ended.offset);
    }
  }
}

TEST(Dialogue, WritesTheLineEndsItIsGiven) {
  const Outcome outcome = run_script({.input = "1 x 2\r\n", .surroundings = windows});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.output, first + next(3) + "3.12\r\n");
  EXPECT_EQ(outcome.diagnostics, expected::not_an_integer("\"x\"") + "\r\n");
}

// A terminal echoes what is typed on the line that the program writes on, but not Ctrl-D at a
// Linux terminal: had the number followed the last prompt at once, it would be glued to it.
TEST(Dialogue, AtATerminalTheNumberStartsALineOfItsOwnWhenTheLineIsOpen) {
  struct Case {
    const char* name;
    std::string typed;  // a line at a time, as a terminal hands it over
    std::string output;
    bool windows = false;
    bool pasted = false;
  };
  const Case cases[] = {
      {"Ctrl-D at the first prompt", "", first + "\n3.\n"},
      {"Ctrl-D at the next prompt", "5\n", first + next() + "\n3.5\n"},
      {"a half-typed entry, then Ctrl-D twice", "5\n7", first + next(2) + "\n3.57\n"},
      {"-1 without Enter, then Ctrl-D twice", "5\n-1", first + next() + "\n3.5\n"},
      // The buffer still holds the longer line before, whose line end is not what was typed.
      {"after a longer line, -1 without Enter, then Ctrl-D twice", "55\n-1",
       first + next() + "\n3.55\n"},
      {"Ctrl-D after a refused word", "abc\n", first + first + "\n3.\n"},
      {"Ctrl-D on a fresh line after a blank one", "5\n  \n", first + next() + "3.5\n"},
      {"-1 typed", "5\n-1\n", first + next() + "3.5\n"},
      {"-1 typed on the line of an entry", "5 -1\n", first + next() + "\n3.5\n"},
      // The console echoes Ctrl-Z as ^Z, and Enter, which ends the line.
      {"Ctrl-Z and Enter at the console", "5\r\n\x1a\r\n", first + next() + "3.5\r\n", true},
      {"Ctrl-Z typed mid-line at the console", "5\r\n7\x1a\r\n", first + next(2) + "\r\n3.57\r\n",
       true},
      {"-1 typed at the console", "5\r\n-1\r\n", first + next() + "3.5\r\n", true},
      // Pasted lines are echoed at once, before the prompts that they earn.
      {"-1 pasted after an entry", "5\n-1\n", first + next() + "\n3.5\n", false, true},
      {"-1 pasted after an entry and empty lines", "5\n\n\n-1\n", first + next() + "\n3.5\n", false,
       true},
  };
  for (const Case& typed : cases) {
    SCOPED_TRACE(typed.name);
    Surroundings surroundings = typed.windows ? windows : Surroundings{};
    surroundings.terminal.echoes_input = true;
    surroundings.terminal.shows_output = true;
    EXPECT_EQ(run_script({.input = typed.typed,
                          .a_line_at_a_time = true,
                          .pasted = typed.pasted,
                          .surroundings = surroundings})
                  .output,
              typed.output);
  }
  // Redirected, the bytes stay as they were.
  EXPECT_EQ(run_script({.input = "5\n", .a_line_at_a_time = true}).output,
            first + next() + "3.5\n");
}

// Standard error is the same terminal: a message starts a line of its own when a prompt or typing
// left the screen line open, with the line end on standard error.
TEST(Dialogue, AtATerminalAMessageStartsALineOfItsOwn) {
  struct Case {
    const char* name;
    std::string typed;  // a line at a time
    std::string screen;
    bool pasted = false;
  };
  const std::string refused = invalid("\"abc\"");
  const Case cases[] = {
      {"after prompts", "1 4 abc\n-1\n", first + next(2) + "\n" + refused + next() + "3.14\n"},
      {"after Enter", "abc\n-1\n", first + refused + first + "3.\n"},
      {"then the number, after a failed read", "1 2",
       first + next() + "\n" +
           failure(expected::read_failure_opening, expected::input_output_error) + "3.1\n"},
      // The echo of pasted lines stands before the prompts they earn.
      {"pasted", "7\nabc\n-1\n", first + next() + "\n" + refused + next() + "\n3.7\n", true},
      {"pasted, then the input fails", "7\nabc\n",
       first + next() + "\n" + refused + next() + "\n" +
           failure(expected::read_failure_opening, expected::input_output_error) + "3.7\n",
       true},
  };
  for (const Case& typed : cases) {
    SCOPED_TRACE(typed.name);
    const Outcome outcome = run_script(
        {.input = typed.typed,
         .a_line_at_a_time = true,
         .pasted = typed.pasted,
         .read_error = EIO,
         .one_screen = true,
         .surroundings = {
             .terminal = {.echoes_input = true, .shows_output = true, .shows_messages = true}}});
    EXPECT_EQ(outcome.output, typed.screen);
  }
}

// Standard output and error are one terminal, standard input is redirected (`cifre < file`):
// nothing is echoed, so the prompts and the number share one line, and a message after a prompt
// starts a line of its own.
TEST(Dialogue, AtATerminalWithTheInputRedirectedAMessageStartsALineOfItsOwn) {
  const std::string refused = invalid("\"abc\"");
  struct Case {
    const char* name;
    std::string input;
    std::string screen;
  };
  const Case cases[] = {
      {"after prompts", "1 abc 4 -1\n", first + next() + "\n" + refused + next(2) + "3.14\n"},
      {"at the first prompt", "abc\n-1\n", first + "\n" + refused + first + "3.\n"},
      {"without a refused word", "5 -1\n", first + next() + "3.5\n"},
  };
  for (const Case& tried : cases) {
    for (const std::size_t piece_size : test_support::piece_sizes) {
      SCOPED_TRACE(std::string(tried.name) + ", pieces of " + std::to_string(piece_size));
      const Outcome outcome = run_script(
          {.input = tried.input,
           .piece_size = piece_size,
           .one_screen = true,
           .surroundings = {.terminal = {.shows_output = true, .shows_messages = true}}});
      EXPECT_EQ(outcome.output, tried.screen);
    }
  }
}

// Standard input and error are one terminal, standard output goes elsewhere (`cifre > file`):
// the prompts are not on the screen, but the echo of typing that did not end with Enter leaves
// the line open all the same, and a message then starts a line of its own.
TEST(Dialogue, AtATerminalWithOutputElsewhereAMessageStartsALineOfItsOwn) {
  struct Case {
    const char* name;
    std::string typed;  // a line at a time
    std::string messages;
  };
  const std::string refused = invalid("\"abc\"");
  const Case cases[] = {
      {"after typing without Enter, then the end", "1 abc", "\n" + refused},
      {"after Enter", "1 abc\n-1\n", refused},
  };
  for (const Case& typed : cases) {
    SCOPED_TRACE(typed.name);
    const Outcome outcome =
        run_script({.input = typed.typed,
                    .a_line_at_a_time = true,
                    .surroundings = {.terminal = {.echoes_input = true, .shows_messages = true}}});
    EXPECT_EQ(outcome.diagnostics, typed.messages);
    EXPECT_EQ(outcome.output, first + next(2) + "3.1\n");
  }
}

// A double-clicked program has a console of its own, which closes as the program ends.
TEST(Dialogue, HoldsAConsoleOfItsOwnOpenUntilEnter) {
  struct Case {
    const char* name;
    std::string typed;
    std::string output;  // up to the number
    int status;
  };
  const Case cases[] = {
      {"-1 typed", "5\n-1\n\nnot read\n", first + next() + "3.5\n", 0},
      {"the input ends instead", "5\n", first + next() + "3.5\n", 0},
      {"the status stays", "x 5 -1\n\n", first + first + next() + "3.5\n", 1},
  };
  for (const Case& typed : cases) {
    SCOPED_TRACE(typed.name);
    const Outcome outcome =
        run_script({.input = typed.typed, .a_line_at_a_time = true, .own_console = true});
    EXPECT_EQ(outcome.status, typed.status);
    const std::vector<RecordingConsole::Step> steps = {
        {false, 0, typed.output},
        {true, typed.status, typed.output + std::string(expected::close_prompt)},
    };
    EXPECT_EQ(outcome.console_steps, steps);
  }
}

TEST(Dialogue, DoesNotHoldAConsoleOpenWhenTheNumberCouldNotBeWritten) {
  const Outcome outcome =
      run_script({.input = "5 -1\n\n", .output_room = first.size(), .own_console = true});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_TRUE(outcome.console_steps.empty());
}

// Buffers that memory cannot give, not even a page of: the dialogue runs in small ones of its
// own instead, and its values in the block it starts with.
TEST(Dialogue, RunsAllTheSameWhenItsBuffersCannotBeHad) {
  std::string entries;
  std::string digits;
  for (int i = 0; i < 10000; ++i) {  // many times the small buffers' size
    entries += std::to_string(i % 10) + "\n";
    digits += std::to_string(i % 10);
  }
  FailingMemory no_memory;
  no_memory.largest = 0;
  const Outcome outcome = run_script({.input = entries + "-1\n", .memory = &no_memory});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.output, first + next(10000) + "3." + digits + "\n");
  EXPECT_EQ(outcome.diagnostics, "");
  EXPECT_GT(no_memory.calls, 2U);
}

// How many times `text` holds `part`.
std::size_t occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

// Memory refused at every point that a dialogue asks for it, for good or just once, and memory
// that grants less than a buffer or a block asks: whatever fails, the dialogue runs on in
// smaller buffers, or ends the entry at the value that finds no room and says how many it kept.
// Then it has shown, and left in the input, what a dialogue with all the memory it wants would
// for the input up to that value; nothing is lost, shown twice or kept taken.
TEST(Dialogue, KeepsAndShowsEveryValueItFoundRoomForWhereverMemoryFails) {
  std::string digits;
  for (int i = 0; i < 3000; ++i) digits += std::to_string(i % 10) + "\n";
  std::string words;
  for (int i = 0; i < 60; ++i) words += "1 abc 22\n-3 99999999999 +4 1000000000\n";
  std::u16string accented;
  for (int i = 0; i < 300; ++i) accented += u"7 \u00e8 ";
  const Script scripts[] = {
      {.input = digits + "-1\n"},
      {.input = widest_values(400) + " -1\n", .piece_size = 7},
      {.input = words + "-1\n", .a_line_at_a_time = true},
      {.input = utf16(accented + u"-1\r\n")},
  };
  // Store blocks of a few values, and blocks larger than memory that grants a page or so.
  const DialogueSizes small_blocks{.store_block = 64};
  const DialogueSizes large_blocks{.store_block = std::size_t{1} << 14};
  constexpr std::size_t about_a_page = 5000;
  const std::string memory_out_opening(expected::memory_out_opening);
  for (const Script& plain : scripts) {
    for (const auto& [sizes, largest] :
         {std::pair{small_blocks, FailingMemory::never}, std::pair{large_blocks, about_a_page}}) {
      Script script = plain;
      script.sizes = sizes;
      const Outcome whole = run_script(script);
      FailingMemory counted;
      script.memory = &counted;
      (void)run_script(script);
      for (std::size_t refused = 1; refused <= counted.calls + 1; ++refused) {
        for (const bool for_good : {true, false}) {
          SCOPED_TRACE(plain.input.substr(0, 20) + "... with " + std::to_string(largest) +
                       " at most, request " + std::to_string(refused) +
                       (for_good ? " refused for good" : " refused once"));
          FailingMemory memory;
          memory.largest = largest;
          memory.refused_call = refused;
          memory.refused_for_good = for_good;
          script.memory = &memory;
          const Outcome outcome = run_script(script);
          EXPECT_EQ(memory.blocks_held, 0);
          const std::size_t message = outcome.diagnostics.rfind(memory_out_opening);
          if (message == std::string::npos) {
            EXPECT_EQ(outcome.output, whole.output);
            EXPECT_EQ(outcome.diagnostics, whole.diagnostics);
            EXPECT_EQ(outcome.status, whole.status);
            EXPECT_EQ(outcome.offset, whole.offset);
            continue;
          }
          Script up_to_the_value = plain;
          up_to_the_value.input = plain.input.substr(0, outcome.offset);
          up_to_the_value.sizes = sizes;
          const Outcome expected = run_script(up_to_the_value);
          // Every value kept and every refused word earn a prompt, the first prompt until a value
          // is kept and the other from then on.
          const std::size_t kept = occurrences(outcome.output, expected::next_prompt) +
                                   occurrences(outcome.output, expected::first_prompt) - 1 -
                                   occurrences(expected.diagnostics, "\n");
          EXPECT_EQ(outcome.status, 1);
          EXPECT_EQ(outcome.output, expected.output);
          EXPECT_EQ(outcome.diagnostics,
                    expected.diagnostics +
                        failure(expected::memory_out_opening,
                                std::to_string(kept) + std::string(expected::memory_out_closing)));
          // The input is left at the value that found no room, its first byte a sign or a digit
          // (in UTF-16, the first byte of its unit).
          ASSERT_LT(outcome.offset, plain.input.size());
          EXPECT_NE(std::string_view("+-0123456789").find(plain.input[outcome.offset]),
                    std::string_view::npos);
        }
      }
    }
  }
}

// Sizes that no dialogue could run in are the caller's mistake, stopped where they enter, one
// below each smallest size: an output buffer must hold a prompt to repeat it, or the repeating
// would never end.
TEST(DialogueDeathTest, StopsAtSizesThatNoDialogueCouldRunIn) {
  if (test_support::under_qemu) GTEST_SKIP() << test_support::no_death_tests_under_qemu;
#ifdef NDEBUG
  GTEST_SKIP() << "the asserts are left out of this build (NDEBUG)";
#endif
  struct Case {
    std::size_t DialogueSizes::*size;
    std::size_t too_small;
    const char* message;
  };
  const Case cases[] = {
      {&DialogueSizes::input_buffer, EntryReader::smallest_buffer - 1, "the input buffer"},
      {&DialogueSizes::output_buffer, DialogueOutput::smallest_buffer - 1, "the output buffer"},
      {&DialogueSizes::store_block, EnteredValues::smallest_block_size - 1, "a store block"},
  };
  for (const Case& tried : cases) {
    SCOPED_TRACE(tried.message);
    DialogueSizes sizes;
    sizes.*tried.size = tried.too_small;
    RecordingOutput output;
    RecordingOutput diagnostics;
    ScriptedInput input("1 -1", 1);
    FailingMemory memory;
    EXPECT_DEATH(run_dialogue(input, output, diagnostics, test_support::dialogue_storage(), memory,
                              {}, sizes),
                 tried.message);
  }
}

TEST(Dialogue, ShowsBothPromptsWhileTheSecondEntryIsStillBeingTyped) {
  const Outcome outcome = run_script({.input = "1 2", .piece_size = 3});
  ASSERT_GE(outcome.output_at_reads.size(), 2U);
  EXPECT_EQ(outcome.output_at_reads[1], first + next());
}

TEST(Dialogue, DoesNotFlushBeforeEachEntryOfInputAlreadyAtHand) {
  std::string entries;
  for (int i = 0; i < 1000; ++i) entries += "7\n";
  const Outcome outcome = run_script({.input = entries + "-1\n"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.output, first + next(1000) + "3." + std::string(1000, '7') + "\n");
  // Before the first read, before the read that would have waited, and the final line.
  EXPECT_LE(outcome.output_writes, 3);
}

TEST(Dialogue, StopsReadingEndlessInputOnceWritingFails) {
  struct Case {
    std::size_t room;  // what standard output takes before it fails
    int error;
    std::string_view reason;
    int most_reads;
  };
  // Nothing fits: not even the first prompt, so nothing is read. A hundred kilobytes fit: the
  // prompts for the first read's entries overflow them when they are shown before the second.
  for (const Case& fault :
       {Case{0, ENOSPC, expected::no_space, 0}, Case{100'000, EPIPE, expected::reader_left, 1}}) {
    SCOPED_TRACE(fault.room);
    const Outcome outcome = run_script(
        {.input = "", .endless = true, .output_room = fault.room, .output_error = fault.error});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.diagnostics, failure(expected::write_failure_opening, fault.reason));
    EXPECT_LE(outcome.reads, fault.most_reads);
  }
}

// Where standard error goes elsewhere, messages are collected: input at hand costs one write for
// all of them, typed input one before each wait, so that they are on screen while it waits.
TEST(Dialogue, CollectsMessagesWhereTheyGoElsewhere) {
  const std::string typed = "abc\nx 5\n-1\n";
  const std::string shown = first + first + first + next() + "3.5\n";
  const std::string messages = invalid("\"abc\"") + invalid("\"x\"");
  struct Case {
    const char* name;
    bool a_line_at_a_time;
    int writes;
  };
  // Two destinations are what the surroundings say unless told otherwise.
  for (const Case& tried : {Case{"at hand", false, 1}, Case{"typed", true, 2}}) {
    SCOPED_TRACE(tried.name);
    const Outcome outcome =
        run_script({.input = typed, .a_line_at_a_time = tried.a_line_at_a_time});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.output, shown);
    EXPECT_EQ(outcome.diagnostics, messages);
    EXPECT_EQ(outcome.diagnostic_writes, tried.writes);
  }
}

// Where standard output and error are one destination (`2>&1`), each message follows the prompt
// that asked for the refused word in standard output's own buffer: input at hand costs no write
// for them, where a write each would cost a pipe dearly.
TEST(Dialogue, SendsMessagesWithTheOutputWhereBothAreOneDestination) {
  const Outcome outcome = run_script({.input = "abc\nx 5\n-1\n", .one_screen = true});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.output,
            first + invalid("\"abc\"") + first + invalid("\"x\"") + first + next() + "3.5\n");
  // Before the first read, and the last line: the messages and the prompts between them wait in
  // standard output's buffer, with no write of their own.
  EXPECT_EQ(outcome.output_writes, 2);
  // Where the system cannot tell that both are one, each is written through its own handle,
  // standard output before each message, in the same order.
  const Outcome presumed =
      run_script({.input = "abc\nx 5\n-1\n", .one_screen = true, .presumed_one = true});
  EXPECT_EQ(presumed.output, outcome.output);
  EXPECT_EQ(presumed.status, 1);
}

TEST(Dialogue, GoesOnWhenItsMessagesCannotBeWritten) {
  // Standard error is a pipe whose reader has gone: the messages are lost, the entries are not,
  // and once a message has failed no other is tried.
  const Outcome outcome = run_script({.input = "5 abc 6 99999999999 -1\n", .messages_room = 0});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.output, first + next(4) + "3.56\n");
  EXPECT_EQ(outcome.diagnostic_writes, 1);
}

TEST(Dialogue, ReportsAFailureToWriteTheNumber) {
  const std::string prompts = first + next(3);
  const Outcome outcome = run_script({.input = "1 2 5 -1", .output_room = prompts.size() + 2});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_EQ(outcome.output, prompts + "3.");
  EXPECT_EQ(outcome.diagnostics, failure(expected::write_failure_opening, expected::no_space));
}

}  // namespace
}  // namespace cifre
