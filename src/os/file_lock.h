// An exclusive advisory lock between processes, held on a small lock file
// that is created when missing and never deleted. The kernel releases it when
// the holder ends, however it ends, so a node that dies cannot block others.
// Taking it never waits: whoever needs it tries again through the clock.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "os/owned_descriptor.h"

namespace os {

class FileLock {
 public:
  // One try, without waiting, at the lock on `dosPath`. Gives the lock
  // when it is taken, and also when the file system keeps no advisory locks
  // (a lock that holds nothing: see Held). Gives nothing with `error` 0 when
  // another holder has it, and nothing with `error` set when the lock file
  // cannot be opened or the lock fails otherwise.
  static std::optional<FileLock> TryAcquire(std::string_view dosPath, int& error);
  // The same for one byte at `offset` of the lock file, which is never
  // written: holders of other bytes do not exclude each other. The offset
  // may lie far beyond the file's end.
  static std::optional<FileLock> TryAcquireByte(std::string_view dosPath, std::int64_t offset,
                                                int& error);

  // False when the file system keeps no advisory locks and nothing is held.
  bool Held() const { return fd_.Valid(); }

 private:
  static std::optional<FileLock> TryAcquireRange(std::string_view dosPath, std::int64_t start,
                                                 std::int64_t length, int& error);
  // Closing the descriptor releases the lock.
  explicit FileLock(OwnedDescriptor fd) : fd_(std::move(fd)) {}
  OwnedDescriptor fd_;
};

// True for the errors by which a file system says that it keeps no advisory
// locks (a network share without a lock daemon, for one).
bool LockingUnsupported(int error);

}  // namespace os

namespace os {

// Where another holder (another process, or another open of the file) keeps
// an advisory lock on bytes [start, start + length) of the file: the offset
// of the first such lock, -1 when none does. A missing file, or a file
// system without advisory locks, holds none. `error` is set when the file
// cannot be looked at.
std::int64_t FirstLockedByte(std::string_view dosPath, std::int64_t start, std::int64_t length,
                             int& error);

}  // namespace os
