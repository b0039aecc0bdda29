// The player database "data\NIBBLET.DAT": one PlayerRecord per player, in the
// order in which players first played.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "door/door.h"
#include "os/file_lock.h"
#include "formats/player_record.h"

namespace records {

struct Records;



// Sets and gives the player count: the whole records in the file, 0 when it
// cannot be opened.
std::int32_t CountPlayers(Records& records);
// Locked write at the record's own recordNo.
void SavePlayer(door::Door& door, const formats::PlayerRecord& record);
// Fills the current player record for a new player at position n; writes nothing.
void NewPlayer(door::Door& door, Records& records, std::int32_t n);
// Makes the current player record the caller's, creating record and file as needed.
void FindOrCreatePlayer(door::Door& door, Records& records);

// The lock that keeps a caller on one node at a time: one byte of
// "data\players.lck", chosen by the caller's name as the database matches
// it, held for the whole call. The kernel drops it when the door ends,
// however it ends, so a crash or a hang-up never keeps the caller out.
inline constexpr std::string_view kCallerLockFile = "data\\players.lck";
std::int64_t CallerLockOffset(std::string_view callerName);
// The lock for `callerName`, or nothing when another node holds it (the
// caller is playing there). A lock file that cannot be opened is fatal.
std::optional<os::FileLock> LockCaller(std::string_view callerName);

}  // namespace records
