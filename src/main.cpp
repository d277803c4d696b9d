#include "dialogue.hpp"
#include "system_io.hpp"

// Command-line arguments are not used: the whole exchange happens on the standard streams.
int main() {
  cifre::SystemInput input;
  cifre::SystemOutput output(cifre::StandardStream::output, cifre::ClosedPipe::ends_program);
  cifre::SystemOutput diagnostics(cifre::StandardStream::error, cifre::ClosedPipe::fails_write);
  return cifre::run_dialogue(input, output, diagnostics, cifre::detect_surroundings());
}
