// The exchange with the user, from the first prompt to the number: Dialogue wires the reading,
// the keeping and the writing together and runs the entries through them; run_dialogue finds
// the memory they work in.

#include "dialogue.hpp"

#include <cassert>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <span>

#include "dialogue_output.hpp"
#include "entered_values.hpp"
#include "entry_reader.hpp"
#include "memory_pages.hpp"
#include "message_line.hpp"
#include "output_buffer.hpp"
#include "plain_values.hpp"
#include "screen_line.hpp"
#include "text_input.hpp"
#include "user_texts.hpp"

namespace cifre {
namespace {

// Standard input as the dialogue reads it. It is tied to the output, as the standard streams tie
// input to output: before each read, which may wait for the user, all that the dialogue has
// written is shown, messages included; once standard output has failed, nobody would see the
// dialogue go on, and the read brings nothing and says so. Where Ctrl-Z ends the input, as in
// Windows programs wherever their input comes from, the bytes before the first one count, and
// what was read from it on is never handed out but goes back with the unused bytes, so that a
// shared file is left at the Ctrl-Z.
class TiedInput final : public InputSource {
 public:
  TiedInput(TextInput& text, DialogueOutput& output, OutputBuffer& messages,
            ScreenLine& screen_line, bool ctrl_z_ends_input)
      : text_(text),
        output_(output),
        messages_(messages),
        screen_line_(screen_line),
        ctrl_z_ends_input_(ctrl_z_ends_input) {}

  ReadResult read(std::span<char> buffer) override {
    if (ended_at_ctrl_z_) return {};
    // The messages' failure changes nothing; the output's ends the entry.
    messages_.flush();
    if (!output_.show()) return {.output_failed = true};
    screen_line_.before_read();
    ReadResult result = text_.read(buffer);
    screen_line_.echoed(buffer.first(result.bytes));
    const void* ctrl_z =
        ctrl_z_ends_input_ ? std::memchr(buffer.data(), '\x1a', result.bytes) : nullptr;
    if (ctrl_z != nullptr) {
      const auto kept = static_cast<std::size_t>(static_cast<const char*>(ctrl_z) - buffer.data());
      withheld_bytes_ = result.bytes - kept;
      result.bytes = kept;
      ended_at_ctrl_z_ = true;
    }
    return result;
  }

  void give_back(ByteCount unused_bytes) override {
    text_.give_back(unused_bytes + withheld_bytes_);
  }

 private:
  TextInput& text_;
  DialogueOutput& output_;
  OutputBuffer& messages_;
  ScreenLine& screen_line_;
  bool ctrl_z_ends_input_;
  bool ended_at_ctrl_z_ = false;
  std::size_t withheld_bytes_ = 0;  // from the Ctrl-Z on
};

class Dialogue {
 public:
  Dialogue(InputSource& input, OutputSink& output, OutputSink& diagnostics,
           DialogueStorage& storage, const Surroundings& surroundings, std::span<char> input_buffer,
           std::span<char> output_buffer, EnteredValues& entered_values)
      : surroundings_(surroundings),
        screen_line_(surroundings.terminal),
        output_(output, output_buffer, surroundings.line_end, screen_line_),
        messages_(diagnostics, storage.message_bytes),
        text_input_(input, surroundings.input_in_utf16, storage.utf16_units, storage.utf16_decoded),
        tied_input_(text_input_, output_, messages_, screen_line_, surroundings.ctrl_z_ends_input),
        reader_(tied_input_, input_buffer),
        entered_values_(entered_values) {}

  int run() {
    collect_entries();
    reader_.give_back_unused(value_found_no_room_);
    if (output_.error() == 0) output_.write_number(entered_values_);
    // The caller ends the program for a reader that left, where SIGPIPE would have.
    const bool reader_left_silently =
        output_.error() == EPIPE && surroundings_.reader_leaving_ends_program;
    if (output_.error() != 0 && !reader_left_silently) {
      report(MessageLine() << user_texts::write_failure_opening
                           << SystemError{output_.error(), surroundings_.failure_words});
    }
    messages_.flush();
    if (output_.error() == 0 && surroundings_.terminal.own_console != nullptr) {
      hold_console_open(*surroundings_.terminal.own_console);
    }
    return status_;
  }

 private:
  void collect_entries() {
    ask_for_entry();
    // Once a write has failed, nobody sees the dialogue: no further entry is taken.
    while (output_.error() == 0) {
      take_plain_values_at_hand();
      const Entry entry = reader_.next();
      switch (entry.kind) {
        case Entry::Kind::value:
          if (entry.value == end_marker || !store(entry.value)) return;
          ask_for_entry();
          break;
        case Entry::Kind::end_of_input:
        case Entry::Kind::output_failed:
          return;
        case Entry::Kind::read_error:
          report(MessageLine() << user_texts::read_failure_opening
                               << SystemError{reader_.read_error(), surroundings_.failure_words});
          return;
        case Entry::Kind::not_an_integer:
          report_refusal(user_texts::not_an_integer_opening, user_texts::not_an_integer_closing);
          ask_for_entry();
          break;
        case Entry::Kind::out_of_range:
          report_refusal(user_texts::out_of_range_opening, user_texts::out_of_range_closing);
          ask_for_entry();
          break;
      }
    }
  }

  // The fast path for plain values in the reader's buffer (see plain_values.hpp), block by block
  // of the store; each value stored earns a prompt for the next.
  void take_plain_values_at_hand() {
    for (;;) {
      const EnteredValues::Room room = entered_values_.room();
      const PlainValuesTaken taken =
          take_plain_values(reader_.unused_begin(), reader_.unused_end(), room.cursor, room.end);
      entered_values_.appended(taken.cursor, taken.count);
      reader_.skip_to(taken.next);
      output_.ask_for_next(taken.count);
      // On to the next block only where this one is what stopped the run; a block that could
      // not be had leaves the value to the reader, which reports it.
      if (taken.count == 0 || !taken.room_ran_out) return;
    }
  }

  // The refused word between `opening` and `closing`.
  void report_refusal(std::string_view opening, std::string_view closing) {
    const WordExcerpt& word = reader_.rejected_word();
    report(MessageLine() << opening
                         << QuotedWord{word.text(), word.cut(), text_input_.decodes_utf16(),
                                       WordExcerpt::shown_limit}
                         << closing);
  }

  // The first prompt until a value is stored, then the other.
  void ask_for_entry() {
    if (entered_values_.size() == 0) {
      output_.ask_for_first();
    } else {
      output_.ask_for_next();
    }
  }

  bool store(std::int32_t value) {
    if (entered_values_.append(value)) return true;
    value_found_no_room_ = true;
    report(MessageLine() << user_texts::memory_out_opening << entered_values_.size()
                         << user_texts::memory_out_closing);
    return false;
  }

  // The console closes as soon as the program ends, so the number waits for the user. What was
  // typed or pasted before the number appeared does not count.
  void hold_console_open(OwnConsole& console) {
    console.discard_typed_ahead();
    output_.write(user_texts::close_prompt);
    if (output_.show()) console.wait_for_enter(status_);
  }

  void report(MessageLine& line) {
    const std::span<const char> finished = line.finished(surroundings_.line_end);
    const std::string_view text(finished.data(), finished.size());
    // Not glued to a prompt: the line end goes where the message goes, so that where standard
    // error is elsewhere, standard output's bytes stay as they are.
    const bool line_end_first = screen_line_.message_needs_line_end();
    // One destination keeps its order with no write of its own: the message follows what came
    // before it in standard output's buffer. Once that has failed, standard error is tried.
    if (surroundings_.destinations == Destinations::one && output_.error() == 0) {
      if (line_end_first) output_.write_message(surroundings_.line_end);
      output_.write_message(text);
    } else {
      // Where both are only presumed one, standard output goes first and the message at once,
      // for the order's sake; elsewhere the message waits with the others.
      const bool in_order = surroundings_.destinations != Destinations::two;
      if (in_order) output_.show();
      if (line_end_first) messages_.write(surroundings_.line_end);
      messages_.write(text);
      if (in_order) messages_.flush();
    }
    screen_line_.message_written();
    status_ = exit_failure;
  }

  Surroundings surroundings_;
  ScreenLine screen_line_;
  DialogueOutput output_;
  OutputBuffer messages_;
  TextInput text_input_;
  TiedInput tied_input_;
  EntryReader reader_;
  EnteredValues& entered_values_;
  bool value_found_no_room_ = false;
  int status_ = exit_success;
};

// A buffer from `memory` rather than new: when memory is this short at the start, even
// throwing std::bad_alloc fails, and the C++ runtime would abort the program. Short of memory,
// it is as large as memory allows, even a single page: a buffer that refused a page, to use
// `fallback` instead, would leave the page to the values where memory is that short but take
// two from them where it is a page longer. Where not even a page is left, the dialogue runs all
// the same, in `fallback`, which needs no allocation.
class DialogueBuffer {
 public:
  DialogueBuffer(Memory& memory, std::size_t size, std::span<char> fallback)
      : memory_(memory), block_(take_largest(memory, size)) {
    bytes_ = block_.memory != nullptr
                 ? std::span<char>(static_cast<char*>(block_.memory), block_.size)
                 : fallback;
  }
  DialogueBuffer(const DialogueBuffer&) = delete;
  DialogueBuffer& operator=(const DialogueBuffer&) = delete;
  ~DialogueBuffer() { memory_.release(block_.memory); }

  [[nodiscard]] std::span<char> bytes() const { return bytes_; }

 private:
  Memory& memory_;
  Allocation block_;
  std::span<char> bytes_;
};

}  // namespace

int run_dialogue(InputSource& input, OutputSink& output, OutputSink& diagnostics,
                 DialogueStorage& storage, Memory& memory, const Surroundings& surroundings,
                 const DialogueSizes& sizes) {
  assert(sizes.input_buffer >= EntryReader::smallest_buffer &&
         "the input buffer cannot hold a byte and the sentinel");
  assert(sizes.output_buffer >= DialogueOutput::smallest_buffer &&
         "the output buffer cannot hold a prompt");
  assert(sizes.store_block >= EnteredValues::smallest_block_size &&
         "a store block cannot hold the widest value");
  EnteredValues entered_values(sizes.store_block, memory);
  entered_values.start_in(storage.first_block_of_values);
  const DialogueBuffer input_buffer(memory, sizes.input_buffer, storage.fallback_input_buffer);
  const DialogueBuffer output_buffer(memory, sizes.output_buffer, storage.fallback_output_buffer);
  return Dialogue(input, output, diagnostics, storage, surroundings, input_buffer.bytes(),
                  output_buffer.bytes(), entered_values)
      .run();
}

}  // namespace cifre
