#include "admin/reset_actions.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "admin/admin_failure.h"
#include "admin/player_admin.h"
#include "formats/data_files.h"
#include "os/file_lock.h"
#include "os/files.h"
#include "os/program_end.h"
#include "records/busy_lock.h"
#include "records/hall_of_fame.h"
#include "records/high_scores.h"
#include "records/player_db.h"
#include "records/rollover.h"
#include "records/stats.h"
#include "text/date_text.h"
#include "text/string_text.h"

namespace admin {
namespace {

// The month whose name is stored exactly (case and all), or -1.
int MonthIndex(std::string_view name) {
  for (int m = 0; m < formats::kMonths; ++m)
    if (name == text::kMonthNames[m]) return m;
  return -1;
}

[[noreturn]] void NotMadeYet(std::string_view file) {
  Fail("'" + os::HostPath(file) +
       "' is missing: the door makes it at its first call, so there is nothing to change yet");
}

}  // namespace

formats::StatsRecord StoredStats() {
  std::array<std::uint8_t, formats::kStatsRecordSize> bytes{};
  if (!formats::ReadSingleRecord(formats::kStatsFile, bytes, formats::ShortFile::kDamaged))
    NotMadeYet(formats::kStatsFile);
  return formats::StatsFromBytes(bytes);
}

formats::HallOfFameRecord StoredHallOfFame() {
  std::array<std::uint8_t, formats::kHallOfFameRecordSize> bytes{};
  if (!formats::ReadSingleRecord(formats::kHallOfFameFile, bytes, formats::ShortFile::kDamaged))
    NotMadeYet(formats::kHallOfFameFile);
  return formats::HallOfFameFromBytes(bytes);
}

MonthReset ResetMonth(door::Door& door, records::Records& records, bool crown) {
  MonthReset done;
  {
    // Held as a node's roll-over holds it: no node adds a player meanwhile,
    // and a node's roll-over waits and then finds this one done.
    const os::FileLock lock = records::HoldAppendLock(door);
    if (AnyCallerPlaying())
      Fail(
          "a node is playing now, and its games would land in the new month; nothing was "
          "changed: try again when no call is running");
    records.hallOfFame = StoredHallOfFame();
    done.closingMonth = records.hallOfFame.currentMonth;
    done.playersRemoved = records::CountPlayers(records);
    // The door's own roll-over, noted before anything goes: a reset cut
    // short is finished by the next start of the door (or of this command).
    records::RollMonthOver(door, records, records::RolloverWhen::kAlways,
                           crown ? records::Crowning::kChampion : records::Crowning::kNobody);
    done.newMonth = records.hallOfFame.currentMonth;
    const int closing = MonthIndex(done.closingMonth);
    const std::string& best = records.highScores.names[0];
    if (crown && closing >= 0 && best != formats::kNoOne) {
      done.crowned = true;
      done.crownedMonth = closing;
      done.championName = best;
      done.championScore = records.highScores.scores[0];
    }
  }
  // The new month's empty table, as the next start would make it.
  records::LoadHighScores(door, records);
  records::CountPlayers(records);
  return done;
}

formats::StatsRecord ResetTodayHigh(door::Door& door, records::Records& records) {
  const formats::StatsRecord before = StoredStats();
  records.stats = before;
  records.stats.todayHighScore = 0;
  records.stats.todayHighName = std::string(formats::kNoOne);
  records::SaveStats(door, records.stats);
  return before;
}

void ResetHallOfFame(door::Door& door, records::Records& records, std::optional<int> month) {
  records.hallOfFame = StoredHallOfFame();
  for (int m = 0; m < formats::kMonths; ++m) {
    if (month && *month != m) continue;
    records.hallOfFame.championNames[m] = std::string(formats::kNoChampion);
    records.hallOfFame.championScores[m] = 0;
  }
  records::SaveHallOfFame(door, records.hallOfFame);
}

}  // namespace admin
