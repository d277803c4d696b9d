// The byte streams that the dialogue reads and writes, as interfaces that each system and each
// test implements; with the error codes and byte counts they report.

#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace cifre {

// A failure that a read or a write met, 0 for none: an errno-style code, or a Windows code that
// has none, carried above every errno value (see failure_reason.hpp). Wide enough for every
// Windows code, 0 to 0xFFFFFFFF, beside every errno value.
using ErrorCode = std::int64_t;

// A count of input bytes, or a position in the input: 64 bits wide even where size_t is 32, since
// a pipe can carry more than 4 GiB in one run.
using ByteCount = std::uint64_t;

// What one read brought: some bytes, or none at the end of the input, on a failure, or once the
// output that the input is tied to has failed.
struct ReadResult {
  std::size_t bytes = 0;
  ErrorCode error = 0;  // 0 with no bytes means the input has ended
  // Set, with no bytes, by an input tied to an output that has failed (see dialogue.cpp):
  // nobody would see what comes next, so it is not read.
  bool output_failed = false;
};

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Fills the front of `buffer` with whatever is available, waiting only while nothing is.
  virtual ReadResult read(std::span<char> buffer) = 0;
  // Called once, when the reading is over, with how many of the bytes handed out were not used.
  // An input that other programs share, such as a file, puts them back for them. Of those bytes,
  // any handed out before the last read are the start of one entry, a sign and digits, which
  // that read went on.
  virtual void give_back(ByteCount unused_bytes) = 0;
};

class OutputSink {
 public:
  virtual ~OutputSink() = default;
  // Writes all of `bytes`; returns 0, or the code of the failure.
  virtual ErrorCode write(std::span<const char> bytes) = 0;
};

}  // namespace cifre
