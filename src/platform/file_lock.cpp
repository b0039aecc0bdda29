#include "platform/file_lock.h"

#include <fcntl.h>

#include <cerrno>
#include <string>

#include "platform/files.h"

namespace platform {
namespace {

// Open-file-description locks belong to the open file, not to the process,
// so two holders inside one process exclude each other as well; a kernel
// without them gets classic record locks. Gives 0, EAGAIN when another
// holder has the lock, or the error. A length of 0 is the whole file.
int TryLockRange(int fd, std::int64_t start, std::int64_t length) {
  struct flock request {};
  request.l_type = F_WRLCK;
  request.l_whence = SEEK_SET;
  request.l_start = static_cast<off_t>(start);
  request.l_len = static_cast<off_t>(length);
  int result = 0;
  do result = fcntl(fd, F_OFD_SETLK, &request);
  while (result != 0 && errno == EINTR);
  if (result != 0 && errno == EINVAL) {
    do result = fcntl(fd, F_SETLK, &request);
    while (result != 0 && errno == EINTR);
  }
  if (result == 0) return 0;
  return errno == EACCES ? EAGAIN : errno;
}

}  // namespace

bool LockingUnsupported(int error) {
  return error == ENOLCK || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
}

std::optional<FileLock> FileLock::TryAcquire(std::string_view dosPath, int& error) {
  return TryAcquireRange(dosPath, 0, 0, error);
}

std::optional<FileLock> FileLock::TryAcquireByte(std::string_view dosPath, std::int64_t offset,
                                                 int& error) {
  return TryAcquireRange(dosPath, offset, 1, error);
}

std::optional<FileLock> FileLock::TryAcquireRange(std::string_view dosPath, std::int64_t start,
                                                  std::int64_t length, int& error) {
  const std::string host = HostPath(dosPath);
  error = InjectedFault(FileStep::kOpenForWriting, host).error;
  if (error != 0) return std::nullopt;
  OwnedDescriptor fd(open(host.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
  if (!fd.Valid()) {
    error = errno;
    return std::nullopt;
  }
  const int result = TryLockRange(fd.Get(), start, length);
  if (result == 0) return FileLock(std::move(fd));
  fd.Close();
  // Without advisory locks the nodes still have the busy lock file, as they
  // always had; the work goes on rather than the node stopping.
  if (LockingUnsupported(result)) return FileLock(OwnedDescriptor());
  if (result != EAGAIN) error = result;
  return std::nullopt;
}

}  // namespace platform
