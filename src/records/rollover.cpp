#include "records/rollover.h"

#include <cerrno>
#include <string>
#include <string_view>

#include "platform/file_lock.h"
#include "platform/program_end.h"
#include "records/records.h"
#include "sysop/supervision.h"
#include "text/date_text.h"
#include "text/dos_files.h"
#include "text/string_text.h"

namespace records {
namespace {

// The month whose name is stored exactly (case and all), or -1.
int MonthIndex(std::string_view name) {
  for (int m = 0; m < kMonths; ++m)
    if (name == text::kMonthNames[m]) return m;
  return -1;
}

}  // namespace

void MonthEndRollover(door::Door& door, Records& records, const std::function<void()>& showNotice) {
  HallOfFameRecord& hall = records.hallOfFame;
  const std::string month = text::MonthName(door.clock);
  const auto isCurrent = [&hall, &month] {
    return text::UpperText(hall.currentMonth) == text::UpperText(month);
  };
  if (isCurrent()) return;
  if (showNotice) showNotice();
  {
    // Several nodes may start the first calls of a month together, each
    // with the closing month's hall of fame loaded. Only the first rolls the
    // month over: the others find it done once they hold the lock, and never
    // delete the players who signed on since. The players go before the hall
    // of fame names the new month, so that a node that sees the new month
    // never sees the closing month's players.
    const platform::FileLock lock = HoldAppendLock(door);
    LoadHallOfFame(door, records);
    if (!isCurrent()) {
      RebuildHighScores(door, records);
      const int closing = MonthIndex(hall.currentMonth);
      if (closing >= 0) {
        hall.championNames[closing] = records.highScores.names[0];
        hall.championScores[closing] = records.highScores.scores[0];
      }
      hall.currentMonth = month.substr(0, kCurrentMonthCapacity);
      text::DeleteIfExists(kHighScoreFile);
      text::DeleteIfExists(kPlayerFile);
      SaveHallOfFame(door, hall);
    }
  }
  LoadHighScores(door, records);
  // This caller's record may have gone with the closing month's players.
  FindOrCreatePlayer(door, records);
}

void NewDayForPlayer(door::Door& door, Records& records) {
  PlayerRecord& player = records.player;
  const std::string today = text::DateText(door.clock);
  if (player.lastPlayed == today) return;
  player.gamesAllowed = records.stats.turnsPerDay;
  player.gamesToday = 0;
  player.todayScore = 0;
  player.minutesLeft = door::MinutesLeft(door);
  player.lastPlayed = today;
  SavePlayer(door, player);
}

}  // namespace records
