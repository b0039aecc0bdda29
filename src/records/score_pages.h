// The door's scores where people look besides the BBS: plain text, JSON of
// a stable shape, and a self-contained web page, made from the same records
// the bulletin shows. Names are CP437 in the records and UTF-8 here.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "door/door.h"
#include "os/clock.h"
#include "records/hall_of_fame.h"
#include "records/high_scores.h"

namespace records {

struct Records;

// The two files the door writes beside NIBBLET.ANS when the configuration
// asks for them.
inline constexpr std::string_view kScoresHtmlFile = "nibblet.html";
inline constexpr std::string_view kScoresJsonFile = "nibblet.json";
// The version of the JSON's shape: raised only when a field changes its
// meaning or goes away (new fields may be added without it).
inline constexpr int kScoresJsonFormat = 1;

// The InterBBS league's table as the pages show it (the league/ folder
// builds it): the month's best of every member board, and the boards' past
// champions. Texts are CP437.
struct LeagueTableRow {
  std::string name;
  std::string board;
  long long score = 0;
};
struct LeagueChampionRow {
  std::string month;  // YYYY-MM
  std::string name;
  std::string board;
  long long score = 0;
};
struct LeagueStanding {
  std::string league;
  std::string month;  // YYYY-MM
  std::vector<std::string> boards;  // the boards whose files the table holds
  std::vector<LeagueTableRow> rows;  // best first
  std::vector<LeagueChampionRow> champions;  // latest month first
};

struct ScoresSnapshot {
  formats::HighScoreTable topTen;  // as the player database stands
  std::string todayHighName;
  double todayHighScore = 0;
  formats::HallOfFameRecord hallOfFame;
  os::CivilTime taken;
  std::optional<LeagueStanding> league;  // when the board is in a league
};

// What the data files hold now: the month's top ten built from the player
// database (nothing written), today's high and the hall of fame. A missing
// statistics or hall-of-fame file gives the defaults of a new one.
ScoresSnapshot ReadScoresSnapshot(door::Door& door, Records& records);

std::string ScoresText(const ScoresSnapshot& scores);
std::string ScoresJson(const ScoresSnapshot& scores);
std::string ScoresHtml(const ScoresSnapshot& scores);

// A score as the pages show it: its whole number, and with thousands commas.
long long WholeScore(double score);
std::string WithThousands(double score);
// A UTF-8 text as a JSON string, quotes included.
std::string JsonString(std::string_view utf8);

// Writes kScoresHtmlFile and kScoresJsonFile in the working directory, each
// written aside and renamed, so that a web server never serves half a file.
// "" when both were written, otherwise what went wrong.
std::string WriteScorePages(const ScoresSnapshot& scores);

}  // namespace records
