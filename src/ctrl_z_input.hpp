// An input that ends at the first Ctrl-Z, as Windows programs' input does.

#pragma once

#include <cstddef>
#include <span>

#include "byte_streams.hpp"

namespace cifre {

// Ends the input at the first Ctrl-Z (0x1A), as Windows programs do wherever their input comes
// from: the bytes before it count, and what was read past it is never handed out. Those bytes go
// back with the unused ones, so that a shared file is left at the Ctrl-Z.
class CtrlZInput final : public InputSource {
 public:
  explicit CtrlZInput(InputSource& source) : source_(source) {}

  ReadResult read(std::span<char> buffer) override;
  void give_back(ByteCount unused_bytes) override;

 private:
  InputSource& source_;
  bool ended_ = false;
  std::size_t withheld_bytes_ = 0;  // from the Ctrl-Z on
};

}  // namespace cifre
