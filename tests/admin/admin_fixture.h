// A door directory for the sysop's command: the working directory of the
// test, its data written by the door's own record code, and a way to run
// one command line and keep what it printed.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "admin/admin_command.h"
#include "records/hall_of_fame.h"
#include "records/high_scores.h"
#include "records/player_db.h"
#include "records/records_fixture.h"
#include "records/stats.h"

namespace admin_test {

struct PlayerSeed {
  std::string name;
  double bestScore = 0;
  std::string lastPlayed = "12/14/26";
  std::int16_t gamesToday = 0;
};

class AdminTest : public records_test::RecordsTest {
 public:
  AdminTest() {
    clock.SetNow({2026, 12, 14, 20, 0, 0});
    records::LoadStats(door, recs);
    records::LoadHallOfFame(door, recs);
    records::LoadHighScores(door, recs);
  }

  // Signs the players on as the door does, one call each, and saves their fields.
  void AddPlayers(const std::vector<PlayerSeed>& seeds) {
    for (const PlayerSeed& seed : seeds) {
      door.session.callerName = seed.name;
      records::FindOrCreatePlayer(door, recs);
      recs.player.bestScore = seed.bestScore;
      recs.player.todayScore = seed.bestScore;
      recs.player.lastPlayed = seed.lastPlayed;
      recs.player.gamesToday = seed.gamesToday;
      recs.player.gamesAllowed = 25;
      records::SavePlayer(door, recs.player);
    }
  }

  // The names in the database, read back with the door's own reader.
  std::vector<std::string> NamesOnDisk() {
    std::vector<std::string> names;
    formats::ForEachPlayer(records::CountPlayers(recs),
                           [&](const formats::PlayerRecord& p) { names.push_back(p.name); });
    return names;
  }

  std::vector<std::string> NamesOnDiskPublic() { return NamesOnDisk(); }

  int Run(std::vector<std::string> args) {
    args.insert(args.begin(), ".");
    out.str("");
    err.str("");
    return admin::RunAdmin(args, clock, out, err);
  }

  std::string CallLog() const { return DataExists("NIBBLET.LOG") ? Data("NIBBLET.LOG") : ""; }

  std::ostringstream out;
  std::ostringstream err;
};

}  // namespace admin_test
