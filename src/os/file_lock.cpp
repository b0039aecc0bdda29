#include "os/file_lock.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "os/files.h"

namespace os {
namespace {

// A write lock on `length` bytes from `start` (0: to the end of the file).
struct flock WriteLockOn(std::int64_t start, std::int64_t length) {
  struct flock request {};
  request.l_type = F_WRLCK;
  request.l_whence = SEEK_SET;
  request.l_start = static_cast<off_t>(start);
  request.l_len = static_cast<off_t>(length);
  return request;
}

// Open-file-description locks belong to the open file, not to the process,
// so two holders inside one process exclude each other as well; a kernel
// without them gets classic record locks. Gives 0, EAGAIN when another
// holder has the lock, or the error. A length of 0 is the whole file.
int TryLockRange(int fd, std::int64_t start, std::int64_t length) {
  struct flock request = WriteLockOn(start, length);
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

}  // namespace os

namespace os {

std::int64_t FirstLockedByte(std::string_view dosPath, std::int64_t start, std::int64_t length,
                             int& error) {
  error = 0;
  const std::string host = HostPath(dosPath);
  OwnedDescriptor fd(open(host.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.Valid()) {
    if (errno != ENOENT) error = errno;
    return -1;
  }
  // A write lock conflicts with every other lock, read or write, classic or
  // open-file-description: the kernel names the first it finds.
  struct flock probe = WriteLockOn(start, length);
  int result = 0;
  do result = fcntl(fd.Get(), F_OFD_GETLK, &probe);
  while (result != 0 && errno == EINTR);
  if (result != 0 && errno == EINVAL) {
    probe.l_type = F_WRLCK;
    do result = fcntl(fd.Get(), F_GETLK, &probe);
    while (result != 0 && errno == EINTR);
  }
  if (result != 0) {
    if (!LockingUnsupported(errno)) error = errno;
    return -1;
  }
  if (probe.l_type == F_UNLCK) return -1;
  return std::max<std::int64_t>(probe.l_start, start);
}

}  // namespace os
