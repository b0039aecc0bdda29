#include "records/stats.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "records/busy_lock.h"
#include "formats/record_bytes.h"
#include "records/records.h"
#include "text/date_text.h"
#include "text/six_byte_real.h"

namespace records {

void SaveStats(door::Door& door, const formats::StatsRecord& stats) {
  LockedReplace(door, formats::kStatsFile, formats::StatsToBytes(stats), {.announce = true, .wait = true});
}

void LoadStats(door::Door& door, Records& records) {
  std::array<std::uint8_t, formats::kStatsRecordSize> bytes{};
  if (formats::ReadSingleRecord(formats::kStatsFile, bytes, formats::ShortFile::kDamaged)) {
    records.stats = formats::StatsFromBytes(bytes);
    return;
  }
  formats::DefaultStats(door.clock, records.stats);
  SaveStats(door, records.stats);
}

bool RecordTodayHigh(door::Door& door, Records& records, double score) {
  if (!(records.stats.todayHighScore < score)) return false;
  records.stats.todayHighScore = text::RoundToReal(score);
  records.stats.todayHighName = records.player.name;
  SaveStats(door, records.stats);
  return true;
}

}  // namespace records
