/*
 * Lists, finds, renames and removes players in the player database for the sysop's commands, and
 * turns the door's MM/DD/YY date texts into day numbers for sorting and purging. Each write goes
 * through UnderPlayerLocks, reads the whole file with WholeDatabase, checks the records that would
 * change against the nodes' caller locks with RefuseIfPlayed, then writes one record or replaces
 * the file. The high-score table is rebuilt after the locks are let go. Reads such as AllPlayers
 * and FindPlayer take no lock.
 */
#include "admin/player_admin.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "admin/admin_failure.h"
#include "console/cp437.h"
#include "formats/data_files.h"
#include "os/file_lock.h"
#include "os/files.h"
#include "os/program_end.h"
#include "records/busy_lock.h"
#include "records/high_scores.h"
#include "records/player_db.h"
#include "text/string_text.h"

namespace admin {
namespace {

using formats::kPlayerFile;
using formats::kPlayerRecordSize;
using formats::PlayerRecord;

// The same rules serve every player write here, renames and removals alike.
constexpr records::LockedWriteRules kPlayerRules{.announce = false, .wait = true};

// Names are stored in CP437 and converted to UTF-8 only for the sysop's messages.
std::string Shown(std::string_view cp437) {
  return "'" + console::Utf8FromCp437(cp437) + "'";
}

// The whole database as it is now, read under the caller's locks; a file
// with a piece of a record at its end is not rewritten, since that piece
// would be lost.
std::string WholeDatabase() {
  int error = 0;
  const auto contents = os::ReadWholeFile(kPlayerFile, error);
  if (!contents) {
    // A missing file counts as an empty database, so a rename finds no player and a removal
    // removes nobody.
    if (error == ENOENT) return {};
    Fail("cannot read '" + os::HostPath(kPlayerFile) + "': " + std::strerror(error));
  }
  // A short tail would be dropped when the whole file is rebuilt, so the command stops before
  // writing anything.
  if (contents->size() % kPlayerRecordSize != 0)
    Fail("'" + os::HostPath(kPlayerFile) + "' is " + std::to_string(contents->size()) +
         " bytes long, not a whole number of " + std::to_string(kPlayerRecordSize) +
         "-byte records; nothing was changed (restore it from a backup)");
  return *contents;
}

// The index must be below CountIn(database); the copy does no bounds check.
PlayerRecord RecordAt(const std::string& database, std::size_t index) {
  std::array<std::uint8_t, kPlayerRecordSize> bytes{};
  std::copy_n(database.begin() + static_cast<std::ptrdiff_t>(index * kPlayerRecordSize),
              kPlayerRecordSize, bytes.begin());
  return formats::PlayerFromBytes(bytes);
}

std::size_t CountIn(const std::string& database) {
  return database.size() / kPlayerRecordSize;
}

// Fails when a node is playing one of the players in records `first` to
// `first` + `count` - 1 (from 0; a count of 0 goes to the end): a node holds
// its caller's lock for the whole call.
void RefuseIfPlayed(const std::string& database, std::size_t first, std::size_t count) {
  // With `count` 0 every record from `first` on is checked; otherwise the range is clipped to the
  // records that exist.
  const std::size_t last =
      count == 0 ? CountIn(database) : std::min(CountIn(database), first + count);
  for (std::size_t i = first; i < last; ++i) {
    const PlayerRecord player = RecordAt(database, i);
    if (CallerPlaying(player.name))
      Fail(Shown(player.name) +
           " is playing on a node now and that record would change or move; "
           "nothing was changed: try again when the call has ended");
  }
}

// Runs `step` as a node writes the player database: the busy lock, then the
// lock that keeps the record numbers still.
void UnderPlayerLocks(door::Door& door, const std::function<void()>& step) {
  records::LockedWrite(door, kPlayerFile, kPlayerRules, [&] {
    // The lock object lives until `step` returns, so it is held for the whole step and released
    // before LockedWrite ends.
    const os::FileLock appendLock = records::HoldAppendLock(door);
    step();
  });
}

}  // namespace

bool CallerPlaying(std::string_view name) {
  int error = 0;
  // Only the one byte at the name's offset in the caller lock file is asked about; a lock found
  // there means a node has that caller.
  const bool held = os::FirstLockedByte(records::kCallerLockFile,
                                              records::CallerLockOffset(name), 1, error) >= 0;
  if (error != 0)
    Fail("cannot look for nodes playing in '" + os::HostPath(records::kCallerLockFile) +
         "': " + std::strerror(error));
  return held;
}

bool AnyCallerPlaying() {
  int error = 0;
  // Offset 0 with a length of 0 is asked, rather than one name's byte.
  const bool held = os::FirstLockedByte(records::kCallerLockFile, 0, 0, error) >= 0;
  if (error != 0)
    Fail("cannot look for nodes playing in '" + os::HostPath(records::kCallerLockFile) +
         "': " + std::strerror(error));
  return held;
}

std::int64_t DayOfCivil(int year, int month, int day) {
  // Howard Hinnant's days-from-civil.
  year -= month <= 2 ? 1 : 0;
  // Counting from 1 March puts the leap day at the end of the year; for 1 January 1970 the year
  // becomes 1969, era 4, year of era 369, day of year 306, day of era 135080, and 4 × 146097 +
  // 135080 − 719468 gives 0.
  const int era = (year >= 0 ? year : year - 399) / 400;
  const int yearOfEra = year - era * 400;
  const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return std::int64_t{era} * 146097 + dayOfEra - 719468;
}

std::optional<std::int64_t> DayOfDateText(std::string_view dateText) {
  // Anything not exactly eight characters with slashes at 2 and 5, such as "Never", gives no day.
  if (dateText.size() != 8 || dateText[2] != '/' || dateText[5] != '/') return std::nullopt;
  const auto two = [&](std::size_t at) -> int {
    const char a = dateText[at];
    const char b = dateText[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    return (a - '0') * 10 + (b - '0');
  };
  const int month = two(0);
  const int day = two(3);
  const int year = two(6);
  // Fields are checked only against these ranges, not against the month's length.
  if (month < 1 || month > 12 || day < 1 || day > 31 || year < 0) return std::nullopt;
  // "12/31/99" falls in 1999 and "01/05/24" in 2024.
  return DayOfCivil(year >= 80 ? 1900 + year : 2000 + year, month, day);
}

std::vector<PlayerRecord> AllPlayers() {
  std::vector<PlayerRecord> players;
  formats::ForEachPlayer(formats::RecordsInFile(kPlayerFile, kPlayerRecordSize),
                         [&](const PlayerRecord& player) { players.push_back(player); });
  return players;
}

void SortPlayers(std::vector<PlayerRecord>& players, PlayerOrder order) {
  switch (order) {
    case PlayerOrder::kRecord:
      return;
    case PlayerOrder::kName:
      std::stable_sort(players.begin(), players.end(), [](const auto& a, const auto& b) {
        // Names are compared in upper case, so "bob" and "Bob" keep their file order between them.
        return text::UpperText(a.name) < text::UpperText(b.name);
      });
      return;
    case PlayerOrder::kScore:
      std::stable_sort(players.begin(), players.end(),
                       [](const auto& a, const auto& b) { return a.bestScore > b.bestScore; });
      return;
    case PlayerOrder::kLastPlayed:
      // Players with no date yet go last.
      std::stable_sort(players.begin(), players.end(), [](const auto& a, const auto& b) {
        // Later days come first; a missing date becomes the smallest int64, which sorts after
        // every real day.
        return DayOfDateText(a.lastPlayed).value_or(std::numeric_limits<std::int64_t>::min()) >
               DayOfDateText(b.lastPlayed).value_or(std::numeric_limits<std::int64_t>::min());
      });
      return;
  }
}

std::optional<PlayerRecord> FindPlayer(std::string_view name) {
  std::optional<PlayerRecord> found;
  for (const PlayerRecord& player : AllPlayers())
    if (!found && formats::SamePlayerName(player.name, name)) found = player;
  return found;
}

bool NotSeenFor(const PlayerRecord& player, std::int32_t days, std::int64_t today) {
  const auto day = DayOfDateText(player.lastPlayed);
  // With `days` 30 a player whose last day is exactly 30 days before today is chosen; a record
  // with no date is never chosen.
  return day && today - *day >= days;
}

std::vector<PlayerRecord> PlayersNotSeenFor(std::int32_t days, std::int64_t today) {
  std::vector<PlayerRecord> chosen;
  for (const PlayerRecord& player : AllPlayers())
    if (NotSeenFor(player, days, today)) chosen.push_back(player);
  return chosen;
}

std::string CheckNewName(std::string_view utf8, std::string& problem) {
  std::string name;
  for (std::size_t pos = 0; pos < utf8.size();) {
    char32_t cp = 0;
    pos += console::Utf8Decode(utf8, pos, cp);
    const int byte = console::Cp437FromUnicode(cp);
    // A character outside CP437 makes Cp437FromUnicode give a negative byte and stops the check.
    if (cp < 0x20 || cp == 0x7F || byte < 0) {
      problem = "the name may hold only characters of code page 437, no control characters";
      return {};
    }
    name += static_cast<char>(byte);
  }
  // On every failure the result is empty and `problem` is set; callers must look at `problem`.
  if (name.empty() || name.front() == ' ' || name.back() == ' ') {
    problem = "the name must not be empty nor begin or end with a blank";
    return {};
  }
  // The length is counted in CP437 bytes, so "é", two UTF-8 bytes, counts as one.
  if (name.size() > formats::kPlayerNameCapacity) {
    problem = "the name has " + std::to_string(name.size()) + " characters; at most " +
              std::to_string(formats::kPlayerNameCapacity) + " are kept";
    return {};
  }
  // The screens take these for empty places in the tables.
  if (text::UpperText(name) == text::UpperText(formats::kNoOne)) {
    problem = "'" + std::string(formats::kNoOne) + "' stands for an empty place in the tables";
    return {};
  }
  return name;
}

void RenamePlayer(door::Door& door, records::Records& records, std::string_view oldName,
                  std::string_view newName) {
  UnderPlayerLocks(door, [&] {
    const std::string database = WholeDatabase();
    std::optional<std::size_t> at;
    for (std::size_t i = 0; i < CountIn(database); ++i)
      if (!at && formats::SamePlayerName(RecordAt(database, i).name, oldName)) at = i;
    if (!at) Fail("no player is named " + Shown(oldName));
    // The match found above is skipped, so a change of case alone, "bob" to "Bob", is allowed.
    for (std::size_t i = 0; i < CountIn(database); ++i)
      if (i != *at && formats::SamePlayerName(RecordAt(database, i).name, newName))
        Fail("another player is already named " + Shown(RecordAt(database, i).name));
    RefuseIfPlayed(database, *at, 1);
    PlayerRecord player = RecordAt(database, *at);
    player.name = std::string(newName);
    // The record's number is set to its place in the file.
    player.recordNo = static_cast<std::int16_t>(*at);
    // Only this one record is written; every other record keeps its place.
    formats::WriteRecordAt(kPlayerFile, static_cast<std::int64_t>(*at),
                           formats::PlayerToBytes(player))
        .ThrowIfFailed(kPlayerFile);
  });
  // The table is rebuilt after the player locks are let go.
  records::RebuildHighScores(door, records);
}

std::vector<PlayerRecord> RemovePlayers(door::Door& door, records::Records& records,
                                        const std::function<bool(const PlayerRecord&)>& chosen) {
  std::vector<PlayerRecord> removed;
  UnderPlayerLocks(door, [&] {
    const std::string database = WholeDatabase();
    std::string kept;
    kept.reserve(database.size());
    std::optional<std::size_t> firstGone;
    for (std::size_t i = 0; i < CountIn(database); ++i) {
      PlayerRecord player = RecordAt(database, i);
      if (chosen(player)) {
        if (!firstGone) firstGone = i;
        // A removed record reports the place it had; with records 0 to 4 and 1 and 3 removed, the
        // kept ones become 0, 1 and 2.
        player.recordNo = static_cast<std::int16_t>(i);
        removed.push_back(std::move(player));
        continue;
      }
      // Its own position from now on, whatever it was.
      player.recordNo = static_cast<std::int16_t>(kept.size() / kPlayerRecordSize);
      const auto bytes = formats::PlayerToBytes(player);
      kept.append(bytes.begin(), bytes.end());
    }
    // When nothing is chosen the file is left untouched and the high scores are not rebuilt.
    if (!firstGone) return;
    // Every record from the first removed one onward either goes or moves up, so all of them are
    // checked against the nodes' locks.
    RefuseIfPlayed(database, *firstGone, 0);
    // The whole new file is put in place at once, after the check, so a refusal leaves the
    // database untouched.
    const int error = os::ReplaceWholeFile(kPlayerFile, kept);
    if (error != 0) os::ThrowFileError("replace", os::HostPath(kPlayerFile), error);
  });
  if (!removed.empty()) records::RebuildHighScores(door, records);
  return removed;
}

}  // namespace admin
