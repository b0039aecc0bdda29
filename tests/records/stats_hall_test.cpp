/*
 * Checks loading and saving of the stats record and the hall-of-fame record in the data directory.
 * When a file is missing, loading writes it with defaults, taking the month from the fake clock.
 * An existing file is read field by field from fixed byte offsets, which RecordBuilder lays out. A
 * file shorter than its record raises os::FatalError and stays untouched. Today's high score moves
 * only to a strictly greater score, and a load followed by a save gives back the file byte for
 * byte.
 */
#include <gtest/gtest.h>

#include "os/program_end.h"
#include "records/hall_of_fame.h"
#include "records/stats.h"
#include "records_fixture.h"

namespace records_test {
namespace {

using StatsHallTest = RecordsTest;

TEST_F(StatsHallTest, MissingStatsFileIsCreatedWithTheDefaults) {
  records::LoadStats(door, recs);  // the fake clock says October
  // The offsets used here are the ones the next test reads back as fields: 769 is the sysop level,
  // 773 turns per day, 783 today's high name and 1065 the minimum ten.
  RecordBuilder expected(formats::kStatsRecordSize);
  // No drop file gives a level of 100000, so no remote caller reaches the
  // sysop menu of a new file.
  expected.S32(769, 100000)
      .S16(773, 25)
      .Counted(783, "No-One")
      .Counted(1043, "Oct")
      .S16(1065, 10)
      .Counted(1067, "No-One")
      .Counted(1104, "00/00/00")
      .Counted(1115, "No-One")
      .Counted(1152, "00/00/00")
      .Raw(1163, {0x8A, 0x00, 0x00, 0x00, 0x00, 0x7A});
  EXPECT_EQ(Data("Stats.Dat"), expected.Text());
  EXPECT_EQ(recs.stats.turnsPerDay, 25);
  EXPECT_EQ(recs.stats.sysopSecLevel, 100000);
  EXPECT_EQ(recs.stats.extraLifePoints, 1000);
  EXPECT_EQ(recs.stats.todayHighScore, 0);
  EXPECT_EQ(recs.stats.todayHighName, "No-One");
  // Nothing is written at offset 1054, where the next test stores the first-run date, so the date
  // loads as an empty string.
  EXPECT_EQ(recs.stats.firstRunDate, "");
}

TEST_F(StatsHallTest, ExistingStatsFileIsLoadedFieldByField) {
  RecordBuilder stats(formats::kStatsRecordSize);
  // Each builder call puts one field at its byte offset, and loading must map each one to its
  // member. For example, the U8 of 1 at 768 becomes bellsOn true, and the Real at 1163 becomes
  // extraLifePoints.
  stats.U8(768, 1)
      .S32(769, 70000)
      .S16(773, 3)
      .Real(777, 12345)
      .Counted(783, "Top Gun")
      .Counted(1054, "09/01/96")
      .S16(1065, 4)
      .Real(1163, 5000);
  WriteData("Stats.Dat", {stats});
  records::LoadStats(door, recs);
  EXPECT_TRUE(recs.stats.bellsOn);
  EXPECT_EQ(recs.stats.sysopSecLevel, 70000);
  EXPECT_EQ(recs.stats.turnsPerDay, 3);
  EXPECT_EQ(recs.stats.todayHighScore, 12345);
  EXPECT_EQ(recs.stats.todayHighName, "Top Gun");
  EXPECT_EQ(recs.stats.firstRunDate, "09/01/96");
  EXPECT_EQ(recs.stats.minimumTen, 4);
  EXPECT_EQ(recs.stats.extraLifePoints, 5000);
}

TEST_F(StatsHallTest, MissingHallOfFameIsCreatedWithTheCurrentMonth) {
  records::LoadHallOfFame(door, recs);
  RecordBuilder expected(formats::kHallOfFameRecordSize);
  expected.Counted(0, "Oct");
  // The twelve champion names start at offset 4, 31 bytes apart, so December's name sits at 4 + 31
  // * 11 = 345.
  for (int m = 0; m < 12; ++m) expected.Counted(4 + 31 * m, "No-one");
  EXPECT_EQ(Data("HallFame.Dat"), expected.Text());
  EXPECT_EQ(recs.hallOfFame.currentMonth, "Oct");
  for (int m = 0; m < 12; ++m) {
    EXPECT_EQ(recs.hallOfFame.championNames[m], "No-one");
    EXPECT_EQ(recs.hallOfFame.championScores[m], 0);
  }
}

TEST_F(StatsHallTest, ExistingHallOfFameIsLoadedFieldByField) {
  RecordBuilder hall(formats::kHallOfFameRecordSize);
  hall.Counted(0, "Feb").Counted(4, "January Champ").Counted(4 + 31 * 11, "December Champ");
  // The scores follow the names from offset 376, six bytes each: January's is at 376 and
  // December's at 376 + 66 = 442.
  hall.Real(376, 800).Real(376 + 6 * 11, 1200);
  WriteData("HallFame.Dat", {hall});
  records::LoadHallOfFame(door, recs);
  EXPECT_EQ(recs.hallOfFame.currentMonth, "Feb");
  EXPECT_EQ(recs.hallOfFame.championNames[0], "January Champ");
  EXPECT_EQ(recs.hallOfFame.championScores[0], 800);
  EXPECT_EQ(recs.hallOfFame.championNames[11], "December Champ");
  EXPECT_EQ(recs.hallOfFame.championScores[11], 1200);
}

TEST_F(StatsHallTest, FileTooShortForItsRecordIsFatalAndLeftAsItIs) {
  const struct {
    const char* file;
    std::size_t recordSize;
    std::size_t length;
    void (*load)(door::Door&, records::Records&);
  } cases[] = {
      {"Stats.Dat", formats::kStatsRecordSize, formats::kStatsRecordSize - 1, records::LoadStats},
      {"Stats.Dat", formats::kStatsRecordSize, 0, records::LoadStats},
      {"HallFame.Dat", formats::kHallOfFameRecordSize, formats::kHallOfFameRecordSize - 1,
       records::LoadHallOfFame},
      {"HallFame.Dat", formats::kHallOfFameRecordSize, 0, records::LoadHallOfFame},
  };
  for (const auto& c : cases) {
    // Every prefix of a record must fail, from one byte short down to an empty file. The S16 at
    // offset 2 puts something other than zeros into the bytes that are kept, when any are kept.
    const std::string cut = RecordBuilder(c.recordSize).S16(2, 3).Text().substr(0, c.length);
    work.Write(std::string("data/") + c.file, cut);
    try {
      c.load(door, recs);
      ADD_FAILURE() << c.file << " of " << c.length << " bytes: no fatal error";
    } catch (const os::FatalError& error) {
      // The message names the file with a backslash after data, while the test writes it with a
      // slash.
      EXPECT_NE(error.message.find(std::string("data\\") + c.file), std::string::npos)
          << error.message;
      EXPECT_NE(error.message.find("too short"), std::string::npos) << error.message;
      EXPECT_NE(error.exitCode, 0);
    }
    // A failed load must neither recreate nor rewrite the short file, and no lock file may remain
    // afterwards.
    EXPECT_EQ(Data(c.file), cut) << c.file << " of " << c.length << " bytes";
    EXPECT_FALSE(LockPresent());
  }
}

TEST_F(StatsHallTest, TodaysHighIsTakenOnlyByAGreaterScore) {
  records::LoadStats(door, recs);
  recs.player.name = "First";
  // The first call beats the default score of zero, so it claims today's high and writes it to
  // Stats.Dat.
  EXPECT_TRUE(records::RecordTodayHigh(door, recs, 500));
  recs.player.name = "Second";
  EXPECT_FALSE(records::RecordTodayHigh(door, recs, 500));  // a tie keeps the holder
  EXPECT_FALSE(records::RecordTodayHigh(door, recs, 499));
  EXPECT_EQ(recs.stats.todayHighName, "First");
  EXPECT_EQ(StatsOnDisk().todayHighName, "First");
  EXPECT_EQ(StatsOnDisk().todayHighScore, 500);
  // 501 beats 500, so the current player's name replaces the holder on disk.
  EXPECT_TRUE(records::RecordTodayHigh(door, recs, 501));
  EXPECT_EQ(StatsOnDisk().todayHighName, "Second");
}

TEST_F(StatsHallTest, AnExistingFileKeepsItsSysopLevelThroughLoadAndSave) {
  // A file made before new files started at 100000 may hold 0, or the
  // level its sysop chose: loading and saving keep it byte for byte.
  for (const std::int32_t level : {0, 255}) {
    // Only a few fields are set and the rest stay zero, so comparing after SaveStats covers every
    // byte of the record.
    RecordBuilder stats(formats::kStatsRecordSize);
    stats.S32(769, level).S16(773, 25).Counted(783, "No-One").S16(1065, 10);
    WriteData("Stats.Dat", {stats});
    records::LoadStats(door, recs);
    EXPECT_EQ(recs.stats.sysopSecLevel, level);
    records::SaveStats(door, recs.stats);
    EXPECT_EQ(Data("Stats.Dat"), stats.Text());
  }
}

}  // namespace
}  // namespace records_test
