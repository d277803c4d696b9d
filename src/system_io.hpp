#pragma once

#include "byte_streams.hpp"

namespace cifre {

// The process's standard streams, used as raw byte streams: all buffering is the dialogue's own.
// On Windows they stay in the C runtime's text mode, so that Ctrl-Z ends console input and line
// ends are written as CR LF.
inline constexpr int standard_input = 0;
inline constexpr int standard_output = 1;
inline constexpr int standard_error = 2;

class SystemInput final : public InputSource {
 public:
  explicit SystemInput(int descriptor) : descriptor_(descriptor) {}
  ReadResult read(std::span<char> buffer) override;

 private:
  int descriptor_;
};

class SystemOutput final : public OutputSink {
 public:
  explicit SystemOutput(int descriptor) : descriptor_(descriptor) {}
  int write(std::span<const char> bytes) override;

 private:
  int descriptor_;
};

}  // namespace cifre
