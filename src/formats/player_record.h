// A player's record of "data\NIBBLET.DAT" in its bytes, and reading the
// file without waiting for anyone.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "formats/data_files.h"
#include "os/clock.h"

namespace formats {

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
// Reads record n (from 1) into `record`; fatal on failure.
void ReadPlayer(std::int32_t n, PlayerRecord& record);
// Reads record n (from 1); false when the database no longer holds it (a
// month roll-over on another node has just emptied it). Other failures are fatal.
bool TryReadPlayer(std::int32_t n, PlayerRecord& record);
// Hands the first `most` players (fewer when the file holds fewer) to
// `onPlayer` in file order, through one open of the file and large reads.
void ForEachPlayer(std::int32_t most, const std::function<void(const PlayerRecord&)>& onPlayer);

}  // namespace formats
