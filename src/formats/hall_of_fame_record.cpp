/*
 * Converts the hall-of-fame record between its file bytes and a HallOfFameRecord, builds the
 * record of a new file, and reads record 0 of that file. Decoding takes the current month, then
 * twelve counted names and twelve six-byte scores at fixed strides, and keeps a copy of every byte
 * in raw. Encoding starts from raw, so bytes that no field covers are written back as they were
 * read.
 */
#include "formats/hall_of_fame_record.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "formats/record_bytes.h"
#include "text/date_text.h"

namespace formats {
namespace {

constexpr std::size_t kCurrentMonthAt = 0;
// The month field takes 4 bytes (a length byte and 3 characters), so the names start right after
// it.
constexpr std::size_t kNamesAt = 4;
constexpr std::size_t kNameSize = 31;
// 4 + 12 × 31 = 376, so the scores follow the last name with no gap.
constexpr std::size_t kScoresAt = 376;
constexpr std::size_t kScoreSize = 6;

}  // namespace

HallOfFameRecord HallOfFameFromBytes(std::span<const std::uint8_t, kHallOfFameRecordSize> bytes) {
  HallOfFameRecord record;
  record.currentMonth = ReadCountedAt(bytes, kCurrentMonthAt, kCurrentMonthCapacity);
  for (int m = 0; m < kMonths; ++m) {
    // Month m's name starts at 4 + 31 × m; for December (m = 11) that is 345.
    record.championNames[m] = ReadCountedAt(bytes, kNamesAt + kNameSize * m, kChampionNameCapacity);
    record.championScores[m] = ReadRealAt(bytes, kScoresAt + kScoreSize * m);
  }
  std::copy(bytes.begin(), bytes.end(), record.raw.begin());
  return record;
}

std::array<std::uint8_t, kHallOfFameRecordSize> HallOfFameToBytes(const HallOfFameRecord& record) {
  std::array<std::uint8_t, kHallOfFameRecordSize> bytes = record.raw;
  WriteCountedAt(bytes, kCurrentMonthAt, kCurrentMonthCapacity, record.currentMonth);
  for (int m = 0; m < kMonths; ++m) {
    WriteCountedAt(bytes, kNamesAt + kNameSize * m, kChampionNameCapacity, record.championNames[m]);
    WriteRealAt(bytes, kScoresAt + kScoreSize * m, record.championScores[m]);
  }
  return bytes;
}

void DefaultHallOfFame(os::Clock& clock, HallOfFameRecord& record) {
  HallOfFameRecord fresh;  // every reserved byte 0
  // Cut to 3 characters so the text fits the field's capacity.
  fresh.currentMonth = text::MonthName(clock).substr(0, kCurrentMonthCapacity);
  fresh.championNames.fill(std::string(kNoChampion));
  fresh.championScores.fill(0.0);
  // Writes the fields into the zeroed raw bytes, so raw matches the fields before the record is
  // handed over.
  fresh.raw = HallOfFameToBytes(fresh);
  record = std::move(fresh);
}

void ReadHallOfFame(HallOfFameRecord& record) {
  std::array<std::uint8_t, kHallOfFameRecordSize> bytes{};
  ReadRecordAt(kHallOfFameFile, 0, bytes).ThrowIfFailed(kHallOfFameFile);
  record = HallOfFameFromBytes(bytes);
}

}  // namespace formats
