/*
 * Converts the statistics record between its file bytes and a StatsRecord, builds the record of a
 * new file, and reads record 0 of the stats file. Decoding takes the fields at fixed offsets and
 * keeps every byte in raw. Encoding starts from raw and rewrites only those fields. DefaultStats
 * also fills several counted texts in raw that StatsRecord has no members for.
 */
#include "formats/stats_record.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "formats/record_bytes.h"
#include "text/date_text.h"

namespace formats {
namespace {

constexpr std::size_t kBellsOnAt = 768;
constexpr std::size_t kSysopSecLevelAt = 769;
// The security level takes 4 bytes from 769, so this field starts at 773.
constexpr std::size_t kTurnsPerDayAt = 773;
constexpr std::size_t kTodayHighScoreAt = 777;
// The name field covers 783 to 1039 (a length byte plus 255 characters).
constexpr std::size_t kTodayHighNameAt = 783;
constexpr std::size_t kCreationMonthAt = 1043;
constexpr std::size_t kFirstRunDateAt = 1054;
constexpr std::size_t kMinimumTenAt = 1065;
constexpr std::size_t kFirstOldHighAt = 1067;   // name (capacity 30), then a score
constexpr std::size_t kFirstOldDateAt = 1104;   // capacity 10
constexpr std::size_t kSecondOldHighAt = 1115;  // name (capacity 30), then a score
constexpr std::size_t kSecondOldDateAt = 1152;  // capacity 10
// The second old date ends at 1162, so this six-byte real covers 1163 to 1168.
constexpr std::size_t kExtraLifePointsAt = 1163;

constexpr std::size_t kOldNameCapacity = 30;
constexpr std::size_t kShortTextCapacity = 10;

}  // namespace

StatsRecord StatsFromBytes(std::span<const std::uint8_t, kStatsRecordSize> bytes) {
  StatsRecord stats;
  stats.bellsOn = ReadU8At(bytes, kBellsOnAt) != 0;
  stats.sysopSecLevel = ReadS32At(bytes, kSysopSecLevelAt);
  stats.turnsPerDay = ReadS16At(bytes, kTurnsPerDayAt);
  stats.todayHighScore = ReadRealAt(bytes, kTodayHighScoreAt);
  stats.todayHighName = ReadCountedAt(bytes, kTodayHighNameAt, kTodayHighNameCapacity);
  stats.firstRunDate = ReadCountedAt(bytes, kFirstRunDateAt, kFirstRunDateCapacity);
  stats.minimumTen = ReadS16At(bytes, kMinimumTenAt);
  stats.extraLifePoints = ReadRealAt(bytes, kExtraLifePointsAt);
  std::copy(bytes.begin(), bytes.end(), stats.raw.begin());
  return stats;
}

std::array<std::uint8_t, kStatsRecordSize> StatsToBytes(const StatsRecord& stats) {
  std::array<std::uint8_t, kStatsRecordSize> bytes = stats.raw;
  // The byte is rewritten only when its truth differs. A stored non-zero value other than 1 stays
  // as it was when bellsOn is true.
  if ((ReadU8At(bytes, kBellsOnAt) != 0) != stats.bellsOn)
    WriteU8At(bytes, kBellsOnAt, stats.bellsOn ? 1 : 0);
  WriteS32At(bytes, kSysopSecLevelAt, stats.sysopSecLevel);
  WriteS16At(bytes, kTurnsPerDayAt, stats.turnsPerDay);
  WriteRealAt(bytes, kTodayHighScoreAt, stats.todayHighScore);
  WriteCountedAt(bytes, kTodayHighNameAt, kTodayHighNameCapacity, stats.todayHighName);
  WriteCountedAt(bytes, kFirstRunDateAt, kFirstRunDateCapacity, stats.firstRunDate);
  WriteS16At(bytes, kMinimumTenAt, stats.minimumTen);
  WriteRealAt(bytes, kExtraLifePointsAt, stats.extraLifePoints);
  return bytes;
}

void DefaultStats(os::Clock& clock, StatsRecord& stats) {
  // raw starts all zero here, so every byte that no writer below touches is 0.
  StatsRecord fresh;  // every reserved byte 0
  fresh.bellsOn = false;
  fresh.sysopSecLevel = kHighestSysopSecLevel;
  fresh.turnsPerDay = 25;
  fresh.todayHighScore = 0;
  fresh.todayHighName = "No-One";
  fresh.firstRunDate.clear();
  fresh.minimumTen = 10;
  fresh.extraLifePoints = 1000;
  // Fields nothing reads any more, filled as a new file always had them.
  std::span<std::uint8_t> raw(fresh.raw);
  // The month name is stored with capacity 10.
  WriteCountedAt(raw, kCreationMonthAt, kShortTextCapacity, text::MonthName(clock));
  WriteCountedAt(raw, kFirstOldHighAt, kOldNameCapacity, "No-One");
  WriteCountedAt(raw, kFirstOldDateAt, kShortTextCapacity, "00/00/00");
  WriteCountedAt(raw, kSecondOldHighAt, kOldNameCapacity, "No-One");
  WriteCountedAt(raw, kSecondOldDateAt, kShortTextCapacity, "00/00/00");
  // Writes the named fields over the raw bytes filled just above, so raw and the fields agree.
  fresh.raw = StatsToBytes(fresh);
  stats = std::move(fresh);
}

void ReadStats(StatsRecord& stats) {
  std::array<std::uint8_t, kStatsRecordSize> bytes{};
  ReadRecordAt(kStatsFile, 0, bytes).ThrowIfFailed(kStatsFile);
  stats = StatsFromBytes(bytes);
}

}  // namespace formats
