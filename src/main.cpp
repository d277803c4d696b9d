#include "dialogue.hpp"
#include "system_io.hpp"

// Command-line arguments are not used: the whole exchange happens on the standard streams.
int main() {
  const cifre::ClosedPipe closed_pipe = cifre::prepare_process();
  cifre::SystemInput input;
  cifre::SystemOutput output(cifre::StandardStream::output);
  cifre::SystemOutput diagnostics(cifre::StandardStream::error);
  const int status =
      cifre::run_dialogue(input, output, diagnostics, cifre::detect_surroundings(closed_pipe));
  if (output.reader_left() && closed_pipe == cifre::ClosedPipe::ends_program) {
    cifre::end_as_closed_pipe();
  }
  return status;
}
