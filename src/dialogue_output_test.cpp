// Tests of standard output as the dialogue writes it: counted prompts, the number, the line.

#include "dialogue_output.hpp"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "entered_values.hpp"
#include "expected_texts.hpp"
#include "failing_memory.hpp"
#include "scripted_streams.hpp"

namespace cifre {
namespace {

using test_support::RecordingOutput;

const std::string first(test_support::expected::first_prompt);
const std::string next(test_support::expected::next_prompt);

// What each step of writing does to the screen line, at a terminal that shows the messages too:
// whether a message written now would have to end the line first, and what has been written.
TEST(DialogueOutput, KeepsTheScreenLineAsItWrites) {
  struct Case {
    const char* name;
    std::function<void(DialogueOutput&, ScreenLine&)> steps;
    bool open;
    std::string written;
  };
  test_support::FailingMemory memory;
  const EnteredValues no_values(64, memory);
  const Case cases[] = {
      {"a prompt leaves the line open",
       [](DialogueOutput& output, ScreenLine&) { output.ask_for_first(); }, true, first},
      {"Enter closes it",
       [](DialogueOutput& output, ScreenLine& line) {
         output.ask_for_first();
         line.echoed(std::string_view("5\n"));
       },
       false, first},
      {"no prompt asked for changes nothing",
       [](DialogueOutput& output, ScreenLine& line) {
         output.ask_for_first();
         line.echoed(std::string_view("5\n"));
         output.ask_for_next(0);
       },
       false, first},
      {"counted prompts leave it open",
       [](DialogueOutput& output, ScreenLine& line) {
         output.ask_for_first();
         line.echoed(std::string_view("5 6\n"));
         output.ask_for_next(2);
       },
       true, first + next + next},
      {"the number ends it, on a line of its own",
       [&](DialogueOutput& output, ScreenLine&) {
         output.ask_for_first();
         output.write_number(no_values);
       },
       false, first + "\n3.\n"},
      {"text after it leaves it open",
       [&](DialogueOutput& output, ScreenLine& line) {
         output.ask_for_first();
         line.echoed(std::string_view("-1\n"));
         output.write_number(no_values);
         output.write("Premi");
       },
       true, first + "3.\nPremi"},
  };
  for (const Case& tried : cases) {
    SCOPED_TRACE(tried.name);
    RecordingOutput sink;
    std::array<char, 256> buffer{};
    ScreenLine line({.echoes_input = true, .shows_output = true, .shows_messages = true});
    DialogueOutput output(sink, buffer, "\n", line);
    tried.steps(output, line);
    output.show();
    EXPECT_EQ(line.message_needs_line_end(), tried.open);
    EXPECT_EQ(sink.text, tried.written);
  }
}

}  // namespace
}  // namespace cifre
