// The program: the system's standard streams handed to the dialogue, and its status returned.

#include "dialogue.hpp"
#include "system_io.hpp"

// Command-line arguments are not used: the whole exchange happens on the standard streams.
int main() {
  const cifre::ClosedPipe closed_pipe = cifre::prepare_process();
  const cifre::StandardStreams streams = cifre::open_standard_streams(closed_pipe);
  // Kept with the program rather than on the stack, whose size Windows limits to 1 MiB.
  static cifre::DialogueStorage storage;
  const int status = cifre::run_dialogue(streams.input, streams.output, streams.error, storage,
                                         cifre::system_memory(), streams.surroundings);
  if (streams.output_reader_left && closed_pipe == cifre::ClosedPipe::ends_program) {
    cifre::end_as_closed_pipe();
  }
  return status;
}
