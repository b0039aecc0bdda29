#include "admin/reset_actions.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "admin/admin_failure.h"
#include "admin/player_admin.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/program_end.h"
#include "records/busy_lock.h"
#include "records/data_files.h"
#include "records/player_db.h"
#include "records/rollover.h"
#include "text/date_text.h"
#include "text/string_text.h"

namespace admin {
namespace {

// The month whose name is stored exactly (case and all), or -1.
int MonthIndex(std::string_view name) {
  for (int m = 0; m < records::kMonths; ++m)
    if (name == text::kMonthNames[m]) return m;
  return -1;
}

[[noreturn]] void NotMadeYet(std::string_view file) {
  Fail("'" + platform::HostPath(file) +
       "' is missing: the door makes it at its first call, so there is nothing to change yet");
}

}  // namespace

records::StatsRecord StoredStats() {
  std::array<std::uint8_t, records::kStatsRecordSize> bytes{};
  if (!records::ReadSingleRecord(records::kStatsFile, bytes, records::ShortFile::kDamaged))
    NotMadeYet(records::kStatsFile);
  return records::StatsFromBytes(bytes);
}

records::HallOfFameRecord StoredHallOfFame() {
  std::array<std::uint8_t, records::kHallOfFameRecordSize> bytes{};
  if (!records::ReadSingleRecord(records::kHallOfFameFile, bytes, records::ShortFile::kDamaged))
    NotMadeYet(records::kHallOfFameFile);
  return records::HallOfFameFromBytes(bytes);
}

MonthReset ResetMonth(door::Door& door, records::Records& records, bool crown) {
  MonthReset done;
  {
    // Held as a node's roll-over holds it: no node adds a player meanwhile,
    // and a node's roll-over waits and then finds this one done.
    const platform::FileLock lock = records::HoldAppendLock(door);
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
    if (crown && closing >= 0 && best != records::kNoOne) {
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

records::StatsRecord ResetTodayHigh(door::Door& door, records::Records& records) {
  const records::StatsRecord before = StoredStats();
  records.stats = before;
  records.stats.todayHighScore = 0;
  records.stats.todayHighName = std::string(records::kNoOne);
  records::SaveStats(door, records.stats);
  return before;
}

void ResetHallOfFame(door::Door& door, records::Records& records, std::optional<int> month) {
  records.hallOfFame = StoredHallOfFame();
  for (int m = 0; m < records::kMonths; ++m) {
    if (month && *month != m) continue;
    records.hallOfFame.championNames[m] = std::string(records::kNoChampion);
    records.hallOfFame.championScores[m] = 0;
  }
  records::SaveHallOfFame(door, records.hallOfFame);
}

}  // namespace admin
