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

  [[nodiscard]] std::span<const char> finished() {
    bytes_[size_] = '\n';
    return {bytes_.data(), size_ + 1};
  }

 private:
  static constexpr std::size_t capacity = 511;  // one byte stays free for the line end

  std::array<char, capacity + 1> bytes_{};
  std::size_t size_ = 0;
};

// The dialogue is also the input its reader sees: before every read, which may wait for the user,
// it sends out everything written so far.
class Dialogue final : private InputSource {
 public:
  Dialogue(InputSource& input, OutputSink& output, OutputSink& diagnostics,
           const Terminal& terminal, std::span<char> input_buffer, std::span<char> output_buffer,
           std::size_t store_block_size)
      : input_(input),
        output_(output, output_buffer),
        reader_(*this, input_buffer),
        diagnostics_(diagnostics),
        terminal_(terminal),
        entered_values_(store_block_size) {}

  int run() {
    const Entry::Kind ending = collect_entries();
    if (output_.error() == 0) display(ending);
    if (output_.error() == 0 && terminal_.closes_at_exit) hold_console_open();
    if (output_.error() != 0) {
      report(MessageLine() << "cifre: errore di scrittura: " << SystemError{output_.error()});
    }
    reader_.give_back_unused();
    return status_;
  }

 private:
  // Returns the kind of the entry that ended the entry phase.
  Entry::Kind collect_entries() {
    ask_for_entry();
    for (;;) {
      const Entry entry = reader_.next();
      // After a failed write, read() cut the input short: this entry may be part of one.
      if (output_.error() != 0) return entry.kind;
      switch (entry.kind) {
        case Entry::Kind::value:
          if (entry.value == end_marker || !store(entry.value)) return entry.kind;
          ask_for_entry();
          break;
        case Entry::Kind::end_of_input:
          return entry.kind;
        case Entry::Kind::read_error:
          report(MessageLine() << "cifre: errore di lettura: "
                               << SystemError{reader_.read_error()});
          return entry.kind;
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
      output_.write(first_prompt);
    } else {
      ++unwritten_next_prompts_;
    }
    screen_line_open_ = true;
  }

  ReadResult read(std::span<char> buffer) override {
    // Once nobody can see the dialogue there is no point in reading on.
    if (!show_output()) return {};
    const ReadResult result = input_.read(buffer);
    // A terminal echoes what is typed: the screen line ends where the typing ended.
    if (result.bytes != 0) screen_line_open_ = buffer[result.bytes - 1] != '\n';
    return result;
  }

  void give_back(std::size_t unused_bytes) override { input_.give_back(unused_bytes); }

  // Sends out everything written so far; false once writing has failed.
  bool show_output() {
    write_counted_prompts();
    return output_.flush();
  }

  void write_counted_prompts() {
    output_.write_repeated(next_prompt, std::exchange(unwritten_next_prompts_, 0));
  }

  bool store(std::int32_t value) {
    if (entered_values_.append(value)) return true;
    report(MessageLine() << "cifre: memoria esaurita dopo " << entered_values_.size()
                         << " valori: l'inserimento finisce qui");
    return false;
  }

  void display(Entry::Kind ending) {
    write_counted_prompts();
    if (ending == Entry::Kind::end_of_input && terminal_.end_of_input_leaves_line_open &&
        screen_line_open_) {
      output_.write("\n");  // Ctrl-D just after a prompt: the number is not glued to it
    }
    output_.write("3.");
    entered_values_.write_to(output_);
    output_.write("\n");
    output_.flush();
  }

  // The console closes as soon as the program ends, so the number waits for the user. Whatever
  // was typed before the number appeared does not count.
  void hold_console_open() {
    output_.write(close_prompt);
    (void)reader_.await_line_end();
  }

  void report(MessageLine& line) {
    // Standard output goes first, so that a shared terminal shows both in the order written.
    show_output();
    diagnostics_.write(line.finished());
    status_ = exit_failure;
  }

  InputSource& input_;
  OutputBuffer output_;
  // With input at hand, thousands of prompts pile up between two reads: they are counted here
  // and written in blocks, rather than copied into the buffer one at a time.
  std::size_t unwritten_next_prompts_ = 0;
  EntryReader reader_;
  OutputSink& diagnostics_;
  Terminal terminal_;
  // True while the last thing on a terminal's screen line is a prompt or typing without a line end.
  bool screen_line_open_ = false;
  EnteredValues entered_values_;
  int status_ = exit_success;
};

struct FreeMemory {
  void operator()(char* bytes) const { std::free(bytes); }
};
using MallocBuffer = std::unique_ptr<char[], FreeMemory>;

// From malloc rather than new: when memory is this short at the start, even throwing
// std::bad_alloc fails, and the C++ runtime would abort the program.
MallocBuffer allocate(std::size_t size) {
  return MallocBuffer(static_cast<char*>(std::malloc(size)));
}

}  // namespace

int run_dialogue(InputSource& input, OutputSink& output, OutputSink& diagnostics,
                 const Terminal& terminal, const DialogueSizes& sizes) {
  const MallocBuffer input_buffer = allocate(sizes.input_buffer);
  const MallocBuffer output_buffer = allocate(sizes.output_buffer);
  if (!input_buffer || !output_buffer) {
    // Nothing has been read or written yet.
    diagnostics.write((MessageLine() << "cifre: memoria esaurita all'avvio").finished());
    return exit_failure;
  }
  return Dialogue(input, output, diagnostics, terminal, {input_buffer.get(), sizes.input_buffer},
                  {output_buffer.get(), sizes.output_buffer}, sizes.store_block)
      .run();
}

}  // namespace cifre
