// Starts a Windows program with a standard stream of a kind that shells rarely hand over, feeds
// or drains it, and ends with the program's exit status. What the program writes elsewhere goes
// straight to the launcher's own standard output and error.
//
// Usage: cifre_launcher KIND PROGRAM [ARGUMENT...]
//   non-blocking-input   input from a pipe in PIPE_NOWAIT mode, fed in pieces a moment later,
//                        with an empty write among them
//   non-blocking-output  output into a PIPE_NOWAIT pipe of 4 KiB that is drained late
//   message-pipe         input from a message-mode pipe: a message larger than a read, an
//                        empty message, and a last one
//   disconnecting-server input from a named pipe whose server disconnects once it was read
//   directory            a directory as input
//   listening-pipe       input from a named pipe's server end that no client ever opened
//   outbound-server      output into a named pipe's outbound server end in PIPE_NOWAIT mode, of
//                        4 KiB, drained late: a pipe that GetNamedPipeInfo may not be asked of
//   two-pipes            output and errors into two pipes, the output in message mode, so that
//                        each write is a message: their count follows the program's messages
//   one-pipe             output and errors into one anonymous pipe, drained at once to the
//                        launcher's own output, as a caller that captures both does (`2>&1 |`)
//   output-and-errors    output and errors into an anonymous pipe each, drained at once to the
//                        launcher's own output and errors

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what) {
  (void)std::fprintf(stderr, "cifre_launcher: %s failed with error %lu\n", what, GetLastError());
  std::exit(100);
}

void check(BOOL succeeded, const char* what) {
  if (succeeded == 0) fail(what);
}

SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};

HANDLE inheritable(HANDLE handle) {
  HANDLE copy = nullptr;
  check(DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, TRUE,
                        DUPLICATE_SAME_ACCESS),
        "DuplicateHandle");
  return copy;
}

// A pipe whose one end the program gets, the other staying with the launcher alone.
struct Pipe {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
};

Pipe anonymous_pipe(DWORD size, bool program_reads) {
  Pipe pipe;
  check(CreatePipe(&pipe.read, &pipe.write, &inherited, size), "CreatePipe");
  check(SetHandleInformation(program_reads ? pipe.write : pipe.read, HANDLE_FLAG_INHERIT, 0),
        "SetHandleInformation");
  return pipe;
}

void set_pipe_mode(HANDLE pipe, DWORD mode) {
  check(SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr), "SetNamedPipeHandleState");
}

std::string pipe_name() {
  return R"(\\.\pipe\cifre-launcher-)" + std::to_string(GetCurrentProcessId());
}

HANDLE named_pipe_server(DWORD access, DWORD mode, DWORD buffer_size = 1 << 16) {
  HANDLE server =
      CreateNamedPipeA(pipe_name().c_str(), access, mode, 1, buffer_size, buffer_size, 0, nullptr);
  if (server == INVALID_HANDLE_VALUE) fail("CreateNamedPipe");
  return server;
}

HANDLE reading_client(SECURITY_ATTRIBUTES* inheritance = &inherited) {
  HANDLE client = CreateFileA(pipe_name().c_str(), GENERIC_READ | FILE_WRITE_ATTRIBUTES, 0,
                              inheritance, OPEN_EXISTING, 0, nullptr);
  if (client == INVALID_HANDLE_VALUE) fail("CreateFile on the pipe");
  return client;
}

void write_all(HANDLE handle, std::string_view bytes) {
  DWORD written = 0;
  check(WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr),
        "WriteFile");
  if (written != bytes.size()) fail("a whole WriteFile");
}

// The program, and any arguments for it, as the launcher was given them.
std::string command_line;

HANDLE start(HANDLE input, HANDLE output, HANDLE error = nullptr) {
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = error != nullptr ? error : inheritable(GetStdHandle(STD_ERROR_HANDLE));
  std::string command = command_line;
  PROCESS_INFORMATION process{};
  check(CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                       &startup, &process),
        "CreateProcess");
  CloseHandle(process.hThread);
  return process.hProcess;
}

int status_of(HANDLE process) {
  WaitForSingleObject(process, INFINITE);
  DWORD status = 0;
  check(GetExitCodeProcess(process, &status), "GetExitCodeProcess");
  return static_cast<int>(status);
}

// Copies what comes through `pipe` to the launcher's own output, from half a second on.
void drain_late(HANDLE pipe) {
  Sleep(500);
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  char drained[1024];
  DWORD count = 0;
  while (ReadFile(pipe, drained, sizeof drained, &count, nullptr) != 0) {
    write_all(output, {drained, count});
  }
}

DWORD WINAPI copy_to_own_errors(void* pipe) {
  HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
  std::string copied(1 << 16, '\0');
  DWORD count = 0;
  while (ReadFile(pipe, copied.data(), static_cast<DWORD>(copied.size()), &count, nullptr) != 0) {
    write_all(errors, {copied.data(), count});
  }
  return 0;
}

// Copies what comes through `pipe` to the launcher's own output, at once.
void drain(HANDLE pipe) {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  std::string drained(1 << 16, '\0');
  DWORD count = 0;
  while (ReadFile(pipe, drained.data(), static_cast<DWORD>(drained.size()), &count, nullptr) != 0) {
    write_all(output, {drained.data(), count});
  }
}

HANDLE own_input() { return inheritable(GetStdHandle(STD_INPUT_HANDLE)); }
HANDLE own_output() { return inheritable(GetStdHandle(STD_OUTPUT_HANDLE)); }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    (void)std::fprintf(stderr, "usage: cifre_launcher KIND PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  const std::string_view kind = argv[1];
  for (int argument = 2; argument < argc; ++argument) {
    command_line += std::string(argument == 2 ? "" : " ") + "\"" + argv[argument] + "\"";
  }

  if (kind == "non-blocking-input") {
    const Pipe pipe = anonymous_pipe(0, true);
    set_pipe_mode(pipe.read, PIPE_READMODE_BYTE | PIPE_NOWAIT);
    HANDLE process = start(pipe.read, own_output());
    CloseHandle(pipe.read);
    for (const std::string_view piece : {"5 ", "", "6 ", "-1\r\n"}) {
      Sleep(200);
      write_all(pipe.write, piece);
    }
    CloseHandle(pipe.write);
    return status_of(process);
  }
  if (kind == "non-blocking-output") {
    const Pipe pipe = anonymous_pipe(4096, false);
    set_pipe_mode(pipe.write, PIPE_READMODE_BYTE | PIPE_NOWAIT);
    HANDLE process = start(own_input(), pipe.write);
    CloseHandle(pipe.write);
    drain_late(pipe.read);
    return status_of(process);
  }
  if (kind == "outbound-server") {
    HANDLE server = named_pipe_server(PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_NOWAIT, 4096);
    HANDLE client = reading_client(nullptr);
    DWORD outgoing = 0;
    DWORD incoming = 0;
    if (GetNamedPipeInfo(server, nullptr, &outgoing, &incoming, nullptr) != 0 ||
        GetLastError() != ERROR_ACCESS_DENIED) {
      (void)std::fprintf(stderr, "cifre_launcher: GetNamedPipeInfo took the outbound end\n");
      return 101;
    }
    HANDLE program_end = inheritable(server);
    CloseHandle(server);
    HANDLE process = start(own_input(), program_end);
    CloseHandle(program_end);  // the pipe ends with the program
    drain_late(client);
    return status_of(process);
  }
  if (kind == "two-pipes") {
    HANDLE server =
        named_pipe_server(PIPE_ACCESS_INBOUND, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE);
    HANDLE client = CreateFileA(pipe_name().c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, 0,
                                &inherited, OPEN_EXISTING, 0, nullptr);
    if (client == INVALID_HANDLE_VALUE) fail("CreateFile on the pipe");
    const Pipe errors = anonymous_pipe(0, false);
    HANDLE process = start(own_input(), client, errors.write);
    CloseHandle(client);
    CloseHandle(errors.write);
    HANDLE copier = CreateThread(nullptr, 0, copy_to_own_errors, errors.read, 0, nullptr);
    if (copier == nullptr) fail("CreateThread");
    HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    std::string message(1 << 17, '\0');
    DWORD count = 0;
    int writes = 0;
    while (ReadFile(server, message.data(), static_cast<DWORD>(message.size()), &count, nullptr) !=
           0) {
      write_all(output, {message.data(), count});
      ++writes;
    }
    WaitForSingleObject(copier, INFINITE);
    (void)std::fprintf(stderr, "cifre_launcher: %d writes to standard output\n", writes);
    return status_of(process);
  }
  if (kind == "one-pipe") {
    const Pipe both = anonymous_pipe(0, false);
    HANDLE process = start(own_input(), both.write, both.write);
    CloseHandle(both.write);
    drain(both.read);
    return status_of(process);
  }
  if (kind == "output-and-errors") {
    const Pipe output = anonymous_pipe(0, false);
    const Pipe errors = anonymous_pipe(0, false);
    HANDLE process = start(own_input(), output.write, errors.write);
    CloseHandle(output.write);
    CloseHandle(errors.write);
    HANDLE copier = CreateThread(nullptr, 0, copy_to_own_errors, errors.read, 0, nullptr);
    if (copier == nullptr) fail("CreateThread");
    drain(output.read);
    WaitForSingleObject(copier, INFINITE);
    return status_of(process);
  }
  if (kind == "message-pipe" || kind == "disconnecting-server") {
    const bool messages = kind == "message-pipe";
    HANDLE server =
        named_pipe_server(PIPE_ACCESS_OUTBOUND,
                          messages ? PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE : PIPE_TYPE_BYTE);
    HANDLE client = reading_client();
    if (messages) set_pipe_mode(client, PIPE_READMODE_MESSAGE);
    HANDLE process = start(client, own_output());
    CloseHandle(client);
    if (messages) {
      std::string large;
      for (int i = 0; i < 150'000; ++i) large += "1 ";
      write_all(server, large);
      write_all(server, "");
      write_all(server, "7 -1\r\n");
      CloseHandle(server);
    } else {
      write_all(server, "5 6 ");
      check(FlushFileBuffers(server), "FlushFileBuffers");  // until the program has read it
      check(DisconnectNamedPipe(server), "DisconnectNamedPipe");
    }
    return status_of(process);
  }
  if (kind == "directory") {
    HANDLE directory =
        CreateFileA(".", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    &inherited, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (directory == INVALID_HANDLE_VALUE) fail("CreateFile on a directory");
    return status_of(start(directory, own_output()));
  }
  if (kind == "listening-pipe") {
    HANDLE server = named_pipe_server(PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE);
    return status_of(start(inheritable(server), own_output()));
  }
  (void)std::fprintf(stderr, "cifre_launcher: unknown kind %s\n", argv[1]);
  return 2;
}
