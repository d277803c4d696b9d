// Standard input tied to standard output: what was written is shown before every read.

#pragma once

#include <cstddef>
#include <span>

#include "byte_streams.hpp"
#include "dialogue_output.hpp"
#include "output_buffer.hpp"
#include "screen_line.hpp"

namespace cifre {

// Standard input tied to the dialogue's output, as the standard streams tie input to output:
// before each read, which may wait for the user, all that the dialogue has written is shown,
// messages included. Once standard output has failed, nobody would see the dialogue go on: the
// read then brings nothing and says so (ReadResult::output_failed).
class TiedInput final : public InputSource {
 public:
  // What is read was typed on `screen_line`, where a terminal echoes it.
  TiedInput(InputSource& input, DialogueOutput& output, OutputBuffer& messages,
            ScreenLine& screen_line)
      : input_(input), output_(output), messages_(messages), screen_line_(screen_line) {}

  ReadResult read(std::span<char> buffer) override;

  void give_back(ByteCount unused_bytes) override { input_.give_back(unused_bytes); }

 private:
  InputSource& input_;
  DialogueOutput& output_;
  OutputBuffer& messages_;
  ScreenLine& screen_line_;
};

}  // namespace cifre
