// Who may write a file: whether this process can, who owns the file and
// who the process runs as, so that a door directory set up by the wrong
// user is named before a call fails in it.
#pragma once

#include <string>
#include <string_view>

namespace platform {

struct WriteAccess {
  bool exists = false;
  // For a directory: entries can be made and removed in it.
  bool writable = false;
  bool directory = false;
  std::string owner;  // the owner's user name, or its number
  int error = 0;      // why it cannot be written (errno), when it cannot
};

// Whether the effective user of this process may write `dosPath` (found
// without regard to case, as every file of the door).
WriteAccess CheckWriteAccess(std::string_view dosPath);
// The name of the user the process runs as (its effective user), or its
// number when it has no name.
std::string RunningUserName();
// Whether descriptor `fd` is open in this process.
bool DescriptorIsOpen(int fd);
// The path made absolute from the working directory, on disk spelling.
std::string AbsoluteHostPath(std::string_view dosPath);

}  // namespace platform
