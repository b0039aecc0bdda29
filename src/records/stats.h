// The statistics file "data\Stats.Dat": the sysop's settings, the points for
// an extra life and today's high.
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
void DefaultStats(platform::Clock& clock, StatsRecord& stats);
void ReadStats(StatsRecord& stats);
// Locked write of record 1, with the "Waiting to access" message.
void SaveStats(door::Door& door, const StatsRecord& stats);
// Loads the record into memory, creating the file with the defaults if needed.
void LoadStats(door::Door& door, Records& records);
// Today's high after a finished game: taken over (and saved) only by a
// strictly greater score, with the current player's name. True when taken.
bool RecordTodayHigh(door::Door& door, Records& records, double score);

}  // namespace records
