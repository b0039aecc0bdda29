// The persistent records of one call: in-memory copies of the current player
// record, the high-score table, the statistics and the hall of fame, loaded
// at start-up and written back whole after every change. One instance, owned
// by the program shell (or a test) and passed to every records operation.
#pragma once

#include <cstdint>

#include "records/busy_lock.h"
#include "records/hall_of_fame.h"
#include "records/high_scores.h"
#include "records/player_db.h"
#include "records/rollover.h"
#include "records/stats.h"

namespace records {

struct Records {
  PlayerRecord player;  // the current caller's record
  std::int32_t playerCount = 0;
  HighScoreTable highScores;
  StatsRecord stats;
  HallOfFameRecord hallOfFame;
  bool rebuildingHighScores = false;
};

}  // namespace records
