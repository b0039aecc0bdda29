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
int LockWhole(int fd) {
  struct flock request {};
  request.l_type = F_WRLCK;
  request.l_whence = SEEK_SET;
  request.l_start = 0;
  request.l_len = 0;
  // A termination signal interrupts the wait (the handlers do not restart
  // system calls) and ends it; any other interruption waits on.
  for (;;) {
    if (fcntl(fd, F_OFD_SETLKW, &request) == 0) return 0;
    if (errno == EINTR && TerminationSignal() == 0) continue;
    if (errno != EINVAL) return errno;
    break;
  }
  for (;;) {
    if (fcntl(fd, F_SETLKW, &request) == 0) return 0;
    if (errno != EINTR || TerminationSignal() != 0) return errno;
  }
}

}  // namespace

std::optional<FileLock> FileLock::Acquire(std::string_view designName, int& error) {
  const int fd = open(HostPath(designName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = errno;
    return std::nullopt;
  }
  error = LockWhole(fd);
  if (error != 0) {
    close(fd);
    if (error == EINTR && TerminationSignal() != 0) throw ProgramEnd{0};
    return std::nullopt;
  }
  return FileLock(fd);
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
