// The least that any program doing cifre's job must do, as the floor that the benchmark holds
// cifre to: read its input away, then write its output, already made, from memory, in blocks of
// 128 KiB, which end on 4 KiB pages of a file, as a kernel writes fastest. The output is the file
// named first, for standard output, and the second where one is named, for standard error; on
// Linux each is mapped rather than read, so that nothing is copied before it is written.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <span>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr std::size_t block = std::size_t{128} << 10;

#ifdef _WIN32
// Windows' C runtime reads and writes by descriptor too, in binary mode once told so.
using Bytes = std::vector<char>;

Bytes load(const char* path) {
  Bytes bytes;
  if (std::FILE* file = std::fopen(path, "rb")) {
    std::vector<char> piece(block);
    for (std::size_t got = 0; (got = std::fread(piece.data(), 1, piece.size(), file)) != 0;) {
      bytes.insert(bytes.end(), piece.data(), piece.data() + got);
    }
    (void)std::fclose(file);
  }
  return bytes;
}
int read_some(char* into, std::size_t size) { return _read(0, into, static_cast<unsigned>(size)); }
bool write_some(int descriptor, std::span<const char> bytes) {
  return _write(descriptor, bytes.data(), static_cast<unsigned>(bytes.size())) ==
         static_cast<int>(bytes.size());
}
#else
using Bytes = std::span<const char>;

Bytes load(const char* path) {
  const int file = ::open(path, O_RDONLY);
  struct stat status {};
  if (file < 0 || ::fstat(file, &status) != 0 || status.st_size == 0) return {};
  const auto size = static_cast<std::size_t>(status.st_size);
  void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, file, 0);
  if (mapped == MAP_FAILED) return {};
  return {static_cast<const char*>(mapped), size};
}
long read_some(char* into, std::size_t size) { return ::read(STDIN_FILENO, into, size); }
bool write_some(int descriptor, std::span<const char> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
    if (written <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}
#endif

bool write_all(int descriptor, std::span<const char> bytes) {
  for (std::size_t done = 0; done < bytes.size(); done += block) {
    if (!write_some(descriptor, bytes.subspan(done, std::min(block, bytes.size() - done)))) {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    (void)std::fputs("usage: floor OUTPUT [ERRORS] < INPUT\n", stderr);
    return 2;
  }
#ifdef _WIN32
  (void)_setmode(0, _O_BINARY);
  (void)_setmode(1, _O_BINARY);
  (void)_setmode(2, _O_BINARY);
#endif
  static std::vector<char> input(std::size_t{256} << 10);
  while (read_some(input.data(), input.size()) > 0) {
  }
  const Bytes output = load(argv[1]);
  const Bytes errors = argc == 3 ? load(argv[2]) : Bytes{};
  return write_all(1, output) && write_all(2, errors) ? 0 : 1;
}
