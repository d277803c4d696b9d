// Stand-ins for what a terminal gives the dialogue, for the unit tests and the fuzzer: a console
// of the program's own, and lines pasted ahead.

#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "scripted_streams.hpp"
#include "surroundings.hpp"

namespace cifre::test_support {

// A console of the program's own: notes each step it is asked for, with what the watched output
// showed at that moment.
class RecordingConsole final : public OwnConsole {
 public:
  struct Step {
    bool waited;  // for Enter; else what was typed ahead was dropped
    int status;   // the status to end with, should the window close during the wait
    std::string shown;
    bool operator==(const Step&) const = default;
  };

  explicit RecordingConsole(const RecordingOutput& watched) : watched_(watched) {}

  void discard_typed_ahead() override { steps.push_back({false, 0, watched_.text}); }
  void wait_for_enter(int status) override { steps.push_back({true, status, watched_.text}); }

  std::vector<Step> steps;

 private:
  const RecordingOutput& watched_;
};

// Lines pasted in one go at the first prompt: the terminal has echoed all of them before the
// program reads the first, and what it has not read yet is waiting.
class PastedLines final : public TypedAhead {
 public:
  explicit PastedLines(const ScriptedInput& input) : input_(input) {}

  std::size_t bytes_waiting() override {
    return input_.reads == 0 ? 0 : input_.size() - input_.offset();
  }

 private:
  const ScriptedInput& input_;
};

}  // namespace cifre::test_support
