// Standard input tied to standard output: what was written is shown before every read.

#pragma once

#include <span>

#include "byte_streams.hpp"
#include "screen_line.hpp"

namespace cifre {

// What an input tied to the output needs of it: everything written so far on the screen before
// a read that may wait for the user.
class ShownBeforeReading {
 public:
  virtual ~ShownBeforeReading() = default;
  // Sends out everything written so far; false once writing has failed.
  virtual bool show_all() = 0;
};

// Standard input tied to the dialogue's output, as the standard streams tie input to output:
// before each read, which may wait for the user, all that the dialogue has written is shown,
// messages included. Once standard output has failed, nobody would see the dialogue go on: the
// read then brings nothing and says so (ReadResult::output_failed).
class TiedInput final : public InputSource {
 public:
  // What is read was typed on `screen_line`, where a terminal echoes it.
  TiedInput(InputSource& input, ShownBeforeReading& output, ScreenLine& screen_line)
      : input_(input), output_(output), screen_line_(screen_line) {}

  ReadResult read(std::span<char> buffer) override;

  void give_back(ByteCount unused_bytes) override { input_.give_back(unused_bytes); }

 private:
  InputSource& input_;
  ShownBeforeReading& output_;
  ScreenLine& screen_line_;
};

}  // namespace cifre
