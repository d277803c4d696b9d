#include "dialogue.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ostream>
#include <string>

#include "test_streams.hpp"

namespace cifre {
namespace {

using namespace std::string_literals;
using testing::EndlessInput;
using testing::RecordingOutput;
using testing::ScriptedInput;

const std::string first(first_prompt);

std::string next(int count = 1) {
  std::string prompts;
  for (int i = 0; i < count; ++i) prompts += next_prompt;
  return prompts;
}

std::string invalid(const std::string& quoted) {
  return "Valore non valido: " + quoted + " (serve un numero intero)\n";
}

std::string out_of_range(const std::string& quoted) {
  return "Valore fuori intervallo: " + quoted + " (ammessi da -2147483648 a 2147483647)\n";
}

std::string failure(const char* what, const std::string& reason) {
  return std::string("cifre: errore di ") + what + ": " + reason + "\n";
}

const std::string no_space = "spazio esaurito sul dispositivo";

struct DialogueCase {
  const char* name;
  std::string input;
  std::string output;       // all of standard output
  std::string diagnostics;  // all of standard error
  int status;
  int read_error = 0;  // the input fails with this once its text is used up

  friend void PrintTo(const DialogueCase& printed, std::ostream* stream) {
    *stream << printed.name;
  }
};

class DialogueTest : public ::testing::TestWithParam<DialogueCase> {};

// Each case is run with the input arriving in pieces of several sizes: one byte at a time puts a
// wait inside every entry, one piece for all is a redirected file.
TEST_P(DialogueTest, WritesExactlyThisAndEndsWithThisStatus) {
  const DialogueCase& expected = GetParam();
  for (const std::size_t piece_size :
       {std::size_t{1}, std::size_t{2}, std::size_t{5}, std::size_t{1} << 20}) {
    SCOPED_TRACE("pieces of " + std::to_string(piece_size));
    RecordingOutput output;
    RecordingOutput diagnostics;
    ScriptedInput input(expected.input, piece_size, expected.read_error, &output);

    // Blocks that hold one value at most: every value starts a block.
    const DialogueSizes sizes{.store_block = EnteredValues::max_encoded_size};
    EXPECT_EQ(run_dialogue(input, output, diagnostics, {}, sizes), expected.status);
    EXPECT_EQ(output.text, expected.output);
    EXPECT_EQ(diagnostics.text, expected.diagnostics);

    // Whenever the dialogue waited for input, the user was looking at a prompt.
    ASSERT_FALSE(input.output_at_reads.empty());
    for (const std::string& shown : input.output_at_reads) {
      EXPECT_TRUE(expected.output.starts_with(shown)) << shown;
      EXPECT_TRUE(shown.ends_with(first_prompt) || shown.ends_with(next_prompt)) << shown;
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
    {"CrLfLineEnds", "1\r\n2\r\n-1\r\n", first + next(2) + "3.12\n", "", 0},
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
     out_of_range("\"" + std::string(40, '8') + "...\""), 1},
    {"ControlAndNonAsciiBytesAreEscaped", "\x1b[2J\a \0x \xc3\xa8 a\"b\\c -1"s,
     first + first + first + first + first + "3.\n",
     invalid(R"("\x1b[2J\x07")") + invalid(R"("\x00x")") + invalid(R"("\xc3\xa8")") +
         invalid(R"("a\"b\\c")"),
     1},
    {"ReadFailureKeepsTheValues", "1 2 ", first + next(2) + "3.12\n",
     failure("lettura", "errore di input/output"), 1, EIO},
    {"ReadFailureFirst", "", first + "3.\n", failure("lettura", "si tratta di una directory"), 1,
     EISDIR},
    // A failure the program has no words of its own for: the system's, and the code to look up.
    {"UnlistedReadFailure", "4 ", first + next() + "3.4\n",
     failure("lettura", std::strerror(ETIMEDOUT) + " (codice "s + std::to_string(ETIMEDOUT) + ")"),
     1, ETIMEDOUT},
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
    for (const std::size_t piece_size : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 20}) {
      SCOPED_TRACE(std::string(tried.name) + ", pieces of " + std::to_string(piece_size));
      RecordingOutput output;
      RecordingOutput diagnostics;
      ScriptedInput input(tried.input, piece_size, tried.read_error);
      run_dialogue(input, output, diagnostics);
      EXPECT_EQ(input.offset(), tried.used);
      EXPECT_EQ(input.give_backs, 1);
    }
  }
}

TEST(Dialogue, GivesBackWhatItReadAheadWhenWritingFails) {
  // The input is all at hand; the number cannot be written.
  RecordingOutput output(first.size() + next(3).size(), ENOSPC);
  RecordingOutput diagnostics;
  ScriptedInput input("1 2 5 -1\n9 9\n", 1 << 20);
  EXPECT_EQ(run_dialogue(input, output, diagnostics), 1);
  EXPECT_EQ(input.offset(), 8U);
}

// Ctrl-D at a Linux terminal is not echoed: had the number followed at once, it would be glued to
// the prompt on the screen.
TEST(Dialogue, AtATerminalTheNumberStartsALineOfItsOwnWhenTheInputEndsAfterAPrompt) {
  struct Case {
    const char* name;
    std::string typed;
    std::string output;
  };
  const Case cases[] = {
      {"Ctrl-D at the first prompt", "", first + "\n3.\n"},
      {"Ctrl-D at the next prompt", "5\n", first + next() + "\n3.5\n"},
      {"a half-typed entry, then Ctrl-D twice", "5\n7", first + next(2) + "\n3.57\n"},
      {"Ctrl-D after a refused word", "abc\n", first + first + "\n3.\n"},
      {"Ctrl-D on a fresh line after a blank one", "5\n  \n", first + next() + "3.5\n"},
      {"-1 typed", "5\n-1\n", first + next() + "3.5\n"},
      {"-1 typed on the line of an entry", "5 -1\n", first + next() + "3.5\n"},
  };
  for (const Case& typed : cases) {
    SCOPED_TRACE(typed.name);
    RecordingOutput output;
    RecordingOutput diagnostics;
    ScriptedInput input(typed.typed, ScriptedInput::line_at_a_time);
    run_dialogue(input, output, diagnostics, {.end_of_input_leaves_line_open = true});
    EXPECT_EQ(output.text, typed.output);
  }
  // Redirected, the bytes stay as they were.
  RecordingOutput output;
  RecordingOutput diagnostics;
  ScriptedInput input("5\n", ScriptedInput::line_at_a_time);
  run_dialogue(input, output, diagnostics);
  EXPECT_EQ(output.text, first + next() + "3.5\n");
}

// A double-clicked program has a console of its own, which closes as the program ends.
TEST(Dialogue, HoldsAConsoleOfItsOwnOpenUntilTheNextLineEnd) {
  struct Case {
    const char* name;
    std::string typed;
    std::string output;
    std::size_t used;  // the input up to the line end that let the console close
    int status;
  };
  const std::string shown = "3.5\n" + std::string(close_prompt);
  const Case cases[] = {
      {"-1 typed", "5\n-1\n\nnot read\n", first + next() + shown, 6, 0},
      {"what follows -1 on its line does not count", "5 -1 7\nrest\nnot read\n",
       first + next() + shown, 12, 0},
      {"the input ends instead", "5\n", first + next() + shown, 2, 0},
      {"the status stays", "x 5 -1\n\n", first + first + next() + shown, 8, 1},
  };
  for (const Case& typed : cases) {
    SCOPED_TRACE(typed.name);
    RecordingOutput output;
    RecordingOutput diagnostics;
    ScriptedInput input(typed.typed, ScriptedInput::line_at_a_time, 0, &output);
    EXPECT_EQ(run_dialogue(input, output, diagnostics, {.closes_at_exit = true}), typed.status);
    EXPECT_EQ(output.text, typed.output);
    EXPECT_EQ(input.offset(), typed.used);
    EXPECT_EQ(input.output_at_reads.back(), typed.output) << "waited with the number unseen";
  }
}

TEST(Dialogue, DoesNotHoldAConsoleOpenWhenTheNumberCouldNotBeWritten) {
  RecordingOutput output(first.size(), ENOSPC);
  RecordingOutput diagnostics;
  ScriptedInput input("5 -1\n\n", 1 << 20);
  EXPECT_EQ(run_dialogue(input, output, diagnostics, {.closes_at_exit = true}), 1);
  EXPECT_EQ(input.reads, 1);
}

TEST(Dialogue, ShowsBothPromptsWhileTheSecondEntryIsStillBeingTyped) {
  RecordingOutput output;
  RecordingOutput diagnostics;
  ScriptedInput input("1 2", 3, 0, &output);
  run_dialogue(input, output, diagnostics);
  ASSERT_GE(input.output_at_reads.size(), 2U);
  EXPECT_EQ(input.output_at_reads[1], first + next());
}

TEST(Dialogue, DoesNotFlushBeforeEachEntryOfInputAlreadyAtHand) {
  std::string entries;
  for (int i = 0; i < 1000; ++i) entries += "7\n";
  RecordingOutput output;
  RecordingOutput diagnostics;
  ScriptedInput input(entries + "-1\n", 1 << 20);
  EXPECT_EQ(run_dialogue(input, output, diagnostics), 0);
  EXPECT_EQ(output.text, first + next(1000) + "3." + std::string(1000, '7') + "\n");
  // Before the first read, before the read that would have waited, and the final line.
  EXPECT_LE(output.writes, 3);
}

TEST(Dialogue, StopsReadingEndlessInputOnceWritingFails) {
  struct Case {
    std::size_t room;  // what standard output takes before it fails
    int error;
    std::string reason;
    int most_reads;
  };
  // Nothing fits: not even the first prompt, so nothing is read. A megabyte fits: the prompts
  // for the first block of input overflow it when they are shown before the second read.
  for (const Case& fault :
       {Case{0, ENOSPC, no_space, 0}, Case{1'000'000, EPIPE, "pipe chiusa da chi leggeva", 1}}) {
    SCOPED_TRACE(fault.room);
    RecordingOutput output(fault.room, fault.error);
    RecordingOutput diagnostics;
    EndlessInput input;
    EXPECT_EQ(run_dialogue(input, output, diagnostics), 1);
    EXPECT_EQ(diagnostics.text, failure("scrittura", fault.reason));
    EXPECT_LE(input.reads, fault.most_reads);
  }
}

TEST(Dialogue, GoesOnWhenItsMessagesCannotBeWritten) {
  // Standard error is a pipe whose reader has gone: the messages are lost, the entries are not.
  RecordingOutput output;
  RecordingOutput diagnostics(0, EPIPE);
  ScriptedInput input("5 abc 6 99999999999 -1\n", 1 << 20);
  EXPECT_EQ(run_dialogue(input, output, diagnostics), 1);
  EXPECT_EQ(output.text, first + next(4) + "3.56\n");
  EXPECT_EQ(diagnostics.writes, 2);
}

TEST(Dialogue, ReportsAFailureToWriteTheNumber) {
  const std::string prompts = first + next(3);
  RecordingOutput output(prompts.size() + 2, ENOSPC);
  RecordingOutput diagnostics;
  ScriptedInput input("1 2 5 -1", 1 << 20);
  EXPECT_EQ(run_dialogue(input, output, diagnostics), 1);
  EXPECT_EQ(output.text, prompts + "3.");
  EXPECT_EQ(diagnostics.text, failure("scrittura", no_space));
}

}  // namespace
}  // namespace cifre
