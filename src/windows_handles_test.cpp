// Tests of the judgments of Windows' handles: their kinds, and where output and errors go.

#include "windows_handles.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace cifre {
namespace {

// Each row is what Microsoft's documentation says GetConsoleMode, GetFileType,
// GetFileInformationByHandle and GetNamedPipeInfo tell of a handle, and the kind it is taken for.
TEST(WindowsHandles, TellsTheKindOfAHandleAsWindowsDocumentsIt) {
  struct Case {
    const char* what = "";
    HandleFacts facts;
    HandleKind kind{};
    std::size_t pipe_buffer_size = 0;
  };
  const Case cases[] = {
      {"GetConsoleMode: succeeds on a console handle", {.console = true}, HandleKind::console},
      {"GetFileType: FILE_TYPE_DISK, a disk file",
       {.file_type = FILE_TYPE_DISK},
       HandleKind::disk_file},
      {"GetFileInformationByHandle: FILE_ATTRIBUTE_DIRECTORY",
       {.file_type = FILE_TYPE_DISK, .directory = true},
       HandleKind::directory},
      {"GetFileType: FILE_TYPE_CHAR, a character device such as NUL",
       {.file_type = FILE_TYPE_CHAR},
       HandleKind::other},
      {"GetFileType: FILE_TYPE_UNKNOWN", {.file_type = FILE_TYPE_UNKNOWN}, HandleKind::other},
      {"GetNamedPipeInfo: a pipe gives its buffer sizes",
       {.file_type = FILE_TYPE_PIPE,
        .pipe_info_given = true,
        .outgoing_buffer = 65536,
        .incoming_buffer = 8192},
       HandleKind::pipe,
       8192},
      {"GetNamedPipeInfo: a pipe whose outgoing buffer is allocated as needed (0)",
       {.file_type = FILE_TYPE_PIPE, .pipe_info_given = true, .incoming_buffer = 1024},
       HandleKind::pipe,
       1024},
      {"GetNamedPipeInfo: both buffers allocated as needed",
       {.file_type = FILE_TYPE_PIPE, .pipe_info_given = true},
       HandleKind::pipe,
       assumed_pipe_buffer},
      {"GetNamedPipeInfo: a write-only handle without FILE_READ_ATTRIBUTES (an outbound server "
       "end, a client opened for writing only) fails with ERROR_ACCESS_DENIED",
       {.file_type = FILE_TYPE_PIPE, .pipe_info_error = ERROR_ACCESS_DENIED},
       HandleKind::pipe,
       assumed_pipe_buffer},
      {"GetFileType: FILE_TYPE_PIPE is also a socket, which GetNamedPipeInfo refuses",
       {.file_type = FILE_TYPE_PIPE, .pipe_info_error = ERROR_INVALID_FUNCTION},
       HandleKind::other},
      {"GetNamedPipeInfo: a socket refused with another code",
       {.file_type = FILE_TYPE_PIPE, .pipe_info_error = ERROR_INVALID_HANDLE},
       HandleKind::other},
  };
  for (const Case& tried : cases) {
    SCOPED_TRACE(tried.what);
    const StreamKind kind = classify_handle(tried.facts);
    EXPECT_EQ(kind.kind, tried.kind);
    EXPECT_EQ(kind.pipe_buffer_size, tried.pipe_buffer_size);
  }
}

// Where standard output and error are one destination, each message goes after the output
// before it; elsewhere messages are collected, which a flood of refused words needs. Proof of one
// destination is what the documentation offers: CompareObjectHandles (Windows 10 and later) says
// whether two handles are the same object, and GetFileInformationByHandle's volume serial number
// and file index name one file. The console is one screen.
TEST(WindowsHandles, TellsWhereOutputAndMessagesGo) {
  using Kind = HandleKind;
  using Ids = FileIds;
  struct Case {
    const char* what = "";
    Kind output{};
    Kind error{};
    std::optional<bool> same_object;
    FileIds file_ids{};
    Destinations expected = Destinations::two;
  };
  const std::optional<bool> unknown;
  const Case cases[] = {
      {"the console", Kind::console, Kind::console, false, Ids::unknown, Destinations::one},
      {"the console and a pipe", Kind::console, Kind::pipe, false, Ids::different,
       Destinations::two},
      {"one pipe (2>&1)", Kind::pipe, Kind::pipe, true, Ids::unknown, Destinations::one},
      {"two pipes", Kind::pipe, Kind::pipe, false, Ids::unknown, Destinations::two},
      {"one pipe under Wine, a handle each", Kind::pipe, Kind::pipe, false,
       Ids::same_on_unnumbered_volumes, Destinations::presumed_one},
      {"two pipes under Wine", Kind::pipe, Kind::pipe, false, Ids::different, Destinations::two},
      {"two pipes, before Windows 10", Kind::pipe, Kind::pipe, unknown, Ids::unknown,
       Destinations::presumed_one},
      {"one file", Kind::disk_file, Kind::disk_file, true, Ids::same, Destinations::one},
      {"one file opened twice", Kind::disk_file, Kind::disk_file, false, Ids::same,
       Destinations::one},
      {"one file, before Windows 10", Kind::disk_file, Kind::disk_file, unknown, Ids::same,
       Destinations::one},
      // Under Wine, and on some RAM disks and network shares, every volume's serial number is 0:
      // two files of the same number on two volumes must not be taken for one.
      {"one file or two, on volumes without a serial number", Kind::disk_file, Kind::disk_file,
       false, Ids::same_on_unnumbered_volumes, Destinations::presumed_one},
      {"one file through one handle, on a volume without a serial number", Kind::disk_file,
       Kind::disk_file, true, Ids::same_on_unnumbered_volumes, Destinations::one},
      {"two files", Kind::disk_file, Kind::disk_file, false, Ids::different, Destinations::two},
      {"two files, before Windows 10", Kind::disk_file, Kind::disk_file, unknown, Ids::different,
       Destinations::two},
      {"two NUL devices", Kind::other, Kind::other, false, Ids::unknown, Destinations::two},
      {"a file and a pipe", Kind::disk_file, Kind::pipe, unknown, Ids::unknown, Destinations::two},
  };
  for (const Case& tried : cases) {
    SCOPED_TRACE(tried.what);
    EXPECT_EQ(destinations(tried.output, tried.error, tried.same_object, tried.file_ids),
              tried.expected);
  }
}

}  // namespace
}  // namespace cifre
