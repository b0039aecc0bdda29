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
#include "platform/file_lock.h"
#include "records/data_files.h"

namespace records {

struct Records;

inline constexpr std::size_t kPlayerNameCapacity = 30;
inline constexpr std::size_t kLastPlayedCapacity = 8;
inline constexpr std::string_view kNeverPlayed = "Never";

struct PlayerRecord {
  std::int16_t recordNo = 0;  // the record's own position in the file, from 0
  std::string name;
  double bestScore = 0;
  double todayScore = 0;
  std::int16_t gamesToday = 0;
  std::int16_t gamesAllowed = 0;
  std::int16_t minutesLeft = 0;
  std::string lastPlayed;  // a date text or "Never"
  // The record as last read; reserved bytes are carried through from here.
  std::array<std::uint8_t, kPlayerRecordSize> raw{};
};

PlayerRecord PlayerFromBytes(std::span<const std::uint8_t, kPlayerRecordSize> bytes);
std::array<std::uint8_t, kPlayerRecordSize> PlayerToBytes(const PlayerRecord& record);

// True when a stored name is the caller's: the same after UpperText, the
// caller's name taken to its first 30 characters as it is stored, blanks at
// either end of both left out.
bool SamePlayerName(std::string_view storedName, std::string_view callerName);

// Sets and gives the player count: the whole records in the file, 0 when it
// cannot be opened.
std::int32_t CountPlayers(Records& records);
// Reads record n (from 1) into `record`; fatal on failure.
void ReadPlayer(std::int32_t n, PlayerRecord& record);
// Reads record n (from 1); false when the database no longer holds it (a
// month roll-over on another node has just emptied it). Other failures are fatal.
bool TryReadPlayer(std::int32_t n, PlayerRecord& record);
// Hands the first `most` players (fewer when the file holds fewer) to
// `onPlayer` in file order, through one open of the file and large reads.
void ForEachPlayer(std::int32_t most, const std::function<void(const PlayerRecord&)>& onPlayer);
// Locked write at the record's own recordNo.
void SavePlayer(door::Door& door, const PlayerRecord& record);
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
std::optional<platform::FileLock> LockCaller(std::string_view callerName);

}  // namespace records
