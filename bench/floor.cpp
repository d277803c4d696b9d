// The least that any program doing cifre's job must do, as the floor that the benchmark holds
// cifre to: read its input away in blocks of 128 KiB, then write its output, already made, in
// blocks of 128 KiB from one buffer that stays in the cache.
//
//   floor OUTPUT [ERRORS] < INPUT
//       writes the file OUTPUT to standard output and ERRORS to standard error, each read into
//       the buffer a block at a time (a map of a whole output is slower: its pages fault in one
//       by one);
//   floor --entries COUNT FIRST NEXT TAIL < INPUT
//       writes the dialogue's shape of output: the file FIRST, then COUNT copies of the file
//       NEXT, made from copies that fill the buffer once, then the file TAIL.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

constexpr std::size_t block = std::size_t{128} << 10;

#ifdef _WIN32
// Windows' C runtime reads and writes by descriptor too, in binary mode once told so.
long read_some(int descriptor, char* into, std::size_t size) {
  return _read(descriptor, into, static_cast<unsigned>(size));
}
long write_some(int descriptor, const char* bytes, std::size_t size) {
  return _write(descriptor, bytes, static_cast<unsigned>(size));
}
#else
long read_some(int descriptor, char* into, std::size_t size) {
  return ::read(descriptor, into, size);
}
long write_some(int descriptor, const char* bytes, std::size_t size) {
  return ::write(descriptor, bytes, size);
}
#endif

bool write_all(int descriptor, const char* bytes, std::size_t size) {
  for (std::size_t done = 0; done < size;) {
    const long count = write_some(descriptor, bytes + done, size - done);
    if (count <= 0) return false;
    done += static_cast<std::size_t>(count);
  }
  return true;
}

// Writes the file at `path` to `descriptor`, a block at a time through `buffer`, after the
// `held` bytes that wait at its start; leaves the last block's bytes there, as many as `held`
// says, where `hold_last` asks for it.
bool copy(const char* path, int descriptor, std::vector<char>& buffer, std::size_t& held,
          bool hold_last = false) {
  std::FILE* const file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  // Read straight into `buffer`: the stream's own buffer would copy every block once more.
  (void)std::setvbuf(file, nullptr, _IONBF, 0);
  bool written = true;
  for (std::size_t got = 0;
       written && (got = std::fread(buffer.data() + held, 1, block - held, file)) != 0;) {
    held += got;
    if (held == block || !hold_last) {
      written = write_all(descriptor, buffer.data(), held);
      held = 0;
    }
  }
  (void)std::fclose(file);
  return written;
}

std::string contents(const char* path) {
  std::string text;
  if (std::FILE* const file = std::fopen(path, "rb")) {
    for (int byte = 0; (byte = std::fgetc(file)) != EOF;) text += static_cast<char>(byte);
    (void)std::fclose(file);
  }
  return text;
}

// FIRST, COUNT copies of NEXT, and TAIL, as the dialogue writes them, in blocks of 128 KiB
// from `buffer`: the copies are cut from copies of NEXT made once.
bool write_entries(std::size_t count, const char* first, const char* next, const char* tail,
                   std::vector<char>& buffer) {
  std::size_t held = 0;
  if (!copy(first, 1, buffer, held, true)) return false;
  const std::string prompt = contents(next);
  if (prompt.empty()) return false;
  std::vector<char> copies(block + prompt.size());
  for (std::size_t index = 0; index < copies.size(); ++index) {
    copies[index] = prompt[index % prompt.size()];
  }
  std::size_t phase = 0;
  for (std::size_t left = count * prompt.size(); left != 0;) {
    const std::size_t taken = std::min(left, block - held);
    std::memcpy(buffer.data() + held, copies.data() + phase, taken);
    held += taken;
    left -= taken;
    phase = (phase + taken) % prompt.size();
    if (held == block) {
      if (!write_all(1, buffer.data(), block)) return false;
      held = 0;
    }
  }
  return copy(tail, 1, buffer, held);
}

}  // namespace

int main(int argc, char** argv) {
  const bool entries = argc == 6 && std::strcmp(argv[1], "--entries") == 0;
  if (argc != 2 && argc != 3 && !entries) {
    (void)std::fputs(
        "usage: floor OUTPUT [ERRORS] < INPUT\n"
        "       floor --entries COUNT FIRST NEXT TAIL < INPUT\n",
        stderr);
    return 2;
  }
#ifdef _WIN32
  (void)_setmode(0, _O_BINARY);
  (void)_setmode(1, _O_BINARY);
  (void)_setmode(2, _O_BINARY);
#endif
  std::vector<char> buffer(block);
  while (read_some(0, buffer.data(), block) > 0) {
  }
  if (entries) {
    const auto count = static_cast<std::size_t>(std::strtoull(argv[2], nullptr, 10));
    return write_entries(count, argv[3], argv[4], argv[5], buffer) ? 0 : 1;
  }
  std::size_t held = 0;
  return copy(argv[1], 1, buffer, held) && (argc == 2 || copy(argv[2], 2, buffer, held)) ? 0 : 1;
}
