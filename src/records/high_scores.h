// The high-score table "data\HighScor.Dat": the month's ten best players,
// rebuilt from the player database whenever it is shown.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "door/door.h"
#include "formats/high_score_table.h"

namespace records {

struct Records;



// Locked write of record 1. While `rebuilding`, a lock found is removed at
// once, without a message or a wait.
void SaveHighScores(door::Door& door, const formats::HighScoreTable& table, bool rebuilding = false);
// Loads the table into memory, creating the file with the default table if needed.
void LoadHighScores(door::Door& door, Records& records);
// Rebuilds the table from the player database; the file holds the default
// table first, then the table as built so far (written again when players
// changed it, at most every few milliseconds), and at the end the whole table.
void RebuildHighScores(door::Door& door, Records& records);
// The table as the player database stands now, built as a rebuild builds it
// but in memory only: nothing is written.
formats::HighScoreTable HighScoresFromPlayers(Records& records);

}  // namespace records
