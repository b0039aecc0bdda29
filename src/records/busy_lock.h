// The busy lock: a small file whose existence says that some node is writing
// a data record. A writer that finds it announces it (for most files), waits
// once for 5000 ms and takes it over; it never waits twice.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "door/door.h"

namespace records {

inline constexpr int kBusyLockWaitMs = 5000;
// The lock file's only line.
inline constexpr std::string_view kBusyLockText = "BUSY BUSY BUSY\r\n";

bool BusyLockPresent();
// Creates (or truncates) the lock file and writes its line; fatal on failure.
void CreateBusyLock();
// Deletes the lock file if it is there; a failed deletion is fatal.
void RemoveBusyLock();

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

}  // namespace records
