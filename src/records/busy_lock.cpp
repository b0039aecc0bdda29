#include "records/busy_lock.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "door/console_output.h"
#include "formats/data_files.h"
#include "os/files.h"
#include "os/program_end.h"
#include "prompts/colour_writer.h"
#include "sysop/key_wait.h"
#include "sysop/supervision.h"
#include "text/dos_files.h"

namespace records {
namespace {

// Takes the lock away again when a write ends the program half-way, so that
// other nodes do not pay a wait for it; errors here are the lesser matter.
class HeldBusyLock {
 public:
  HeldBusyLock() { CreateBusyLock(); }
  ~HeldBusyLock() {
    if (!released_) os::DeleteFile(formats::kBusyLockFile);
  }
  void Release() {
    released_ = true;
    RemoveBusyLock();
  }

 private:
  bool released_ = false;
};

}  // namespace

bool BusyLockPresent() {
  return os::FileExists(formats::kBusyLockFile);
}

void CreateBusyLock() {
  const int error = os::WriteWholeFile(formats::kBusyLockFile, kBusyLockText);
  if (error != 0) os::ThrowFileError("create", std::string(formats::kBusyLockFile), error);
}

void RemoveBusyLock() {
  text::DeleteIfExists(formats::kBusyLockFile);
}

os::FileLock HoldAppendLock(door::Door& door) {
  std::optional<os::FileLock> held;
  const auto take = [&held] {
    int error = 0;
    held = os::FileLock::TryAcquire(formats::kAppendLockFile, error);
    if (error != 0) os::ThrowFileError("lock", std::string(formats::kAppendLockFile), error);
    return held.has_value();
  };
  if (take()) return std::move(*held);
  sysop::WaitRequest request;
  request.wanted = [&door, &take] {
    // The sysop's hot keys act; other local keys typed meanwhile are dropped.
    sysop::DropSysopKeys(door);
    return take();
  };
  request.deadlineMs = door.clock.MonotonicMs() + kAppendLockWaitMs;
  request.pollMs = kAppendLockRetryMs;
  request.callerBytes = false;
  request.flushEachTurn = true;
  if (sysop::SupervisedWait(door, request) == sysop::WaitEnd::kWanted) return std::move(*held);
  throw os::FatalError{EAGAIN, "Runtime error " + std::to_string(EAGAIN) + ": cannot lock '" +
                                   std::string(formats::kAppendLockFile) +
                                   "': another process has held it for more than " +
                                   std::to_string(kAppendLockWaitMs / 1000) + " seconds"};
}

void LockedWrite(door::Door& door, std::string_view file, LockedWriteRules rules,
                 const std::function<void()>& writeStep) {
  if (BusyLockPresent()) {
    if (rules.announce) {
      prompts::NewLine(door);
      prompts::WriteCoded(door, std::string("^\\04Waiting to access ") + std::string(file));
      prompts::NewLine(door);
    }
    // One wait only: afterwards the lock is taken over, whoever holds it.
    if (rules.wait) sysop::Delay(door, kBusyLockWaitMs);
    RemoveBusyLock();
  }
  HeldBusyLock lock;
  writeStep();
  lock.Release();
}

void LockedWrite(door::Door& door, std::string_view file, std::int64_t index,
                 std::span<const std::uint8_t> record, LockedWriteRules rules) {
  const std::vector<std::uint8_t> copy(record.begin(), record.end());
  LockedWrite(door, file, rules,
              [&] { formats::WriteRecordAt(file, index, copy).ThrowIfFailed(file); });
}

void LockedReplace(door::Door& door, std::string_view file, std::span<const std::uint8_t> record,
                   LockedWriteRules rules, os::ReplaceSync sync) {
  const std::vector<std::uint8_t> copy(record.begin(), record.end());
  LockedWrite(door, file, rules,
              [&] { formats::ReplaceSingleRecord(file, copy, sync).ThrowIfFailed(file); });
}

}  // namespace records
