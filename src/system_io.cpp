#include "system_io.hpp"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace cifre {
namespace {

// Both systems take at most INT_MAX bytes per call, which also keeps the count in range for
// Windows' unsigned int parameter.
constexpr std::size_t largest_transfer = INT_MAX;

long long read_some(int descriptor, char* buffer, std::size_t size) {
#ifdef _WIN32
  return _read(descriptor, buffer, static_cast<unsigned>(size));
#else
  return ::read(descriptor, buffer, size);
#endif
}

long long write_some(int descriptor, const char* bytes, std::size_t size) {
#ifdef _WIN32
  return _write(descriptor, bytes, static_cast<unsigned>(size));
#else
  return ::write(descriptor, bytes, size);
#endif
}

}  // namespace

ReadResult SystemInput::read(std::span<char> buffer) {
  const std::size_t size = std::min(buffer.size(), largest_transfer);
  for (;;) {
    const long long count = read_some(descriptor_, buffer.data(), size);
    if (count >= 0) return {static_cast<std::size_t>(count), 0};
    if (errno != EINTR) return {0, errno};
  }
}

int SystemOutput::write(std::span<const char> bytes) {
  while (!bytes.empty()) {
    const long long count =
        write_some(descriptor_, bytes.data(), std::min(bytes.size(), largest_transfer));
    if (count > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(count));
    } else if (count == 0) {
      return EIO;  // a sink that takes nothing would otherwise be retried for ever
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

}  // namespace cifre
