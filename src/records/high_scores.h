// The high-score table "data\HighScor.Dat": the month's ten best players,
// rebuilt from the player database whenever it is shown.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "door/door.h"
#include "records/data_files.h"

namespace records {

struct Records;

inline constexpr int kHighScoreEntries = 10;
inline constexpr std::string_view kNoOne = "No-One";

struct HighScoreTable {
  // Entry 1 is names[0]; entries are in descending order of score.
  std::array<std::string, kHighScoreEntries> names;
  std::array<double, kHighScoreEntries> scores{};
  std::array<std::uint8_t, kHighScoreRecordSize> raw{};
};

HighScoreTable HighScoresFromBytes(std::span<const std::uint8_t, kHighScoreRecordSize> bytes);
std::array<std::uint8_t, kHighScoreRecordSize> HighScoresToBytes(const HighScoreTable& table);

// Every name "No-One", every score 0, the 40 zero bytes after the scores 0.
void DefaultHighScores(HighScoreTable& table);
// Reads record 1; fatal on failure.
void ReadHighScores(HighScoreTable& table);
// Locked write of record 1. While `rebuilding`, a lock found is removed at
// once, without a message or a wait.
void SaveHighScores(door::Door& door, const HighScoreTable& table, bool rebuilding = false);
// Loads the table into memory, creating the file with the default table if needed.
void LoadHighScores(door::Door& door, Records& records);
// Rebuilds the table from the player database; the file holds the default
// table first, then the table as built so far (written again when players
// changed it, at most every few milliseconds), and at the end the whole table.
void RebuildHighScores(door::Door& door, Records& records);
// The table as the player database stands now, built as a rebuild builds it
// but in memory only: nothing is written.
HighScoreTable HighScoresFromPlayers(Records& records);

}  // namespace records
