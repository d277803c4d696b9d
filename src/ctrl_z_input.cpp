// An input that ends at the first Ctrl-Z, as Windows programs' input does.

#include "ctrl_z_input.hpp"

#include <cstring>

namespace cifre {

ReadResult CtrlZInput::read(std::span<char> buffer) {
  if (ended_) return {};
  ReadResult result = source_.read(buffer);
  if (const void* ctrl_z = std::memchr(buffer.data(), '\x1a', result.bytes)) {
    const auto kept = static_cast<std::size_t>(static_cast<const char*>(ctrl_z) - buffer.data());
    withheld_bytes_ = result.bytes - kept;
    result.bytes = kept;
    ended_ = true;
  }
  return result;
}

void CtrlZInput::give_back(ByteCount unused_bytes) {
  source_.give_back(unused_bytes + withheld_bytes_);
}

}  // namespace cifre
