// A data directory carried over from another machine: upper-case names,
// reserved bytes in use, leftovers after the end of texts, and a real
// zero with fraction bits set. It loads as it is, and records written back
// unchanged leave every file byte for byte as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "records/busy_lock.h"
#include "records/hall_of_fame.h"
#include "records/high_scores.h"
#include "records/player_db.h"
#include "records/rollover.h"
#include "records/stats.h"
#include "records_fixture.h"

namespace records_test {
namespace {

// Builds a data directory in the layout carried over from another machine, with bytes that no
// asserted field accounts for, so the tests can check that loading and saving keep them.
class DosDataTest : public RecordsTest {
 protected:
  DosDataTest() {
    clock.SetNow({1996, 3, 14, 12, 0, 0});
    RecordBuilder jane = PlayerBytes(0, {.name = "Jane Doe",
                                         .bestScore = 1500,
                                         .todayScore = 200,
                                         .gamesToday = 2,
                                         .gamesAllowed = 25,
                                         .minutesLeft = 33,
                                         .lastPlayed = "03/14/96"});
    // Two bytes outside Jane's asserted fields; the byte-for-byte check in the first test fails
    // unless saving her record keeps them.
    jane.Raw(100, {0xA5, 0xA5});
    RecordBuilder john = PlayerBytes(1, {.name = "JOHN SMITH",
                                         .bestScore = 900,
                                         .gamesToday = 1,
                                         .gamesAllowed = 25,
                                         .minutesLeft = 40,
                                         .lastPlayed = "03/14/96"});
    // Leftovers after the name, the reserved words and the reserved tail.
    john.Raw(2 + 1 + 10, {'x', 'y', 'z'}).Raw(45, {1, 2, 3, 4}).Raw(64, {9, 8, 7, 6, 5});
    // A today's score of zero stored with fraction bits set.
    john.Raw(39, {0x00, 0x12, 0x34, 0x56, 0x78, 0x1A});
    // Jane's record comes first and John's second, so the expectations below treat offset 164 as
    // the start of John's record.
    players = jane.Text() + john.Text();
    work.Write("data/NIBBLET.DAT", players);

    RecordBuilder table(formats::kHighScoreRecordSize);
    table.Counted(0, "Jane Doe").Counted(31, "JOHN SMITH");
    for (int k = 2; k < 10; ++k) table.Counted(31 * k, "No-One");
    // Only the first two scores are set; the two bytes at 460 must come back unchanged from a
    // save.
    table.Real(310, 1500).Real(316, 900).Raw(460, {0xDE, 0xAD});
    highScores = table.Text();
    work.Write("data/HIGHSCOR.DAT", highScores);

    RecordBuilder stats(formats::kStatsRecordSize);
    // Byte 768, the 32-bit value at 769 and the counted date at 1054 are what the first test reads
    // back as bells on, sysop level 100 and first run date.
    stats.Raw(0, {1, 2, 3}).U8(768, 1).S32(769, 100).S16(773, 25).S16(775, 0x7777);
    stats.Real(777, 1500).Counted(783, "Jane Doe").Counted(1043, "Jan").Counted(1054, "01/02/96");
    stats.S16(1065, 10).Counted(1067, "No-One").Counted(1104, "00/00/00");
    stats.Counted(1115, "No-One").Counted(1152, "00/00/00").Real(1163, 1000).Raw(1200, {0x42});
    statsBytes = stats.Text();
    work.Write("data/STATS.DAT", statsBytes);

    RecordBuilder hall(formats::kHallOfFameRecordSize);
    hall.Counted(0, "Mar");
    for (int m = 0; m < 12; ++m) hall.Counted(4 + 31 * m, "No-one");
    // February's champion takes name slot 1 at 4 + 31 and score slot 1 at 376 + 6.
    hall.Counted(4 + 31, "Feb Winner").Real(376 + 6, 4321).Raw(448, {5, 0, 0, 0}).Raw(590, {0x99});
    hallBytes = hall.Text();
    work.Write("data/HALLFAME.DAT", hallBytes);
  }

  // Collects the names as the directory stores them, so a second file differing only in case shows
  // up as its own entry.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(work.path() / "data"))
      names.insert(entry.path().filename().string());
    return names;
  }

  std::string players, highScores, statsBytes, hallBytes;
};

TEST_F(DosDataTest, LoadsAsItIsAndRewritesByteForByte) {
  records::RemoveBusyLock();
  records::FindOrCreatePlayer(door, recs);
  records::LoadStats(door, recs);
  records::LoadHighScores(door, recs);
  records::LoadHallOfFame(door, recs);
  // The hall of fame says "Mar" and the clock is in March, so the roll-over callback must never
  // run.
  records::MonthEndRollover(door, recs, [] { FAIL() << "no roll-over in the same month"; });
  records::NewDayForPlayer(door, recs);

  // The stored upper-case spelling is kept as it is, and John is the second record, number 1.
  EXPECT_EQ(recs.player.recordNo, 1);
  EXPECT_EQ(recs.player.name, "JOHN SMITH");
  EXPECT_EQ(recs.player.bestScore, 900);
  // John's today score is a zero with fraction bits set; it must read as 0, yet the byte
  // comparison below needs those bits written back.
  EXPECT_EQ(recs.player.todayScore, 0);
  EXPECT_EQ(recs.player.minutesLeft, 40);
  EXPECT_TRUE(recs.stats.bellsOn);
  EXPECT_EQ(recs.stats.sysopSecLevel, 100);
  EXPECT_EQ(recs.stats.firstRunDate, "01/02/96");
  EXPECT_EQ(recs.highScores.names[1], "JOHN SMITH");
  EXPECT_EQ(recs.hallOfFame.championNames[1], "Feb Winner");
  EXPECT_EQ(recs.hallOfFame.championScores[1], 4321);

  // Saving every record unchanged must reproduce each file exactly, leftovers and reserved bytes
  // included.
  records::SavePlayer(door, recs.player);
  records::SaveStats(door, recs.stats);
  records::SaveHighScores(door, recs.highScores);
  records::SaveHallOfFame(door, recs.hallOfFame);
  EXPECT_EQ(work.Read("data/NIBBLET.DAT"), players);
  EXPECT_EQ(work.Read("data/HIGHSCOR.DAT"), highScores);
  EXPECT_EQ(work.Read("data/STATS.DAT"), statsBytes);
  EXPECT_EQ(work.Read("data/HALLFAME.DAT"), hallBytes);
  // No second spelling of any file appeared; only the append lock's own file.
  EXPECT_EQ(Names(), (std::set<std::string>{"NIBBLET.DAT", "HIGHSCOR.DAT", "STATS.DAT",
                                            "HALLFAME.DAT", "nibblet.lck"}));
}

TEST_F(DosDataTest, AChangedFieldChangesOnlyItsOwnBytes) {
  records::FindOrCreatePlayer(door, recs);
  // 0x0203 is stored low byte first: 0x03 at offset 49 of John's record and 0x02 at offset 50.
  recs.player.gamesToday = 0x0203;
  recs.player.bestScore = 1000;
  records::SavePlayer(door, recs.player);
  std::string expected = players;
  expected[164 + 49] = 0x03;
  expected[164 + 50] = 0x02;
  // The six bytes the test gives as 1000, replacing John's best score at offset 33 of his record.
  const char thousand[] = {'\x8A', 0, 0, 0, 0, '\x7A'};
  expected.replace(164 + 33, 6, thousand, 6);
  EXPECT_EQ(work.Read("data/NIBBLET.DAT"), expected);

  records::LoadStats(door, recs);
  // -2 as a 16-bit value is stored as 0xFE then 0xFF at 773 and 774, and bells off clears byte
  // 768; no other byte of the record may change.
  recs.stats.turnsPerDay = -2;
  recs.stats.bellsOn = false;
  records::SaveStats(door, recs.stats);
  std::string expectedStats = statsBytes;
  expectedStats[768] = 0;
  expectedStats[773] = '\xFE';
  expectedStats[774] = '\xFF';
  EXPECT_EQ(work.Read("data/STATS.DAT"), expectedStats);
}

TEST_F(DosDataTest, ShorterNameKeepsWhatFollowsItsEnd) {
  records::LoadHallOfFame(door, recs);
  // A counted text keeps its length in its first byte: "Bo" sets it to 2 and writes two
  // characters, and the rest of "Feb Winner" after them stays on disk.
  recs.hallOfFame.championNames[1] = "Bo";
  records::SaveHallOfFame(door, recs.hallOfFame);
  std::string expected = hallBytes;
  expected[4 + 31] = 2;
  expected[4 + 31 + 1] = 'B';
  expected[4 + 31 + 2] = 'o';
  EXPECT_EQ(work.Read("data/HALLFAME.DAT"), expected);
}

}  // namespace
}  // namespace records_test
