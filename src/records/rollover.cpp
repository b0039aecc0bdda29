#include "records/rollover.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "os/file_lock.h"
#include "os/files.h"
#include "os/program_end.h"
#include "records/busy_lock.h"
#include "records/hall_of_fame.h"
#include "records/high_scores.h"
#include "records/player_db.h"
#include "records/records.h"
#include "sysop/supervision.h"
#include "text/date_text.h"
#include "text/dos_files.h"
#include "text/string_text.h"

namespace records {
namespace {

// The month whose name is stored exactly (case and all), or -1.
int MonthIndex(std::string_view name) {
  for (int m = 0; m < formats::kMonths; ++m)
    if (name == text::kMonthNames[m]) return m;
  return -1;
}

// The closing month's hall of fame with its champion crowned and the new
// month named.
formats::HallOfFameRecord Crowned(const formats::HallOfFameRecord& closing, const formats::HighScoreTable& table,
                         const std::string& month) {
  formats::HallOfFameRecord next = closing;
  const int index = MonthIndex(closing.currentMonth);
  if (index >= 0) {
    next.championNames[index] = table.names[0];
    next.championScores[index] = table.scores[0];
  }
  next.currentMonth = month.substr(0, formats::kCurrentMonthCapacity);
  return next;
}

// Notes the roll-over about to happen, whole or not at all, before anything
// of the closing month is deleted: from here on the champion is decided.
void NoteMonthEnd(const formats::HallOfFameRecord& next, const formats::HallOfFameRecord& closing) {
  const auto after = formats::HallOfFameToBytes(next);
  const auto before = formats::HallOfFameToBytes(closing);
  std::string contents(after.begin(), after.end());
  contents.append(before.begin(), before.end());
  const int error = os::ReplaceWholeFile(formats::kMonthEndFile, contents);
  if (error != 0) os::ThrowFileError("write", std::string(formats::kMonthEndFile), error);
}

// The new hall of fame of a roll-over cut short, when the hall of fame on the
// disk is still the one it replaces. A note that belongs to no roll-over
// under way (its roll-over finished, or it is damaged) is removed.
std::optional<formats::HallOfFameRecord> UnfinishedMonthEnd(const formats::HallOfFameRecord& onDisk) {
  if (!os::FileExists(formats::kMonthEndFile)) return std::nullopt;
  int error = 0;
  const auto note = os::ReadWholeFile(formats::kMonthEndFile, error);
  if (!note && error != ENOENT) os::ThrowFileError("read", std::string(formats::kMonthEndFile), error);
  const auto current = formats::HallOfFameToBytes(onDisk);
  if (note && note->size() == 2 * formats::kHallOfFameRecordSize &&
      std::equal(current.begin(), current.end(), note->begin() + formats::kHallOfFameRecordSize,
                 [](std::uint8_t stored, char noted) {
                   return stored == static_cast<std::uint8_t>(noted);
                 })) {
    std::array<std::uint8_t, formats::kHallOfFameRecordSize> next{};
    std::copy_n(note->begin(), formats::kHallOfFameRecordSize, next.begin());
    return formats::HallOfFameFromBytes(next);
  }
  text::DeleteIfExists(formats::kMonthEndFile);
  return std::nullopt;
}

// The roll-over from its note on: the closing month's table and players go,
// then the hall of fame names the new month, then the note goes. A stop
// anywhere here leaves the note, and the next start does the rest again;
// until the hall of fame changes, no node sees the new month.
void FinishMonthEnd(door::Door& door, Records& records, const formats::HallOfFameRecord& next) {
  text::DeleteIfExists(formats::kHighScoreFile);
  text::DeleteIfExists(formats::kPlayerFile);
  // The players must be gone from the disk before the new month is there.
  os::SyncDirectoryOf(formats::kPlayerFile);
  records.hallOfFame = next;
  SaveHallOfFame(door, records.hallOfFame);
  text::DeleteIfExists(formats::kMonthEndFile);
}

}  // namespace

bool RollMonthOver(door::Door& door, Records& records, RolloverWhen when, Crowning crowning) {
  formats::HallOfFameRecord& hall = records.hallOfFame;
  const std::string month = text::MonthName(door.clock);
  if (const auto unfinished = UnfinishedMonthEnd(hall)) FinishMonthEnd(door, records, *unfinished);
  if (when == RolloverWhen::kNewMonth &&
      text::UpperText(hall.currentMonth) == text::UpperText(month))
    return false;
  RebuildHighScores(door, records);
  formats::HallOfFameRecord next = Crowned(hall, records.highScores, month);
  // A month nobody played (only the sysop's reset meets one) crowns nobody.
  if (crowning == Crowning::kNobody || records.highScores.names[0] == formats::kNoOne) {
    next.championNames = hall.championNames;
    next.championScores = hall.championScores;
  }
  NoteMonthEnd(next, hall);
  FinishMonthEnd(door, records, next);
  return true;
}

void MonthEndRollover(door::Door& door, Records& records, const std::function<void()>& showNotice) {
  formats::HallOfFameRecord& hall = records.hallOfFame;
  const std::string month = text::MonthName(door.clock);
  const auto isCurrent = [&hall, &month] {
    return text::UpperText(hall.currentMonth) == text::UpperText(month);
  };
  // A note left by a roll-over that finished all but its last step is
  // removed here; it would otherwise wait for the next month's.
  if (isCurrent() && !os::FileExists(formats::kMonthEndFile)) return;
  if (showNotice && !isCurrent()) showNotice();
  {
    // Several nodes may start the first calls of a month together, each
    // with the closing month's hall of fame loaded. Only the first rolls the
    // month over: the others find it done once they hold the lock, and never
    // delete the players who signed on since. A roll-over that an earlier
    // start began and did not finish is finished first, with the champion it
    // crowned.
    const os::FileLock lock = HoldAppendLock(door);
    LoadHallOfFame(door, records);
    RollMonthOver(door, records, RolloverWhen::kNewMonth, Crowning::kChampion);
  }
  LoadHighScores(door, records);
  // This caller's record may have gone with the closing month's players.
  FindOrCreatePlayer(door, records);
}

void NewDayForPlayer(door::Door& door, Records& records) {
  formats::PlayerRecord& player = records.player;
  const std::string today = text::DateText(door.clock);
  if (player.lastPlayed == today) return;
  player.gamesAllowed = records.stats.turnsPerDay;
  player.gamesToday = 0;
  player.todayScore = 0;
  player.minutesLeft = sysop::MinutesLeft(door);
  player.lastPlayed = today;
  SavePlayer(door, player);
}

}  // namespace records
