// The statistics record of "data\Stats.Dat" in its bytes, and reading it.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "formats/data_files.h"
#include "os/clock.h"

namespace formats {

inline constexpr std::size_t kTodayHighNameCapacity = 255;
// The highest sysop security level the sysop menu accepts. A new statistics
// file starts there, above any level a drop file can give (at most 32767),
// so that no remote caller reaches the sysop menu until the sysop lets the
// BBS's sysop level in.
inline constexpr std::int32_t kHighestSysopSecLevel = 100000;
inline constexpr std::size_t kFirstRunDateCapacity = 10;

struct StatsRecord {
  bool bellsOn = false;
  std::int32_t sysopSecLevel = kHighestSysopSecLevel;
  std::int16_t turnsPerDay = 25;
  double todayHighScore = 0;
  std::string todayHighName = "No-One";
  std::string firstRunDate;
  // A 16-bit value that start-up raises to 10; nothing else uses it.
  std::int16_t minimumTen = 10;
  double extraLifePoints = 1000;
  std::array<std::uint8_t, kStatsRecordSize> raw{};
};

StatsRecord StatsFromBytes(std::span<const std::uint8_t, kStatsRecordSize> bytes);
std::array<std::uint8_t, kStatsRecordSize> StatsToBytes(const StatsRecord& stats);
// The record of a new file (the month name taken from the clock).
void DefaultStats(os::Clock& clock, StatsRecord& stats);
void ReadStats(StatsRecord& stats);

}  // namespace formats
