// The busy lock: a small file whose existence says that some node is writing
// a data record. A writer that finds it announces it (for most files), waits
// once for 5000 ms and takes it over; it never waits twice.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "door/door.h"
#include "os/file_lock.h"
#include "os/files.h"

namespace records {

inline constexpr int kBusyLockWaitMs = 5000;
// The lock file's only line.
inline constexpr std::string_view kBusyLockText = "BUSY BUSY BUSY\r\n";

bool BusyLockPresent();
// Creates (or truncates) the lock file and writes its line; fatal on failure.
void CreateBusyLock();
// Deletes the lock file if it is there; a failed deletion is fatal.
void RemoveBusyLock();

// The operating-system lock on data/nibblet.lck, held while players are
// counted and appended or the database is replaced. Its holders keep it for
// one record's write; a holder that keeps it this long is stuck (a stopped
// process, a hung network share), and the call ends with a fatal error
// naming the file rather than hanging the node.
inline constexpr int kAppendLockWaitMs = 5000;
inline constexpr int kAppendLockRetryMs = 50;
// Takes that lock, trying again every kAppendLockRetryMs through the clock
// for at most kAppendLockWaitMs. Meanwhile a hang-up, the sysop's hot keys
// (F9 among them) and a termination signal end the call as they do
// anywhere. On a file system without advisory locks the lock holds nothing
// and the busy lock file alone keeps the nodes apart.
os::FileLock HoldAppendLock(door::Door& door);

// How a writer reacts to a lock it finds.
struct LockedWriteRules {
  bool announce = true;  // "Waiting to access <file>" on its own line
  bool wait = true;      // one wait of kBusyLockWaitMs
};

// The locked write around `writeStep`, which transfers one whole record of
// `file`: test the lock once (announcing it and waiting as the rules say),
// take it, run the step, release it. The lock is released also when the step
// ends the program with a file error.
void LockedWrite(door::Door& door, std::string_view file, LockedWriteRules rules,
                 const std::function<void()>& writeStep);
// The locked write of one whole record at record index `index` (from 0) of
// `file`: test the lock once, take it, write, release it. The lock is
// released also when the write fails.
void LockedWrite(door::Door& door, std::string_view file, std::int64_t index,
                 std::span<const std::uint8_t> record, LockedWriteRules rules);

// The locked write of the one record of a file of one record (high scores,
// statistics, hall of fame): the whole file is replaced at once
// (ReplaceSingleRecord), so that readers, who never look at the lock, find
// one whole record.
void LockedReplace(door::Door& door, std::string_view file, std::span<const std::uint8_t> record,
                   LockedWriteRules rules,
                   os::ReplaceSync sync = os::ReplaceSync::kSynced);

}  // namespace records
