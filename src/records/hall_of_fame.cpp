#include "records/hall_of_fame.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "records/busy_lock.h"
#include "formats/record_bytes.h"
#include "records/records.h"
#include "text/date_text.h"

namespace records {

void SaveHallOfFame(door::Door& door, const formats::HallOfFameRecord& record) {
  LockedReplace(door, formats::kHallOfFameFile, formats::HallOfFameToBytes(record), {.announce = true, .wait = true});
}

void LoadHallOfFame(door::Door& door, Records& records) {
  std::array<std::uint8_t, formats::kHallOfFameRecordSize> bytes{};
  if (formats::ReadSingleRecord(formats::kHallOfFameFile, bytes, formats::ShortFile::kDamaged)) {
    records.hallOfFame = formats::HallOfFameFromBytes(bytes);
    return;
  }
  formats::DefaultHallOfFame(door.clock, records.hallOfFame);
  SaveHallOfFame(door, records.hallOfFame);
}

}  // namespace records
