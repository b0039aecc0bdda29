// The persistent records of one call: in-memory copies of the current player
// record, the high-score table, the statistics and the hall of fame, loaded
// at start-up and written back whole after every change. One instance, owned
// by the program shell (or a test) and passed to every records operation.
#pragma once

#include <cstdint>

#include "formats/hall_of_fame_record.h"
#include "formats/high_score_table.h"
#include "formats/player_record.h"
#include "formats/stats_record.h"

namespace records {

struct Records {
  formats::PlayerRecord player;  // the current caller's record
  std::int32_t playerCount = 0;
  formats::HighScoreTable highScores;
  formats::StatsRecord stats;
  formats::HallOfFameRecord hallOfFame;
  bool rebuildingHighScores = false;
};

}  // namespace records
