// Whether this program may write a directory and the files in it, and if
// not, what a sysop needs to put it right: the path, its owner and the user
// the program runs as. A door directory made by another user (a first run
// as root) otherwise fails every call at its first write.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace os {

struct WriteAccessProblem {
  std::string path;       // the host path that may not be written
  std::string owner;      // its owner's name (or number)
  std::string runningAs;  // the user this program runs as
  int error = 0;          // EACCES, EPERM, EROFS, ...
};

// The first of `dosDirectory` and the entries directly in it that this
// program may not write (through the file-fault seam's kOpenForWriting
// step, so tests can refuse one), or nothing when all may be written.
std::optional<WriteAccessProblem> FindUnwritable(std::string_view dosDirectory);
// The same for one path (a directory that cannot be made, say).
WriteAccessProblem DescribeUnwritable(std::string_view dosPath, int error);
// The absolute form of a host path, for a command the sysop can paste.
std::string AbsoluteHostPath(std::string_view dosPath);

// One path's standing: whether it exists, whether the effective user may
// write it (a directory: make and remove entries in it) and who owns it.
struct WriteAccess {
  bool exists = false;
  bool writable = false;
  bool directory = false;
  std::string owner;  // the owner's user name, or its number
  int error = 0;      // why it cannot be written (errno), when it cannot
};
WriteAccess CheckWriteAccess(std::string_view dosPath);
// The name of the user the program runs as (its effective user), or its
// number when it has no name.
std::string RunningUserName();
// Whether descriptor `fd` is open in this process.
bool DescriptorIsOpen(int fd);

}  // namespace os
