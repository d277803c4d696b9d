#include "dialogue_output.hpp"

#include "entered_values.hpp"

namespace cifre {

void DialogueOutput::write_number(const EnteredValues& values, bool at_terminal) {
  write_counted_prompts();
  if (at_terminal && screen_line_open_) end_line();
  buffer_.write("3.");
  values.visit_blocks(
      [&](std::span<const unsigned char> encoded) { buffer_.write_encoded_integers(encoded); });
  end_line();
  buffer_.flush();
}

}  // namespace cifre
