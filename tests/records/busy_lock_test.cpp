#include <gtest/gtest.h>

#include <filesystem>

#include "platform/program_end.h"
#include "records_fixture.h"
#include "text/colour_writer.h"

namespace records_test {
namespace {

class BusyLockTest : public RecordsTest {
 protected:
  BusyLockTest() {
    records::DefaultStats(clock, recs.stats);
    WriteData("Stats.Dat", {RecordBuilder(records::kStatsRecordSize)});
  }
};

TEST_F(BusyLockTest, LockFileIsSixteenBytesOfItsLine) {
  records::CreateBusyLock();
  EXPECT_EQ(Data("busy.$$$"), "BUSY BUSY BUSY\r\n");
  EXPECT_TRUE(records::BusyLockPresent());
  records::RemoveBusyLock();
  EXPECT_FALSE(LockPresent());
  records::RemoveBusyLock();  // nothing there: nothing happens
}

TEST_F(BusyLockTest, LockIsFoundWhateverItsCase) {
  work.Write("data/BUSY.$$$", "x");
  EXPECT_TRUE(records::BusyLockPresent());
  records::RemoveBusyLock();
  EXPECT_FALSE(std::filesystem::exists(work.path() / "data" / "BUSY.$$$"));
}

TEST_F(BusyLockTest, WriteWithoutLockNeitherWaitsNorAnnounces) {
  recs.stats.turnsPerDay = 7;
  records::SaveStats(door, recs.stats);
  EXPECT_TRUE(clock.sleeps.empty());
  EXPECT_EQ(fixture.RowTrimmed(1), "");
  EXPECT_FALSE(LockPresent());
  EXPECT_EQ(StatsOnDisk().turnsPerDay, 7);
}

TEST_F(BusyLockTest, StaleLockIsAnnouncedWaitedForOnceAndTakenOver) {
  auto& line = fixture.MakeRemote();
  text::WriteCoded(door, "Score so far");
  PutStaleLock();
  records::SaveStats(door, recs.stats);
  EXPECT_EQ(clock.sleeps, std::vector<int>{5000});
  EXPECT_FALSE(LockPresent());
  EXPECT_EQ(Data("Stats.Dat").size(), records::kStatsRecordSize);
  // A new line, the message in red on black, a new line; the caller gets the same.
  EXPECT_EQ(fixture.RowTrimmed(1), "Score so far");
  EXPECT_EQ(fixture.RowTrimmed(2), "Waiting to access data\\Stats.Dat");
  EXPECT_EQ(fixture.Attr(1, 2), 0x04);
  EXPECT_EQ(door.screen.cursorRow, 3);
  EXPECT_EQ(door.screen.cursorColumn, 1);
  EXPECT_NE(line.AllSent().find("Waiting to access data\\Stats.Dat"), std::string::npos);
}

TEST_F(BusyLockTest, PlayerWriteWaitsSilently) {
  WritePlayers({{.name = "John Smith"}});
  recs.player = PlayerAt(1);
  recs.player.gamesToday = 3;
  PutStaleLock();
  records::SavePlayer(door, recs.player);
  EXPECT_EQ(clock.sleeps, std::vector<int>{5000});
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(fixture.RowTrimmed(row), "") << row;
  EXPECT_FALSE(LockPresent());
  EXPECT_EQ(PlayerAt(1).gamesToday, 3);
}

TEST_F(BusyLockTest, LockVanishingDuringTheWaitIsNoError) {
  PutStaleLock();
  clock.beforeWait = [&] { std::filesystem::remove(work.path() / "data" / "busy.$$$"); };
  EXPECT_NO_THROW(records::SaveStats(door, recs.stats));
  EXPECT_FALSE(LockPresent());
}

TEST_F(BusyLockTest, EachWriteTestsTheLockAnew) {
  records::SaveStats(door, recs.stats);
  PutStaleLock();
  records::SaveStats(door, recs.stats);
  records::SaveStats(door, recs.stats);
  EXPECT_EQ(clock.sleeps, std::vector<int>{5000});
}

TEST_F(BusyLockTest, FailedWriteIsFatalAndReleasesTheLock) {
  // A directory where the data file should be: the open fails.
  std::filesystem::remove(work.path() / "data" / "Stats.Dat");
  std::filesystem::create_directory(work.path() / "data" / "Stats.Dat");
  const auto before = recs.stats.turnsPerDay;
  try {
    records::SaveStats(door, recs.stats);
    FAIL() << "no fatal error";
  } catch (const platform::FatalError& error) {
    EXPECT_EQ(error.exitCode, EISDIR);
    EXPECT_NE(error.message.find("data\\Stats.Dat"), std::string::npos);
  }
  EXPECT_FALSE(LockPresent());
  EXPECT_EQ(recs.stats.turnsPerDay, before);
}

TEST_F(BusyLockTest, WriterRecreatesAFileDeletedByAnotherNode) {
  std::filesystem::remove(work.path() / "data" / "Stats.Dat");
  records::SaveStats(door, recs.stats);
  EXPECT_EQ(Data("Stats.Dat").size(), records::kStatsRecordSize);
}

}  // namespace
}  // namespace records_test
