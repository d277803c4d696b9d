// Standard input tied to standard output: what was written is shown before every read.

#include "tied_input.hpp"

namespace cifre {

ReadResult TiedInput::read(std::span<char> buffer) {
  if (!output_.show_all()) return {.output_failed = true};
  screen_line_.before_read();
  const ReadResult result = input_.read(buffer);
  screen_line_.echoed(buffer.first(result.bytes));
  return result;
}

}  // namespace cifre
