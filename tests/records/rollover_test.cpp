#include <gtest/gtest.h>

#include <vector>

#include "records/hall_of_fame.h"
#include "records/high_scores.h"
#include "records/player_db.h"
#include "records/rollover.h"
#include "records/stats.h"
#include "records_fixture.h"

namespace records_test {
namespace {

class RolloverTest : public RecordsTest {
 protected:
  void SetDate(int year, int month, int day) { clock.SetNow({year, month, day, 12, 0, 0}); }

  // A data directory at the end of a month: the closing month's players and
  // its hall of fame, loaded as the start-up sequence does.
  void StartWith(const std::string& currentMonth, const std::vector<PlayerFields>& players) {
    WritePlayers(players);
    RecordBuilder hall(formats::kHallOfFameRecordSize);
    hall.Counted(0, currentMonth);
    for (int m = 0; m < 12; ++m) hall.Counted(4 + 31 * m, "No-one");
    WriteData("HallFame.Dat", {hall});
    records::FindOrCreatePlayer(door, recs);
    records::LoadStats(door, recs);
    records::LoadHighScores(door, recs);
    records::LoadHallOfFame(door, recs);
  }

  void Rollover() {
    records::MonthEndRollover(door, recs, [&] { ++notices; });
  }

  int notices = 0;
};

TEST_F(RolloverTest, NewMonthCrownsTheClosingMonthsBestAndStartsAgain) {
  SetDate(1996, 4, 2);
  StartWith("Mar", {{.name = "Ann", .bestScore = 700}, {.name = "John Smith", .bestScore = 900}});
  Rollover();
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(HallOnDisk().championNames[2], "John Smith");
  EXPECT_EQ(HallOnDisk().championScores[2], 900);
  EXPECT_EQ(HallOnDisk().currentMonth, "Apr");
  EXPECT_EQ(recs.hallOfFame.currentMonth, "Apr");
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(HighScoresOnDisk().names[k], "No-One");
    EXPECT_EQ(recs.highScores.names[k], "No-One");
  }
  EXPECT_EQ(Data("NIBBLET.DAT").size(), 164u);
  EXPECT_EQ(recs.playerCount, 1);
  EXPECT_EQ(recs.player.name, "John Smith");
  EXPECT_EQ(recs.player.bestScore, 0);
  EXPECT_EQ(recs.player.lastPlayed, "Never");
  EXPECT_EQ(recs.player.minutesLeft, 60);
  EXPECT_FALSE(LockPresent());
}

TEST_F(RolloverTest, ANodeThatFindsTheMonthRolledOverKeepsTheNewPlayers) {
  SetDate(1996, 4, 2);
  StartWith("Mar", {{.name = "Ann", .bestScore = 700}, {.name = "John Smith", .bestScore = 900}});
  // Meanwhile another node rolled the month over and signed a player on.
  records::Records other;
  other.hallOfFame = recs.hallOfFame;
  {
    const std::string name = door.session.callerName;
    door.session.callerName = "Bea";
    records::FindOrCreatePlayer(door, other);
    records::MonthEndRollover(door, other, nullptr);
    door.session.callerName = name;
  }
  ASSERT_EQ(HallOnDisk().currentMonth, "Apr");
  ASSERT_EQ(Data("NIBBLET.DAT").size(), 164u);

  Rollover();

  // Nothing is rolled over twice: Bea stays, the crown stays, and this
  // caller signs on again in the new month's file.
  EXPECT_EQ(HallOnDisk().championNames[2], "John Smith");
  EXPECT_EQ(Data("NIBBLET.DAT").size(), 2 * 164u);
  EXPECT_EQ(PlayerAt(1).name, "Bea");
  EXPECT_EQ(PlayerAt(2).name, "John Smith");
  EXPECT_EQ(recs.player.recordNo, 1);
  EXPECT_EQ(recs.hallOfFame.currentMonth, "Apr");
  EXPECT_FALSE(LockPresent());
}

TEST_F(RolloverTest, SameMonthByNameRollsNothingOver) {
  struct Case {
    const char* stored;
    int year, month;
  };
  const Case cases[] = {
      {"Mar", 1996, 3},
      {"mar", 1996, 3},  // the test ignores case
      {"MAR", 1996, 3},
      {"Mar", 1997, 3},  // a year without a start: months are compared by name only
  };
  for (const auto& c : cases) {
    SetDate(c.year, c.month, 10);
    StartWith(c.stored, {{.name = "Ann", .bestScore = 700}});
    const std::string players = Data("NIBBLET.DAT");
    const std::string hall = Data("HallFame.Dat");
    Rollover();
    EXPECT_EQ(notices, 0) << c.stored;
    EXPECT_EQ(Data("NIBBLET.DAT"), players) << c.stored;
    EXPECT_EQ(Data("HallFame.Dat"), hall) << c.stored;
    EXPECT_EQ(recs.hallOfFame.currentMonth, c.stored);
  }
}

TEST_F(RolloverTest, MonthStoredInAnotherSpellingCrownsNobody) {
  SetDate(1996, 4, 2);
  StartWith("MAR", {{.name = "Ann", .bestScore = 700}});
  Rollover();
  EXPECT_EQ(notices, 1);
  for (int m = 0; m < 12; ++m) EXPECT_EQ(HallOnDisk().championNames[m], "No-one") << m;
  EXPECT_EQ(HallOnDisk().currentMonth, "Apr");
}

TEST_F(RolloverTest, MonthWithoutAScoreStillCrownsEntryOne) {
  SetDate(1997, 1, 1);
  StartWith("Dec", {{.name = "Ann"}, {.name = "Bob"}});
  Rollover();
  // Among equal scores the latest record ranks first: the caller, appended third.
  EXPECT_EQ(HallOnDisk().championNames[11], "John Smith");
  EXPECT_EQ(HallOnDisk().championScores[11], 0);
  EXPECT_EQ(HallOnDisk().currentMonth, "Jan");
}

TEST_F(RolloverTest, FirstStartEverRollsNothingOver) {
  SetDate(1996, 6, 15);
  records::FindOrCreatePlayer(door, recs);
  records::LoadStats(door, recs);
  records::LoadHighScores(door, recs);
  records::LoadHallOfFame(door, recs);
  Rollover();
  EXPECT_EQ(notices, 0);
  EXPECT_EQ(recs.hallOfFame.currentMonth, "Jun");
}

TEST_F(RolloverTest, NewDayResetsTheAllowanceOnceADay) {
  SetDate(1996, 10, 5);
  records::FindOrCreatePlayer(door, recs);
  records::LoadStats(door, recs);
  records::NewDayForPlayer(door, recs);  // a new record: "Never" is no date
  EXPECT_EQ(recs.player.lastPlayed, "10/05/96");
  EXPECT_EQ(recs.player.gamesAllowed, 25);
  EXPECT_EQ(PlayerAt(1).gamesAllowed, 25);

  // The same day, a second call: what the first call used stays used.
  recs.player.gamesToday = 4;
  recs.player.todayScore = 300;
  recs.player.minutesLeft = 20;
  records::SavePlayer(door, recs.player);
  recs.stats.turnsPerDay = 30;
  records::Records second;
  second.stats = recs.stats;
  records::FindOrCreatePlayer(door, second);
  records::NewDayForPlayer(door, second);
  EXPECT_EQ(second.player.gamesToday, 4);
  EXPECT_EQ(second.player.minutesLeft, 20);
  EXPECT_EQ(second.player.gamesAllowed, 25);

  // The next day: the day begins again with the current allowance.
  clock.SetNow({1996, 10, 6, 9, 30, 0});
  records::Records third;
  third.stats = recs.stats;
  records::FindOrCreatePlayer(door, third);
  records::NewDayForPlayer(door, third);
  EXPECT_EQ(third.player.gamesToday, 0);
  EXPECT_EQ(third.player.todayScore, 0);
  EXPECT_EQ(third.player.gamesAllowed, 30);
  EXPECT_EQ(third.player.minutesLeft, 60);
  EXPECT_EQ(third.player.lastPlayed, "10/06/96");
  EXPECT_EQ(PlayerAt(1).lastPlayed, "10/06/96");
  EXPECT_EQ(PlayerAt(1).gamesToday, 0);
}

}  // namespace
}  // namespace records_test
