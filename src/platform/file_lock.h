// An exclusive advisory lock between processes, held on a small lock file
// that is created when missing and never deleted. The kernel releases it when
// the holder ends, however it ends, so a node that dies cannot block others.
#pragma once

#include <optional>
#include <string_view>

namespace platform {

class FileLock {
 public:
  // Blocks until this process holds the lock on `designName`. Gives nothing
  // and sets `error` when the lock file cannot be opened or locked.
  static std::optional<FileLock> Acquire(std::string_view designName, int& error);
  // The same without waiting: when another holder has the lock, gives
  // nothing and sets `error` to EWOULDBLOCK.
  static std::optional<FileLock> TryAcquire(std::string_view designName, int& error);
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock();

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  void Release();
  int fd_ = -1;
};

}  // namespace platform
