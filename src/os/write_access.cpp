#include "os/write_access.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <memory>
#include <vector>

#include "os/files.h"

namespace os {
namespace {

std::string UserName(uid_t uid) {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr)
    return found->pw_name;
  return std::to_string(uid);
}

// 0 when the effective user may write `hostPath` (and, for a directory,
// make and remove entries in it), else the reason.
int WriteError(const std::string& hostPath, bool directory) {
  if (const int injected = InjectedFault(FileStep::kOpenForWriting, hostPath).error; injected != 0)
    return injected;
  const int mode = directory ? (W_OK | X_OK) : W_OK;
  if (faccessat(AT_FDCWD, hostPath.c_str(), mode, AT_EACCESS) == 0) return 0;
  return errno == ENOENT ? 0 : errno;
}

}  // namespace

std::string AbsoluteHostPath(std::string_view dosPath) {
  std::string host = HostPath(dosPath);
  if (!host.empty() && host.front() == '/') return host;
  char cwd[PATH_MAX];
  if (getcwd(cwd, sizeof cwd) == nullptr) return host;
  std::string absolute = cwd;
  if (host == "." || host.empty()) return absolute;
  if (host.starts_with("./")) host.erase(0, 2);
  return absolute + "/" + host;
}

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
  access.error = WriteError(path, access.directory);
  access.writable = access.error == 0;
  return access;
}

std::string RunningUserName() {
  return UserName(geteuid());
}

bool DescriptorIsOpen(int fd) {
  return fd >= 0 && fcntl(fd, F_GETFD) != -1;
}

WriteAccessProblem DescribeUnwritable(std::string_view dosPath, int error) {
  WriteAccessProblem problem;
  problem.path = AbsoluteHostPath(dosPath);
  struct stat status {};
  problem.owner = stat(problem.path.c_str(), &status) == 0 ? UserName(status.st_uid) : "?";
  problem.runningAs = RunningUserName();
  problem.error = error;
  return problem;
}

std::optional<WriteAccessProblem> FindUnwritable(std::string_view dosDirectory) {
  const std::string directory = HostPath(dosDirectory);
  if (const int error = WriteError(directory, true); error != 0)
    return DescribeUnwritable(dosDirectory, error);
  std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(directory.c_str()), closedir);
  if (!listing) return std::nullopt;
  while (const dirent* entry = readdir(listing.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string path = directory + "/" + name;
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) continue;
    // A symbolic link is written through; what it points at must be writable.
    if (S_ISLNK(status.st_mode) && stat(path.c_str(), &status) != 0) continue;
    if (!S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) continue;
    if (const int error = WriteError(path, S_ISDIR(status.st_mode)); error != 0)
      return DescribeUnwritable(std::string(dosDirectory) + "/" + name, error);
  }
  return std::nullopt;
}

}  // namespace os
