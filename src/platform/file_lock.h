// An exclusive advisory lock between processes, held on a small lock file
// that is created when missing and never deleted. The kernel releases it when
// the holder ends, however it ends, so a node that dies cannot block others.
// Taking it never waits: whoever needs it tries again through the clock.
#pragma once

#include <optional>
#include <string_view>

namespace platform {

class FileLock {
 public:
  // One try, without waiting, at the lock on `dosPath`. Gives the lock
  // when it is taken, and also when the file system keeps no advisory locks
  // (a lock that holds nothing: see Held). Gives nothing with `error` 0 when
  // another holder has it, and nothing with `error` set when the lock file
  // cannot be opened or the lock fails otherwise.
  static std::optional<FileLock> TryAcquire(std::string_view dosPath, int& error);
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

  // False when the file system keeps no advisory locks and nothing is held.
  bool Held() const { return fd_ >= 0; }

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  void Release();
  int fd_ = -1;
};

// True for the errors by which a file system says that it keeps no advisory
// locks (a network share without a lock daemon, for one).
bool LockingUnsupported(int error);

}  // namespace platform
