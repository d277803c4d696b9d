#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "byte_streams.hpp"
#include "entered_values.hpp"
#include "surroundings.hpp"

namespace cifre {

inline constexpr std::string_view first_prompt = "Prima cifra dopo la virgola (-1=fine): ";
inline constexpr std::string_view next_prompt = "Altra cifra (-1=fine): ";
inline constexpr std::string_view close_prompt = "Premi Invio per chiudere la finestra...";
inline constexpr std::int32_t end_marker = -1;

inline constexpr int exit_success = 0;
inline constexpr int exit_failure = 1;

// Asks for the digits after "3." one entry at a time until -1 or the end of the input, then
// writes the number on one line. Returns the exit status: exit_failure once anything had to be
// reported on `diagnostics` (a refused word, a failed read or write, memory running out).
//
// Whenever the dialogue is about to wait for input, all it has written is out of `output` first,
// so an interactive user always sees the prompt; input that is already at hand is read without
// flushing before every entry.
//
// Line ends are written as `surroundings` say, where Ctrl-Z may also end the input. At a
// terminal, the number starts a line of its own whenever the screen line is open, and a console
// that closes with the program is held open until the user presses Enter.
//
// `sizes` are for tests, which make them small to reach the edges of the buffers often.
struct DialogueSizes {
  // Large reads and writes make redirected input fast; the sizes matter less for a terminal.
  std::size_t input_buffer = std::size_t{1} << 18;
  std::size_t output_buffer = std::size_t{1} << 16;
  std::size_t store_block = EnteredValues::default_block_size;
};
int run_dialogue(InputSource& input, OutputSink& output, OutputSink& diagnostics,
                 const Surroundings& surroundings = {}, const DialogueSizes& sizes = {});

}  // namespace cifre
