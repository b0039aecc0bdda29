#include "platform/file_access.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/files.h"

namespace platform {
namespace {

std::string UserName(uid_t uid) {
  if (const passwd* entry = getpwuid(uid)) return entry->pw_name;
  return std::to_string(uid);
}

}  // namespace

WriteAccess CheckWriteAccess(std::string_view dosPath) {
  WriteAccess access;
  const std::string path = HostPath(dosPath);
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    access.error = errno;
    return access;
  }
  access.exists = true;
  access.directory = S_ISDIR(status.st_mode);
  access.owner = UserName(status.st_uid);
  // A directory is written by making and removing its entries.
  const int mode = access.directory ? W_OK | X_OK : W_OK;
  access.writable = faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
  if (!access.writable) access.error = errno;
  return access;
}

std::string RunningUserName() {
  return UserName(geteuid());
}

bool DescriptorIsOpen(int fd) {
  return fd >= 0 && fcntl(fd, F_GETFD) != -1;
}

std::string AbsoluteHostPath(std::string_view dosPath) {
  std::error_code error;
  const auto absolute = std::filesystem::absolute(HostPath(dosPath), error);
  if (error) return HostPath(dosPath);
  std::string path = absolute.lexically_normal().string();
  if (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace platform
