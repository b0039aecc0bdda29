// The hall of fame of "data\HallFame.Dat" in its bytes, and reading it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "formats/data_files.h"
#include "os/clock.h"

namespace formats {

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
void DefaultHallOfFame(os::Clock& clock, HallOfFameRecord& record);
void ReadHallOfFame(HallOfFameRecord& record);

}  // namespace formats
