// The writers of the data files stopped after each of their file operations
// (killed, or ended by a failed step), for every operation they take: what
// they leave is what the next start and every other node find, and it must
// be whole. The month roll-over must crown the closing month's champion
// exactly once, lose no player of the new month and never show the new
// month with the closing month's players.
#include "support/cut_short.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "records/busy_lock.h"
#include "records/hall_of_fame.h"
#include "records/high_scores.h"
#include "records/player_db.h"
#include "records/rollover.h"
#include "records/stats.h"
#include "records_fixture.h"

namespace records_test {
namespace {

using testing_support::CutBy;
using testing_support::CutName;
using testing_support::FilesUnder;
using testing_support::RestoreFiles;
using testing_support::RunCutShort;
using testing_support::StepsOf;

constexpr int kMarch = 2;
constexpr int kFebruary = 1;

// The start of a call as far as the records go, in the start-up's order.
void StartUp(door::Door& door, records::Records& recs, const std::string& caller) {
  door.session.callerName = caller;
  records::RemoveBusyLock();
  records::FindOrCreatePlayer(door, recs);
  records::LoadStats(door, recs);
  records::LoadHighScores(door, recs);
  records::LoadHallOfFame(door, recs);
  records::MonthEndRollover(door, recs, nullptr);
  records::NewDayForPlayer(door, recs);
}

std::vector<formats::PlayerRecord> PlayersIn(const std::string& file) {
  std::vector<formats::PlayerRecord> players;
  for (std::size_t at = 0; at + formats::kPlayerRecordSize <= file.size();
       at += formats::kPlayerRecordSize) {
    std::array<std::uint8_t, formats::kPlayerRecordSize> bytes{};
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at), bytes.size(), bytes.begin());
    players.push_back(formats::PlayerFromBytes(bytes));
  }
  return players;
}

formats::HallOfFameRecord HallIn(const std::string& file) {
  std::array<std::uint8_t, formats::kHallOfFameRecordSize> bytes{};
  std::copy_n(file.begin(), bytes.size(), bytes.begin());
  return formats::HallOfFameFromBytes(bytes);
}

formats::HighScoreTable TableIn(const std::string& file) {
  std::array<std::uint8_t, formats::kHighScoreRecordSize> bytes{};
  std::copy_n(file.begin(), bytes.size(), bytes.begin());
  return formats::HighScoresFromBytes(bytes);
}

class CutShortTest : public RecordsTest {
 protected:
  using Files = std::map<std::string, std::string>;
  Files DataFiles() const { return FilesUnder(work.path() / "data"); }
  void PutBack(const Files& files) { RestoreFiles(work.path() / "data", files); }
};

// The first call of April, with March's players, table and hall of fame on
// the disk, stopped after each of its file operations; then the next call.
TEST_F(CutShortTest, AMonthRollOverStoppedAnywhereIsFinishedByTheNextStart) {
  clock.SetNow({1996, 4, 2, 12, 0, 0});
  WritePlayers({{.name = "Ann", .bestScore = 700, .lastPlayed = "03/30/96"},
                {.name = "John Smith", .bestScore = 900, .lastPlayed = "03/31/96"}});
  RecordBuilder hall(formats::kHallOfFameRecordSize);
  hall.Counted(0, "Mar");
  for (int m = 0; m < 12; ++m) hall.Counted(4 + 31 * m, m == kFebruary ? "Old Champ" : "No-one");
  hall.Real(376 + 6 * kFebruary, 5000);
  WriteData("HallFame.Dat", {hall});
  {
    records::Records march;
    records::LoadStats(door, march);
    records::LoadHighScores(door, march);
    records::RebuildHighScores(door, march);
  }
  const Files march = DataFiles();
  const std::set<std::string> marchNames = {"Ann", "John Smith"};

  const auto firstCall = [this] {
    records::Records first;
    StartUp(door, first, "John Smith");
  };
  const int steps = StepsOf(firstCall);
  ASSERT_GT(steps, 10);
  PutBack(march);

  for (const CutBy cut : {CutBy::kKill, CutBy::kFailure}) {
    for (int k = 0; k <= steps; ++k) {
      for (const std::string nextCaller : {"John Smith", "Bea"}) {
        SCOPED_TRACE(std::string(CutName(cut)) + " after step " + std::to_string(k) + " of " +
                     std::to_string(steps) + ", then " + nextCaller + " calls");
        PutBack(march);
        const int ended = RunCutShort(firstCall, k, cut);
        if (k == steps)
          ASSERT_EQ(ended, testing_support::kRanToItsEnd);
        else if (cut == CutBy::kKill)
          ASSERT_EQ(ended, testing_support::kKilled);
        else  // a step whose failure costs nothing (a flush of a directory) lets it go on
          ASSERT_NE(ended, testing_support::kKilled);

        // What any node finds now: the closing month whole, or the new month
        // with its champion and none of the closing month's players.
        const Files left = DataFiles();
        ASSERT_EQ(left.at("HallFame.Dat").size(), formats::kHallOfFameRecordSize);
        const formats::HallOfFameRecord hallLeft = HallIn(left.at("HallFame.Dat"));
        std::set<std::string> newMonthPlayers;
        if (hallLeft.currentMonth == "Apr") {
          EXPECT_EQ(hallLeft.championNames[kMarch], "John Smith");
          EXPECT_EQ(hallLeft.championScores[kMarch], 900);
          if (left.contains("NIBBLET.DAT")) {
            for (const auto& player : PlayersIn(left.at("NIBBLET.DAT"))) {
              EXPECT_EQ(player.bestScore, 0) << player.name;
              newMonthPlayers.insert(player.name);
            }
          }
          if (left.contains("HighScor.Dat")) {
            for (const double score : TableIn(left.at("HighScor.Dat")).scores) EXPECT_EQ(score, 0);
          }
        } else {
          ASSERT_EQ(hallLeft.currentMonth, "Mar");
          EXPECT_EQ(hallLeft.championNames[kMarch], "No-one");
        }

        // The next call finishes the roll-over, whatever was left.
        records::Records next;
        StartUp(door, next, nextCaller);
        const formats::HallOfFameRecord hallAfter = HallOnDisk();
        EXPECT_EQ(hallAfter.currentMonth, "Apr");
        EXPECT_EQ(hallAfter.championNames[kMarch], "John Smith");
        EXPECT_EQ(hallAfter.championScores[kMarch], 900);
        EXPECT_EQ(hallAfter.championNames[kFebruary], "Old Champ");
        EXPECT_EQ(hallAfter.championScores[kFebruary], 5000);
        EXPECT_EQ(next.hallOfFame.currentMonth, "Apr");
        std::set<std::string> expected = newMonthPlayers;
        expected.insert(nextCaller);
        std::multiset<std::string> names;
        const auto players = PlayersIn(Data("NIBBLET.DAT"));
        for (std::size_t i = 0; i < players.size(); ++i) {
          names.insert(players[i].name);
          EXPECT_EQ(players[i].recordNo, static_cast<std::int16_t>(i));
          EXPECT_EQ(players[i].bestScore, 0) << players[i].name;
        }
        EXPECT_EQ(names, std::multiset<std::string>(expected.begin(), expected.end()));
        EXPECT_EQ(next.player.name, nextCaller);
        EXPECT_EQ(next.player.lastPlayed, "04/02/96");
        for (const double score : HighScoresOnDisk().scores) EXPECT_EQ(score, 0);
        EXPECT_FALSE(DataExists("monthend.$$$"));
        EXPECT_FALSE(LockPresent());

        // And the call after it crowns nobody again.
        const std::string hallBytes = Data("HallFame.Dat");
        records::Records third;
        StartUp(door, third, "Cy");
        EXPECT_EQ(Data("HallFame.Dat"), hallBytes);
        EXPECT_EQ(PlayersIn(Data("NIBBLET.DAT")).size(), expected.size() + 1);
      }
    }
  }
}

// The other writers of the data files, each stopped after each of its file
// operations: the file holds the old record or the new one, whole, and the
// next start goes on from it.
TEST_F(CutShortTest, AWriterStoppedAnywhereLeavesTheOldRecordOrTheNewOne) {
  clock.SetNow({1996, 4, 2, 12, 0, 0});
  WritePlayers({{.name = "Ann", .bestScore = 700, .lastPlayed = "04/02/96"},
                {.name = "John Smith", .bestScore = 900, .gamesToday = 3, .lastPlayed = "04/02/96"},
                {.name = "Cy", .bestScore = 1200, .lastPlayed = "04/01/96"}});
  records::Records loaded;
  door.session.callerName = "John Smith";
  records::FindOrCreatePlayer(door, loaded);
  records::LoadStats(door, loaded);
  records::LoadHighScores(door, loaded);
  records::LoadHallOfFame(door, loaded);
  const Files before = DataFiles();

  struct Writer {
    const char* what;
    const char* file;
    std::function<void(records::Records&)> write;
    bool addsPlayer = false;
    // A rebuild writes the tables it has built so far: whole, but not yet all.
    bool tablesBetween = false;
  };
  const Writer writers[] = {
      {"a player's save", "NIBBLET.DAT",
       [this](records::Records& r) {
         r.player.gamesToday = 4;
         r.player.bestScore = 1500;
         records::SavePlayer(door, r.player);
       }},
      {"a new player", "NIBBLET.DAT",
       [this](records::Records& r) {
         door.session.callerName = "Dee";
         records::FindOrCreatePlayer(door, r);
       },
       true},
      {"the high-score rebuild", "HighScor.Dat",
       [this](records::Records& r) { records::RebuildHighScores(door, r); }, false, true},
      {"the statistics", "Stats.Dat",
       [this](records::Records& r) {
         r.stats.turnsPerDay = 9;
         r.stats.todayHighName = "John Smith";
         records::SaveStats(door, r.stats);
       }},
      {"the hall of fame", "HallFame.Dat",
       [this](records::Records& r) {
         r.hallOfFame.championNames[0] = "John Smith";
         records::SaveHallOfFame(door, r.hallOfFame);
       }},
  };
  for (const Writer& writer : writers) {
    const auto write = [&] {
      records::Records r = loaded;
      writer.write(r);
    };
    PutBack(before);
    const int steps = StepsOf(write);
    ASSERT_GT(steps, 0) << writer.what;
    const std::string newBytes = DataFiles().at(writer.file);
    for (const CutBy cut : {CutBy::kKill, CutBy::kFailure}) {
      for (int k = 0; k <= steps; ++k) {
        SCOPED_TRACE(std::string(writer.what) + ", " + CutName(cut) + " after step " +
                     std::to_string(k) + " of " + std::to_string(steps));
        PutBack(before);
        RunCutShort(write, k, cut);
        const Files left = DataFiles();
        // The file is the old one or the new one; no other data file changed.
        const std::string& now = left.at(writer.file);
        if (writer.tablesBetween && now != before.at(writer.file) && now != newBytes) {
          ASSERT_EQ(now.size(), formats::kHighScoreRecordSize);
          const formats::HighScoreTable table = TableIn(now);
          for (int e = 0; e < formats::kHighScoreEntries; ++e) {
            EXPECT_TRUE(table.names[e] == "No-One" || table.names[e] == "Ann" ||
                        table.names[e] == "John Smith" || table.names[e] == "Cy")
                << table.names[e];
            if (e > 0) {
              EXPECT_LE(table.scores[e], table.scores[e - 1]);
            }
          }
        } else {
          EXPECT_TRUE(now == before.at(writer.file) || now == newBytes);
        }
        for (const auto& [name, bytes] : before)
          if (name != writer.file) {
            EXPECT_EQ(left.at(name), bytes) << name;
          }
        if (k == steps) {
          EXPECT_EQ(now, newBytes);
        }

        // The next start reads every file and finds the caller as before.
        records::Records next;
        StartUp(door, next, "John Smith");
        EXPECT_EQ(next.player.name, "John Smith");
        EXPECT_EQ(next.playerCount, writer.addsPlayer && now == newBytes ? 4 : 3);
        EXPECT_FALSE(LockPresent());
      }
    }
  }
}

}  // namespace
}  // namespace records_test
