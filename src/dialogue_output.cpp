// Standard output as the dialogue writes it: the number at the end.

#include "dialogue_output.hpp"

#include "entered_values.hpp"

namespace cifre {

void DialogueOutput::write_number(const EnteredValues& values) {
  write_counted_prompts();
  if (screen_line_.number_needs_line_end()) end_line();
  buffer_.write("3.");
  values.visit_blocks(
      [&](std::span<const unsigned char> encoded) { write_values(buffer_, encoded); });
  end_line();
  buffer_.flush();
}

}  // namespace cifre
