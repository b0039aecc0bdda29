// The sysop's work on the player database outside a call: listing, showing,
// renaming, deleting and purging players. Writes take the same locks as a
// node (the busy lock, then the lock on data/nibblet.lck that keeps the
// record numbers still), refuse to touch a player whom a node is playing
// now (by the caller's lock a node holds for the whole call), and put a
// whole new file in place at once.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "door/door.h"
#include "records/player_db.h"
#include "records/records.h"

namespace admin {

// Whether a node is playing the caller of that name now (it holds that
// caller's lock), and whether any node is in a call.
bool CallerPlaying(std::string_view name);
bool AnyCallerPlaying();

// Days since 1 January 1970 of a date text MM/DD/YY (years 80-99 are the
// 1900s, the rest the 2000s), or nothing for "Never" and a text that is no date.
std::optional<std::int64_t> DayOfDateText(std::string_view dateText);
std::int64_t DayOfCivil(int year, int month, int day);

// Every player in file order, recordNo as stored.
std::vector<formats::PlayerRecord> AllPlayers();

enum class PlayerOrder { kRecord, kName, kScore, kLastPlayed };
// Best score or last played first; ties keep file order.
void SortPlayers(std::vector<formats::PlayerRecord>& players, PlayerOrder order);

// The player of that name (CP437, any case of a to z), or nothing.
std::optional<formats::PlayerRecord> FindPlayer(std::string_view name);

// The players who have not played for `days` days or more by `today` (days
// since 1970). A player with no date yet ("Never": a node is creating the
// record this moment) is never among them.
std::vector<formats::PlayerRecord> PlayersNotSeenFor(std::int32_t days, std::int64_t today);

// A new name as the door would store it, or the reason it cannot be one.
// `utf8` is the name as typed; the result is CP437.
std::string CheckNewName(std::string_view utf8, std::string& problem);

// Renames the player `oldName` to `newName` (CP437) and rebuilds the
// high-score table. Fails when no player has the old name, another has the
// new one, or a node is playing the player now.
void RenamePlayer(door::Door& door, records::Records& records, std::string_view oldName,
                  std::string_view newName);

// Removes the players that `chosen` picks (asked under the locks, so that it
// judges the records as they are) from the database, closing the gaps so
// that every later record moves up with its recordNo set to its new
// position, then rebuilds the high-score table. Nothing is removed when a
// node is playing a player whose record would move or go. The players
// removed, in file order.
std::vector<formats::PlayerRecord> RemovePlayers(
    door::Door& door, records::Records& records,
    const std::function<bool(const formats::PlayerRecord&)>& chosen);
// Whether a player was seen within the last `days` days before `today`.
bool NotSeenFor(const formats::PlayerRecord& player, std::int32_t days, std::int64_t today);

}  // namespace admin
