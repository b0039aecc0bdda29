// The league's table: the month's files of every board kept in
// data/league/, merged into one list of the best players ("name - board"),
// and the champions of the months gone by.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "door/door.h"
#include "league/league_config.h"
#include "league/league_file.h"
#include "records/records.h"
#include "records/score_pages.h"

namespace league {

inline constexpr std::string_view kLeagueDataDirectory = "data\\league";
// One line a month: YYYY-MM<TAB>name<TAB>board<TAB>score, latest first.
inline constexpr std::string_view kChampionsFile = "data\\league\\CHAMPS.TXT";
inline constexpr std::size_t kLeagueTableRows = 12;
inline constexpr std::size_t kChampionsKept = 24;

// The kept file's DOS path for a file name ("data\league\NL....LGF").
std::string StoredPath(std::string_view fileName);
// The files kept in data/league/ (one a board); unreadable ones are left out.
std::vector<LeagueFile> StoredLeagueFiles();

// The table of one month from the files: the newest file of each board
// (by its sent time) for that month, each player's best score per board,
// best first, at most kLeagueTableRows.
std::vector<records::LeagueTableRow> MergeLeague(const std::vector<LeagueFile>& files, int year,
                                                 int month);
// The boards whose files make that month's table, by name.
std::vector<std::string> BoardsOf(const std::vector<LeagueFile>& files, int year, int month);

std::vector<records::LeagueChampionRow> ReadChampions();
// The champion of each month before (year, month) whose files are still
// kept is noted (once: a month noted stays as noted), and only then are
// those files deleted, so that a stop between the two steps loses nothing.
// "" or what went wrong.
std::string KeepChampions(int year, int month);

// This board's file now: the month's top ten as the player database holds
// it (empty while the records still hold last month's players).
LeagueFile OwnLeagueFile(door::Door& door, records::Records& records, const LeagueConfig& config);

// The table as callers and the pages see it: the kept files of the other
// boards and this board's own scores as they stand now.
records::LeagueStanding LeagueStandingNow(door::Door& door, records::Records& records,
                                          const LeagueConfig& config);

}  // namespace league
