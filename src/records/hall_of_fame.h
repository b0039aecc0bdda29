// The hall of fame "data\HallFame.Dat": each month's champion, and the name
// of the month now being played.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "door/door.h"
#include "platform/clock.h"
#include "records/data_files.h"

namespace records {

struct Records;

inline constexpr int kMonths = 12;
inline constexpr std::size_t kCurrentMonthCapacity = 3;
inline constexpr std::size_t kChampionNameCapacity = 30;
// The empty entry of the hall of fame (lower-case o, unlike the high scores).
inline constexpr std::string_view kNoChampion = "No-one";

struct HallOfFameRecord {
  std::string currentMonth;  // "Jan".."Dec"
  // January is [0].
  std::array<std::string, kMonths> championNames;
  std::array<double, kMonths> championScores{};
  std::array<std::uint8_t, kHallOfFameRecordSize> raw{};
};

HallOfFameRecord HallOfFameFromBytes(std::span<const std::uint8_t, kHallOfFameRecordSize> bytes);
std::array<std::uint8_t, kHallOfFameRecordSize> HallOfFameToBytes(const HallOfFameRecord& record);

void DefaultHallOfFame(platform::Clock& clock, HallOfFameRecord& record);
void ReadHallOfFame(HallOfFameRecord& record);
// Locked write of record 1, with the "Waiting to access" message.
void SaveHallOfFame(door::Door& door, const HallOfFameRecord& record);
// Loads the record into memory, creating the file with the defaults if needed.
void LoadHallOfFame(door::Door& door, Records& records);

}  // namespace records
