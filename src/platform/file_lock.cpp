#include "platform/file_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/files.h"
#include "platform/program_end.h"
#include "platform/signals.h"

namespace platform {
namespace {

// Open-file-description locks belong to the open file, not to the process,
// so two holders inside one process exclude each other as well; a kernel
// without them gets classic record locks.
int LockWhole(int fd, bool wait) {
  struct flock request {};
  request.l_type = F_WRLCK;
  request.l_whence = SEEK_SET;
  request.l_start = 0;
  request.l_len = 0;
  const auto busy = [](int error) { return error == EAGAIN || error == EACCES; };
  // A termination signal interrupts the wait (the handlers do not restart
  // system calls) and ends it; any other interruption waits on.
  for (;;) {
    if (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &request) == 0) return 0;
    if (errno == EINTR && TerminationSignal() == 0) continue;
    if (!wait && busy(errno)) return EWOULDBLOCK;
    if (errno != EINVAL) return errno;
    break;
  }
  for (;;) {
    if (fcntl(fd, wait ? F_SETLKW : F_SETLK, &request) == 0) return 0;
    if (errno == EINTR && TerminationSignal() == 0) continue;
    if (!wait && busy(errno)) return EWOULDBLOCK;
    return errno;
  }
}

std::optional<int> OpenLocked(std::string_view designName, bool wait, int& error) {
  const int fd = open(HostPath(designName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = errno;
    return std::nullopt;
  }
  error = LockWhole(fd, wait);
  if (error != 0) {
    close(fd);
    if (error == EINTR && TerminationSignal() != 0) throw ProgramEnd{0};
    return std::nullopt;
  }
  return fd;
}

}  // namespace

std::optional<FileLock> FileLock::Acquire(std::string_view designName, int& error) {
  const auto fd = OpenLocked(designName, true, error);
  if (!fd) return std::nullopt;
  return FileLock(*fd);
}

std::optional<FileLock> FileLock::TryAcquire(std::string_view designName, int& error) {
  const auto fd = OpenLocked(designName, false, error);
  if (!fd) return std::nullopt;
  return FileLock(*fd);
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_) {
  other.fd_ = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FileLock::~FileLock() {
  Release();
}

// Closing the descriptor releases the lock.
void FileLock::Release() {
  if (fd_ < 0) return;
  close(fd_);
  fd_ = -1;
}

}  // namespace platform
