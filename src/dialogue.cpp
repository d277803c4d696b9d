#include "dialogue.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <concepts>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <utility>

#include "ctrl_z_input.hpp"
#include "entry_reader.hpp"
#include "failure_reason.hpp"
#include "output_buffer.hpp"

namespace cifre {
namespace {

struct SystemError {
  int code;  // errno-style
};

// One line for standard error. It is built in place, without allocating, because it must still
// work when memory has run out; anything past its capacity is cut off.
class MessageLine {
 public:
  MessageLine& operator<<(std::string_view text) {
    const std::size_t kept = std::min(text.size(), capacity - size_);
    std::copy_n(text.data(), kept, bytes_.data() + size_);
    size_ += kept;
    return *this;
  }

  // The reason for a failed read or write: Italian where the program knows the failure, else the
  // system's own text with its code, so that it can still be looked up.
  MessageLine& operator<<(SystemError error) {
    const std::string_view reason = italian_reason(error.code);
    if (!reason.empty()) return *this << reason;
    return *this << std::strerror(error.code) << " (codice " << error.code << ")";
  }

  template <std::integral Number>
  MessageLine& operator<<(Number number) {
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
    return *this << std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data()));
  }

  // The word between double quotes, with every byte that is not printable ASCII written as \xHH,
  // so that a message never carries terminal control sequences; a quote or a backslash in the
  // word is escaped with a backslash, so that the quoting stays unambiguous.
  MessageLine& operator<<(const WordExcerpt& word) {
    static constexpr std::string_view hex_digits = "0123456789abcdef";
    *this << "\"";
    for (const char byte : word.text()) {
      const auto code = static_cast<unsigned char>(byte);
      if (byte == '"' || byte == '\\') {
        *this << "\\" << std::string_view(&byte, 1);
      } else if (code >= 0x20 && code < 0x7f) {
        *this << std::string_view(&byte, 1);
      } else {
        const std::array<char, 4> escape = {'\\', 'x', hex_digits[code >> 4U],
                                            hex_digits[code & 0xfU]};
        *this << std::string_view(escape.data(), escape.size());
      }
    }
    return *this << (word.cut() ? "...\"" : "\"");
  }

  [[nodiscard]] std::span<const char> finished(std::string_view line_end) {
    std::copy_n(line_end.data(), std::min(line_end.size(), line_end_room), bytes_.data() + size_);
    return {bytes_.data(), size_ + std::min(line_end.size(), line_end_room)};
  }

 private:
  static constexpr std::size_t capacity = 510;
  static constexpr std::size_t line_end_room = 2;  // CR LF at most

  std::array<char, capacity + line_end_room> bytes_{};
  std::size_t size_ = 0;
};

// Standard output as the dialogue writes it. With input at hand, thousands of prompts pile up
// between two reads: they are counted and written in blocks, rather than copied one at a time.
// It also follows whether a terminal's screen line is open, which a prompt leaves it and typing
// that the terminal echoed leaves it unless the typing ended with Enter.
class DialogueOutput {
 public:
  DialogueOutput(OutputSink& sink, std::span<char> buffer, std::string_view line_end)
      : buffer_(sink, buffer), line_end_(line_end) {}

  void ask_for_first() {
    buffer_.write(first_prompt);
    screen_line_open_ = true;
  }
  void ask_for_next() {
    ++unwritten_next_prompts_;
    screen_line_open_ = true;
  }

  // Sends out everything written so far; false once writing has failed.
  bool show() {
    write_counted_prompts();
    return buffer_.flush();
  }

  void echoed(std::span<const char> typed) {
    if (!typed.empty()) screen_line_open_ = typed.back() != '\n';
  }
  [[nodiscard]] bool screen_line_open() const { return screen_line_open_; }
  // Something else, written to the same terminal, ended the screen line.
  void screen_line_ended() { screen_line_open_ = false; }

  // "3.", every value, and the line end; at a terminal, on a line of its own.
  void write_number(const EnteredValues& values, bool at_terminal) {
    write_counted_prompts();
    if (at_terminal && screen_line_open_) end_line();
    buffer_.write("3.");
    values.write_to(buffer_);
    end_line();
    buffer_.flush();
  }

  void write(std::string_view text) {
    buffer_.write(text);
    screen_line_open_ = true;
  }

  // 0 while every write has succeeded, otherwise the errno-style code of the first failure.
  [[nodiscard]] int error() const { return buffer_.error(); }

 private:
  void write_counted_prompts() {
    buffer_.write_repeated(next_prompt, std::exchange(unwritten_next_prompts_, 0));
  }
  void end_line() {
    buffer_.write(line_end_);
    screen_line_open_ = false;
  }

  OutputBuffer buffer_;
  std::string_view line_end_;
  std::size_t unwritten_next_prompts_ = 0;
  bool screen_line_open_ = false;
};

// Standard input as the dialogue reads it. Before each read, which may wait for the user, all
// that the dialogue has written is shown; once that fails, the reading is called off, since
// nobody would see the dialogue go on.
class ShowingInput final : public InputSource {
 public:
  ShowingInput(InputSource& input, DialogueOutput& output) : input_(input), output_(output) {}

  ReadResult read(std::span<char> buffer) override {
    if (!output_.show()) return {.called_off = true};
    const ReadResult result = input_.read(buffer);
    output_.echoed(buffer.first(result.bytes));
    return result;
  }

  void give_back(std::size_t unused_bytes) override { input_.give_back(unused_bytes); }

 private:
  InputSource& input_;
  DialogueOutput& output_;
};

class Dialogue {
 public:
  Dialogue(InputSource& input, OutputSink& output, OutputSink& diagnostics,
           const Surroundings& surroundings, std::span<char> input_buffer,
           std::span<char> output_buffer, std::size_t store_block_size)
      : surroundings_(surroundings),
        output_(output, output_buffer, surroundings.line_end),
        showing_input_(input, output_),
        ctrl_z_input_(showing_input_),
        reader_(surroundings.ctrl_z_ends_input ? static_cast<InputSource&>(ctrl_z_input_)
                                               : showing_input_,
                input_buffer),
        diagnostics_(diagnostics),
        entered_values_(store_block_size) {}

  int run() {
    collect_entries();
    reader_.give_back_unused();
    if (output_.error() == 0) output_.write_number(entered_values_, terminal().echoes_input);
    if (output_.error() == 0 && terminal().closes_at_exit != nullptr) {
      hold_console_open(*terminal().closes_at_exit);
    }
    if (output_.error() != 0) {
      report(MessageLine() << "cifre: errore di scrittura: " << SystemError{output_.error()});
    }
    return status_;
  }

 private:
  void collect_entries() {
    ask_for_entry();
    // Once a write has failed, nobody sees the dialogue: no further entry is taken.
    while (output_.error() == 0) {
      const Entry entry = reader_.next();
      switch (entry.kind) {
        case Entry::Kind::value:
          if (entry.value == end_marker || !store(entry.value)) return;
          ask_for_entry();
          break;
        case Entry::Kind::end_of_input:
        case Entry::Kind::called_off:
          return;
        case Entry::Kind::read_error:
          report(MessageLine() << "cifre: errore di lettura: "
                               << SystemError{reader_.read_error()});
          return;
        case Entry::Kind::not_an_integer:
          report(MessageLine() << "Valore non valido: " << reader_.rejected_word()
                               << " (serve un numero intero)");
          ask_for_entry();
          break;
        case Entry::Kind::out_of_range:
          report(MessageLine() << "Valore fuori intervallo: " << reader_.rejected_word()
                               << " (ammessi da -2147483648 a 2147483647)");
          ask_for_entry();
          break;
      }
    }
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
    report(MessageLine() << "cifre: memoria esaurita dopo " << entered_values_.size()
                         << " valori: l'inserimento finisce qui");
    return false;
  }

  // The console closes as soon as the program ends, so the number waits for the user. What was
  // typed or pasted before the number appeared does not count.
  void hold_console_open(OwnConsole& console) {
    console.discard_typed_ahead();
    output_.write(close_prompt);
    if (output_.show()) console.wait_for_enter();
  }

  void report(MessageLine& line) {
    // Standard output goes first, so that a shared terminal shows both in the order written.
    output_.show();
    if (terminal().shows_messages) {
      // Not glued to a prompt: the line end goes to standard error, so that standard output's
      // bytes stay as they are.
      if (output_.screen_line_open()) diagnostics_.write(surroundings_.line_end);
      output_.screen_line_ended();
    }
    diagnostics_.write(line.finished(surroundings_.line_end));
    status_ = exit_failure;
  }

  [[nodiscard]] const Terminal& terminal() const { return surroundings_.terminal; }

  Surroundings surroundings_;
  DialogueOutput output_;
  ShowingInput showing_input_;
  CtrlZInput ctrl_z_input_;
  EntryReader reader_;
  OutputSink& diagnostics_;
  EnteredValues entered_values_;
  int status_ = exit_success;
};

struct FreeMemory {
  void operator()(char* bytes) const { std::free(bytes); }
};

// A buffer from malloc rather than new: when memory is this short at the start, even throwing
// std::bad_alloc fails, and the C++ runtime would abort the program. Where malloc has none to
// give, the dialogue runs all the same, in a small buffer that needs no allocation.
class DialogueBuffer {
 public:
  DialogueBuffer(std::size_t size, std::span<char> fallback)
      : memory_(static_cast<char*>(std::malloc(size))),
        bytes_(memory_ ? std::span<char>(memory_.get(), size) : fallback) {}

  [[nodiscard]] std::span<char> bytes() const { return bytes_; }

 private:
  std::unique_ptr<char[], FreeMemory> memory_;
  std::span<char> bytes_;
};

constexpr std::size_t fallback_buffer_size = std::size_t{4} << 10;
std::array<char, fallback_buffer_size> fallback_input_buffer;
std::array<char, fallback_buffer_size> fallback_output_buffer;

}  // namespace

int run_dialogue(InputSource& input, OutputSink& output, OutputSink& diagnostics,
                 const Surroundings& surroundings, const DialogueSizes& sizes) {
  const DialogueBuffer input_buffer(sizes.input_buffer, fallback_input_buffer);
  const DialogueBuffer output_buffer(sizes.output_buffer, fallback_output_buffer);
  return Dialogue(input, output, diagnostics, surroundings, input_buffer.bytes(),
                  output_buffer.bytes(), sizes.store_block)
      .run();
}

}  // namespace cifre
