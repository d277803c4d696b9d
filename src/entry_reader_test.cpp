// Tests of the reader, held to the standard library's formatted extraction.

#include "entry_reader.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <span>
#include <string>
#include <vector>

#include "reference_extraction.hpp"
#include "scripted_streams.hpp"

namespace cifre {
namespace {

using namespace std::string_literals;
using test_support::ReferenceEntry;
using test_support::ScriptedInput;
using Kind = Entry::Kind;

// Reads every entry, with the whole discarded word for rejected ones, as the reference gives it.
std::vector<ReferenceEntry> read_all(const std::string& text, std::size_t piece_size) {
  ScriptedInput input(text, piece_size);
  std::vector<char> buffer(std::size_t{1} << 16);
  EntryReader reader(input, buffer);
  std::vector<ReferenceEntry> entries;
  for (;;) {
    const Entry entry = reader.next();
    if (entry.kind == Kind::value) {
      entries.push_back({Kind::value, entry.value});
    } else if (entry.kind == Kind::not_an_integer || entry.kind == Kind::out_of_range) {
      EXPECT_FALSE(reader.rejected_word().cut()) << "the words here are short";
      entries.push_back({entry.kind, 0, std::string(reader.rejected_word().text())});
    } else {
      entries.push_back({entry.kind});
      return entries;
    }
  }
}

TEST(EntryReader, AgreesWithStandardExtraction) {
  const std::string texts[] = {
      "0 -0 +0 007 +04 -01 -1",
      "2147483647 -2147483648 2147483648 -2147483649",
      "99999999999999999999999 -000000000000000000000000000000000002147483648",
      "\t\n\v\f\r 5\r\n6\r\n",
      "+ - -- --1 +-1 -+1 1-2 abc 3.5 12abc 0x1f 1,000 1e3 .5",
      "7\0008 \x1b[31m \xff\xfe 9"s,
      "12",
      "-",
      "",
      "   ",
  };
  for (const std::string& text : texts) {
    for (const std::size_t piece_size : test_support::piece_sizes) {
      SCOPED_TRACE("text \"" + text + "\", pieces of " + std::to_string(piece_size));
      EXPECT_EQ(read_all(text, piece_size), test_support::reference_entries(text));
    }
  }
}

TEST(EntryReader, ReadsTheCasesThatMatterMost) {
  const std::vector<ReferenceEntry> expected = {
      {Kind::value, 4},
      {Kind::value, -1},
      {Kind::value, 3},
      {Kind::not_an_integer, 0, ".5"},
      {Kind::not_an_integer, 0, "--1"},
      {Kind::out_of_range, 0, "2147483648x"},
      {Kind::value, -2147483647 - 1},
      {Kind::value, 26},
      {Kind::end_of_input},
  };
  for (const std::size_t piece_size : test_support::piece_sizes) {
    SCOPED_TRACE(piece_size);
    EXPECT_EQ(read_all("+04 -01 3.5 --1 2147483648x -2147483648\n26", piece_size), expected);
  }
}

// A rejected word is kept to the excerpt's limit, however long it is, and marked as cut only
// where it went on past it.
TEST(EntryReader, KeepsOnlyTheStartOfALongRejectedWord) {
  const std::string digits(5000, '9');
  const std::string at_the_limit(WordExcerpt::limit, 'z');
  struct Case {
    const char* name;
    std::string word;
    Kind kind;
    bool cut;
  };
  const Case cases[] = {
      {"a long word", "x" + digits, Kind::not_an_integer, true},
      {"long digits", digits, Kind::out_of_range, true},
      {"a word of exactly the limit", at_the_limit, Kind::not_an_integer, false},
  };
  for (const Case& tried : cases) {
    for (const std::size_t piece_size :
         {std::size_t{3}, std::size_t{7}, test_support::all_at_once}) {
      SCOPED_TRACE(std::string(tried.name) + " in pieces of " + std::to_string(piece_size));
      ScriptedInput input(tried.word + " 5", piece_size);
      std::array<char, 64> buffer{};
      EntryReader reader(input, buffer);
      ASSERT_EQ(reader.next().kind, tried.kind);
      EXPECT_EQ(reader.rejected_word().text(), tried.word.substr(0, WordExcerpt::limit));
      EXPECT_EQ(reader.rejected_word().cut(), tried.cut);
      EXPECT_EQ(reader.next().value, 5);
    }
  }
}

// A pipe may carry more than 4 GiB, past what a 32-bit size_t counts: a word that a read ends
// in the middle of, there, is still quoted from its own bytes, and the input is given back to
// where it should be.
TEST(EntryReader, CountsPastFourGibibytes) {
  const ByteCount just_below = (ByteCount{1} << 32) - 4;
  ScriptedInput input("abcdefgh 5 6", 4);
  std::array<char, 8> buffer{};
  EntryReader reader(input, buffer, just_below);
  ASSERT_EQ(reader.next().kind, Kind::not_an_integer);
  EXPECT_EQ(reader.rejected_word().text(), "abcdefgh");
  EXPECT_EQ(reader.next().value, 5);
  reader.give_back_unused();
  EXPECT_EQ(input.offset(), 10U);
}

// Only the end of the input ends a word as white space does: one that a failed read cuts short
// is neither taken nor refused, and goes back to the source.
TEST(EntryReader, KeepsWhatWasReadBeforeAFailureAndNotTheWordItCut) {
  struct Case {
    const char* name;
    std::string text;  // the read after it fails
    std::vector<ReferenceEntry> entries;
    std::size_t taken;  // where the input is left
  };
  const Case cases[] = {
      {"after white space", "1 23 ", {{Kind::value, 1}, {Kind::value, 23}}, 5},
      {"inside a number", "1 23", {{Kind::value, 1}}, 2},
      {"inside -1", "1 -1", {{Kind::value, 1}}, 2},
      {"after a sign", "1 -", {{Kind::value, 1}}, 2},
      {"inside a word after a number", "1 12abc", {{Kind::value, 1}, {Kind::value, 12}}, 4},
      {"inside a character", "1 a\xc3", {{Kind::value, 1}}, 2},
  };
  for (const Case& tried : cases) {
    for (const std::size_t piece_size : test_support::piece_sizes) {
      for (const std::size_t buffer_size : {std::size_t{3}, std::size_t{64}}) {
        SCOPED_TRACE(std::string(tried.name) + ", pieces of " + std::to_string(piece_size) +
                     ", a buffer of " + std::to_string(buffer_size));
        ScriptedInput input(tried.text, piece_size, EIO);
        std::vector<char> buffer(buffer_size);
        EntryReader reader(input, buffer);
        std::vector<ReferenceEntry> entries;
        Entry entry = reader.next();
        for (; entry.kind == Kind::value; entry = reader.next()) {
          entries.push_back({Kind::value, entry.value});
        }
        EXPECT_EQ(entries, tried.entries);
        EXPECT_EQ(entry.kind, Kind::read_error);
        EXPECT_EQ(reader.read_error(), EIO);
        reader.give_back_unused();
        EXPECT_EQ(input.offset(), tried.taken);
      }
    }
  }
}

TEST(EntryReader, DoesNotReadAgainAfterTheInputHasEnded) {
  // On a terminal every further read would wait for another Ctrl-D.
  ScriptedInput input("5", 1);
  std::array<char, 64> buffer{};
  EntryReader reader(input, buffer);
  EXPECT_EQ(reader.next().value, 5);
  EXPECT_EQ(reader.next().kind, Kind::end_of_input);
  EXPECT_EQ(reader.next().kind, Kind::end_of_input);
  EXPECT_EQ(input.reads, 2);
}

// Hands out its source's bytes, then, at the given read, says that the output it is tied to
// has failed.
class OutputFailsAtRead final : public InputSource {
 public:
  OutputFailsAtRead(InputSource& source, int failing_read)
      : source_(source), failing_read_(failing_read) {}

  ReadResult read(std::span<char> buffer) override {
    if (++reads_ == failing_read_) return {.output_failed = true};
    return source_.read(buffer);
  }
  void give_back(ByteCount unused_bytes) override { source_.give_back(unused_bytes); }

 private:
  InputSource& source_;
  int failing_read_;
  int reads_ = 0;
};

TEST(EntryReader, AWordCutShortByCallingTheReadingOffIsNotTaken) {
  struct Case {
    const char* name;
    int failing_read;
    std::size_t taken;  // where the input is left
  };
  // "7 " comes in the first read, the word in the next three, and the blank that ends it in the
  // fifth.
  const Case cases[] = {
      {"at the white space before the word", 2, 2},
      {"in its first piece", 3, 2},
      {"after several pieces", 4, 2},
      {"at the read that would end it", 5, 2},
  };
  for (const Case& tried : cases) {
    SCOPED_TRACE(tried.name);
    for (const std::string word : {"123456", "abcdef"}) {
      ScriptedInput input("7 " + word + " 9", 2);
      OutputFailsAtRead source(input, tried.failing_read);
      std::array<char, 3> buffer{};
      EntryReader reader(source, buffer);
      EXPECT_EQ(reader.next().value, 7);
      EXPECT_EQ(reader.next().kind, Kind::output_failed);
      reader.give_back_unused();
      EXPECT_EQ(input.offset(), tried.taken);
    }
  }
}

}  // namespace
}  // namespace cifre
