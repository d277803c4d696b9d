// The dialogue: the whole exchange with the user, from the first prompt to the number, run over
// streams that the caller gives.

#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "byte_streams.hpp"
#include "memory_pages.hpp"
#include "surroundings.hpp"
#include "utf8.hpp"
#include "value_text.hpp"

namespace cifre {

inline constexpr std::int32_t end_marker = -1;

inline constexpr int exit_success = 0;
inline constexpr int exit_failure = 1;

// The sizes of the dialogue's buffers, for tests, which make them small to reach the edges of the
// buffers often.
struct DialogueSizes {
  // Large reads and writes make redirected input fast; the sizes matter less for a terminal.
  // The output's holds two of the blocks it sends (bench/README.md says why), and the room that
  // writing a value asks for besides, so that the second block can end where the buffer is full.
  std::size_t input_buffer = std::size_t{128} << 10;
  std::size_t output_buffer = (std::size_t{256} << 10) + least_room_for_values;
  // Large blocks keep the cost of taking them, and their bookkeeping, negligible per entry.
  std::size_t store_block = std::size_t{1} << 21;
};

// The memory that the dialogue works in without asking `Memory` for it, owned by its caller, so
// that the dialogue keeps no state of its own: a run uses it alone, start to end.
struct DialogueStorage {
  static constexpr std::size_t utf16_unit_count = std::size_t{16} << 10;
  static constexpr std::size_t fallback_buffer_size = std::size_t{4} << 10;
  // UTF-16 input on its way to UTF-8 (see text_input.hpp).
  std::array<char16_t, utf16_unit_count> utf16_units;
  std::array<char, Utf16ToUtf8::most_bytes(utf16_unit_count) + Utf16ToUtf8::most_final_bytes>
      utf16_decoded;
  // Messages on their way to standard error where it is not standard output's destination: room
  // for a thousand or so, so that a flood of refused words leaves in few writes, which a Windows
  // pipe takes at a cost each (bench/README.md).
  std::array<char, std::size_t{64} << 10> message_bytes;
  // The buffers where not even a page of memory is left.
  std::array<char, fallback_buffer_size> fallback_input_buffer;
  std::array<char, fallback_buffer_size> fallback_output_buffer;
  // The values' first block: the first values need no memory, so that what the C++ runtime
  // takes before main, or fails to take near the least memory the program starts in, only
  // changes the buffers' size, a page at a time, never the values kept.
  alignas(std::max_align_t) std::array<unsigned char, std::size_t{64} << 10> first_block_of_values;
};

// Asks for the digits after "3." one entry at a time until -1 or the end of the input, then
// writes the number on one line. Returns the exit status: exit_failure once anything had to be
// reported on `diagnostics` (a refused word, a failed read or write, memory running out).
//
// Whenever the dialogue is about to wait for input, all it has written is out of `output` first,
// so an interactive user always sees the prompt; input that is already at hand is read without
// flushing before every entry. Messages are collected the same way, unless `surroundings` say
// that both streams go to one place, where each message follows what came before it. Once
// writing fails, no further entry is taken. The bytes read ahead and not used go back to
// `input`, and where memory ran out, the value that found no room too.
//
// Line ends are written as `surroundings` say, where Ctrl-Z may also end the input. At a
// terminal, the number and the messages start a line of their own whenever the screen line is
// open, and a console that closes with the program is held open until the user presses Enter.
//
// The values and the buffers take their memory from `memory`, and what needs none from
// `storage`; where memory runs short, the buffers are smaller and the entry ends at the value
// that finds no room, which is reported.
//
// Sizes too small for any dialogue to run in are a caller's mistake, which the asserts catch.
int run_dialogue(InputSource& input, OutputSink& output, OutputSink& diagnostics,
                 DialogueStorage& storage, Memory& memory, const Surroundings& surroundings = {},
                 const DialogueSizes& sizes = {});

}  // namespace cifre
