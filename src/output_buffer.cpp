#include "output_buffer.hpp"

namespace cifre {

bool OutputBuffer::flush() {
  if (used_ != 0) {
    write_through({buffer_.data(), used_});
    used_ = 0;
  }
  return error_ == 0;
}

void OutputBuffer::write_through(std::string_view text) {
  if (error_ == 0) error_ = sink_.write(text);
}

}  // namespace cifre
