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
    // and a second roll-over waits and then finds this one done.
    const platform::FileLock lock = records::HoldAppendLock(door);
    if (AnyCallerPlaying())
      Fail(
          "a node is playing now, and its games would land in the new month; nothing was "
          "changed: try again when no call is running");
    records.hallOfFame = StoredHallOfFame();
    records::HallOfFameRecord& hall = records.hallOfFame;
    done.closingMonth = hall.currentMonth;
    done.playersRemoved = records::CountPlayers(records);
    records::RebuildHighScores(door, records);
    const int closing = MonthIndex(hall.currentMonth);
    const std::string& best = records.highScores.names[0];
    if (crown && closing >= 0 && best != records::kNoOne) {
      hall.championNames[closing] = best;
      hall.championScores[closing] = records.highScores.scores[0];
      done.crowned = true;
      done.crownedMonth = closing;
      done.championName = best;
      done.championScore = records.highScores.scores[0];
    }
    const std::string month = text::MonthName(door.clock);
    const bool sameMonth = text::UpperText(hall.currentMonth) == text::UpperText(month);
    hall.currentMonth = month.substr(0, records::kCurrentMonthCapacity);
    done.newMonth = hall.currentMonth;
    // Within the month the crown is saved first, so that a reset cut short
    // and run again crowns the same player. Into a new month the players go
    // first, as at a node's roll-over, so that no node ever sees the new
    // month with the old month's players.
    if (sameMonth) records::SaveHallOfFame(door, hall);
    // An empty database and a default table rather than none: a node that
    // writes meanwhile finds the files there.
    records::LockedWrite(door, records::kPlayerFile, {.announce = false, .wait = true}, [] {
      const int replaced = platform::ReplaceWholeFile(records::kPlayerFile, "");
      if (replaced != 0)
        platform::ThrowFileError("replace", platform::HostPath(records::kPlayerFile), replaced);
    });
    records::DefaultHighScores(records.highScores);
    records::SaveHighScores(door, records.highScores);
    if (!sameMonth) records::SaveHallOfFame(door, hall);
  }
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
