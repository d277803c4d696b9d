// What a Windows standard stream's handle is, and where output and errors go.

#include "windows_handles.hpp"

#include <algorithm>

namespace cifre {

StreamKind classify_handle(const HandleFacts& facts) {
  // The console flag is asked first, because GetFileType reports a console as a character device,
  // which the switch would turn into `other`.
  if (facts.console) return {HandleKind::console};
  switch (facts.file_type) {
    case FILE_TYPE_DISK:
      return {facts.directory ? HandleKind::directory : HandleKind::disk_file};
    case FILE_TYPE_PIPE:
      if (facts.pipe_info_given) {
        // Either way round, the smaller buffer bounds what one write can count on.
        const std::uint32_t outgoing = facts.outgoing_buffer;
        const std::uint32_t incoming = facts.incoming_buffer;
        // A size of 0 gives way to the other side's, so that it cannot win the minimum: 0 and 1024
        // give 1024, 65536 and 8192 give 8192, and only 0 with 0 leaves 0, which becomes 4096.
        const std::uint32_t smaller =
            std::min(outgoing == 0 ? incoming : outgoing, incoming == 0 ? outgoing : incoming);
        return {HandleKind::pipe, smaller == 0 ? assumed_pipe_buffer : smaller};
      }
      if (facts.pipe_info_error == ERROR_ACCESS_DENIED) {
        return {HandleKind::pipe, assumed_pipe_buffer};
      }
      return {HandleKind::other};
    default:
      return {HandleKind::other};
  }
}

Destinations destinations(HandleKind output, HandleKind error, std::optional<bool> same_object,
                          FileIds file_ids) {
  if (output != error) return Destinations::two;
  if (output == HandleKind::console || same_object == true || file_ids == FileIds::same) {
    return Destinations::one;
  }
  // An empty `same_object` does not equal true, so it gets past the test above. Doubt needs both
  // sources to be silent: false with unknown IDs gives two.
  const bool unknown = !same_object.has_value() && file_ids == FileIds::unknown;
  return unknown || file_ids == FileIds::same_on_unnumbered_volumes ? Destinations::presumed_one
                                                                    : Destinations::two;
}

}  // namespace cifre
