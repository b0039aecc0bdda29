/*
 * Checks the two locks the record writers take. Each Save call looks for the busy file in the data
 * directory; when it finds one, it waits once for kBusyLockWaitMs (5000 ms), takes it over,
 * writes, and removes it. SavePlayer also takes an operating-system lock on kAppendLockFile. That
 * wait is bounded by kAppendLockWaitMs, retried every kAppendLockRetryMs, and ended early by a
 * hang-up, the F9 key or SIGTERM. The fake clock records sleeps and runs onWait and beforeWait
 * hooks, so waits cost no real time.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/local_console.h"
#include "os/file_lock.h"
#include "os/program_end.h"
#include "os/signals.h"
#include "prompts/colour_writer.h"
#include "records/busy_lock.h"
#include "records/hall_of_fame.h"
#include "records/high_scores.h"
#include "records/player_db.h"
#include "records/stats.h"
#include "records_fixture.h"

namespace records_test {
namespace {

class BusyLockTest : public RecordsTest {
 protected:
  // Stats.Dat exists with one default record before each test.
  BusyLockTest() {
    formats::DefaultStats(clock, recs.stats);
    WriteData("Stats.Dat", {RecordBuilder(formats::kStatsRecordSize)});
  }
};

TEST_F(BusyLockTest, LockFileIsSixteenBytesOfItsLine) {
  // 14 characters of text plus CR LF make the 16 bytes.
  records::CreateBusyLock();
  EXPECT_EQ(Data("busy.$$$"), "BUSY BUSY BUSY\r\n");
  EXPECT_TRUE(records::BusyLockPresent());
  records::RemoveBusyLock();
  EXPECT_FALSE(LockPresent());
  // Removing a lock that is gone does nothing and raises nothing.
  records::RemoveBusyLock();  // nothing there: nothing happens
}

TEST_F(BusyLockTest, LockIsFoundWhateverItsCase) {
  // A lock in upper case on disk is still found and removed.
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
  prompts::WriteCoded(door, "Score so far");
  // A stale lock is one nobody will remove, so the writer must wait and then take it over.
  PutStaleLock();
  records::SaveStats(door, recs.stats);
  EXPECT_EQ(clock.sleeps, std::vector<int>{5000});
  EXPECT_FALSE(LockPresent());
  EXPECT_EQ(Data("Stats.Dat").size(), formats::kStatsRecordSize);
  // A new line, the message in red on black, a new line; the caller gets the same.
  EXPECT_EQ(fixture.RowTrimmed(1), "Score so far");
  // The path is shown with a backslash, and the message starts on a new row because the cursor was
  // not at column 1.
  EXPECT_EQ(fixture.RowTrimmed(2), "Waiting to access data\\Stats.Dat");
  EXPECT_EQ(fixture.Attr(1, 2), 0x04);
  EXPECT_EQ(door.screen.cursorRow, 3);
  // A trailing new line leaves the cursor at column 1 of row 3.
  EXPECT_EQ(door.screen.cursorColumn, 1);
  EXPECT_NE(line.AllSent().find("Waiting to access data\\Stats.Dat"), std::string::npos);
}

// Each of the four writers, meeting a stale lock: the line it shows (none
// for a player's record), one wait of 5 seconds, the record written.
TEST_F(BusyLockTest, EachWriterAnnouncesItsOwnFileAndWaitsOnce) {
  struct Case {
    const char* file;  // on disk, in the data directory
    std::function<void(door::Door&, records::Records&)> save;
    const char* message;  // "" for none
  };
  const Case cases[] = {
      {"NIBBLET.DAT",
       [](door::Door& d, records::Records& r) {
         r.player.gamesToday = 3;
         records::SavePlayer(d, r.player);
       },
       ""},
      {"HighScor.Dat",
       [](door::Door& d, records::Records& r) {
         formats::DefaultHighScores(r.highScores);
         r.highScores.names[0] = "John Smith";
         records::SaveHighScores(d, r.highScores);
       },
       "Waiting to access data\\HighScor.Dat"},
      {"Stats.Dat",
       [](door::Door& d, records::Records& r) {
         r.stats.turnsPerDay = 7;
         records::SaveStats(d, r.stats);
       },
       "Waiting to access data\\Stats.Dat"},
      {"HallFame.Dat",
       [](door::Door& d, records::Records& r) {
         formats::DefaultHallOfFame(d.clock, r.hallOfFame);
         r.hallOfFame.championNames[0] = "John Smith";
         records::SaveHallOfFame(d, r.hallOfFame);
       },
       "Waiting to access data\\HallFame.Dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // A fresh fixture per case gives each writer its own screen, line and clock, so row 2 and the
    // sleeps belong to that case alone.
    testing_support::DoorFixture node;
    auto& line = node.MakeRemote();
    WritePlayers({{.name = "John Smith"}});
    recs.player = PlayerAt(1);
    // A file that did not exist counts as empty, so the check below still demands new content.
    const std::string before = DataExists(c.file) ? Data(c.file) : "";
    PutStaleLock();
    c.save(node.door, recs);
    EXPECT_EQ(node.clock.sleeps, std::vector<int>{5000});
    EXPECT_EQ(node.RowTrimmed(2), c.message);
    // The message reaches the caller exactly when it is shown locally.
    EXPECT_EQ(line.AllSent().find("Waiting to access") != std::string::npos,
              std::string(c.message) != "");
    EXPECT_FALSE(LockPresent());
    EXPECT_NE(Data(c.file), before);
  }
}

TEST_F(BusyLockTest, PlayerWriteWaitsSilently) {
  WritePlayers({{.name = "John Smith"}});
  recs.player = PlayerAt(1);
  recs.player.gamesToday = 3;
  PutStaleLock();
  records::SavePlayer(door, recs.player);
  EXPECT_EQ(clock.sleeps, std::vector<int>{5000});
  // Nothing appears on any of the first 23 rows.
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(fixture.RowTrimmed(row), "") << row;
  EXPECT_FALSE(LockPresent());
  EXPECT_EQ(PlayerAt(1).gamesToday, 3);
}

TEST_F(BusyLockTest, LockVanishingDuringTheWaitIsNoError) {
  PutStaleLock();
  // The lock disappears before the sleep; the writer must not fail when it finds nothing to
  // remove.
  clock.beforeWait = [&] { std::filesystem::remove(work.path() / "data" / "busy.$$$"); };
  EXPECT_NO_THROW(records::SaveStats(door, recs.stats));
  EXPECT_FALSE(LockPresent());
}

TEST_F(BusyLockTest, EachWriteTestsTheLockAnew) {
  records::SaveStats(door, recs.stats);
  PutStaleLock();
  records::SaveStats(door, recs.stats);
  records::SaveStats(door, recs.stats);
  // The first save finds no lock, the second sleeps and removes the stale one, and the third again
  // finds none: one sleep in all.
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
  } catch (const os::FatalError& error) {
    // The exit code is the errno of the failed open, and the message names the path with a
    // backslash.
    EXPECT_EQ(error.exitCode, EISDIR);
    EXPECT_NE(error.message.find("data\\Stats.Dat"), std::string::npos);
  }
  // The busy lock is removed even when the write ends in a fatal error.
  EXPECT_FALSE(LockPresent());
  // The record in memory is left unchanged.
  EXPECT_EQ(recs.stats.turnsPerDay, before);
}

TEST_F(BusyLockTest, WriterRecreatesAFileDeletedByAnotherNode) {
  std::filesystem::remove(work.path() / "data" / "Stats.Dat");
  records::SaveStats(door, recs.stats);
  // A writer whose file is gone writes a whole new record.
  EXPECT_EQ(Data("Stats.Dat").size(), formats::kStatsRecordSize);
}

TEST_F(BusyLockTest, LockKeptByAnotherNodeIsStillWaitedForOnlyOnceAndAtMostFiveSeconds) {
  WritePlayers({{.name = "John Smith"}});
  recs.player = PlayerAt(1);
  formats::DefaultHallOfFame(clock, recs.hallOfFame);
  formats::DefaultHighScores(recs.highScores);
  const struct {
    const char* name;
    void (*save)(door::Door&, records::Records&);
  } writers[] = {
      {"player", [](door::Door& d, records::Records& r) { records::SavePlayer(d, r.player); }},
      {"statistics", [](door::Door& d, records::Records& r) { records::SaveStats(d, r.stats); }},
      {"hall of fame",
       [](door::Door& d, records::Records& r) { records::SaveHallOfFame(d, r.hallOfFame); }},
      {"high scores",
       [](door::Door& d, records::Records& r) { records::SaveHighScores(d, r.highScores, false); }},
  };
  for (const auto& w : writers) {
    // Another node takes the lock again and again: it is never free.
    PutStaleLock();
    // Each wait puts the lock back, yet the writer sleeps once and takes over without looking
    // again.
    clock.onWait = [&] { PutStaleLock(); };
    clock.sleeps.clear();
    const std::int64_t started = clock.ms;
    w.save(door, recs);
    EXPECT_EQ(clock.sleeps, std::vector<int>{records::kBusyLockWaitMs}) << w.name;
    EXPECT_LE(clock.ms - started, 5000) << w.name;
    clock.onWait = nullptr;
    EXPECT_FALSE(LockPresent()) << w.name;
  }
}

// What happens while the operating-system lock is held elsewhere, one second
// into the wait.
enum class AtOneSecond { kReleased, kNothing, kHangUp, kQuitKey };

class AppendLockTest : public BusyLockTest, public ::testing::WithParamInterface<AtOneSecond> {
 protected:
  AppendLockTest() {
    WritePlayers({{.name = "John Smith"}});
    recs.player = PlayerAt(1);
    recs.player.gamesToday = 3;
  }
};

TEST_P(AppendLockTest, WaitIsBoundedAndSupervised) {
  auto& line = fixture.MakeRemote();
  int error = 0;
  // The test holds the operating-system lock itself until the parameter lets it go.
  auto holder = os::FileLock::TryAcquire(formats::kAppendLockFile, error);
  ASSERT_TRUE(holder && holder->Held());
  clock.onWait = [&] {
    // Nothing happens until the fake clock reaches one second.
    if (clock.ms < 1000) return;
    switch (GetParam()) {
      case AtOneSecond::kReleased:
        holder.reset();
        break;
      case AtOneSecond::kHangUp:
        line.carrier = false;
        break;
      case AtOneSecond::kQuitKey:
        // F9 is pushed only when no key is waiting, so later waits do not pile up keys.
        if (!fixture.console.KeyWaiting()) fixture.console.Special(console::scan::kF9);
        break;
      case AtOneSecond::kNothing:
        break;
    }
  };
  // ProgramEnd is an orderly end and FatalError a failure; either one supplies the exit code.
  std::optional<int> exitCode;
  std::string fatal;
  try {
    records::SavePlayer(door, recs.player);
  } catch (const os::ProgramEnd& end) {
    exitCode = end.exitCode;
  } catch (const os::FatalError& failure) {
    exitCode = failure.exitCode;
    fatal = failure.message;
  }
  switch (GetParam()) {
    case AtOneSecond::kReleased:
      EXPECT_FALSE(exitCode);
      EXPECT_EQ(PlayerAt(1).gamesToday, 3);
      EXPECT_GE(clock.ms, 1000);
      // Once released, the write lands within two retry intervals.
      EXPECT_LT(clock.ms, 1000 + 2 * records::kAppendLockRetryMs);
      break;
    case AtOneSecond::kNothing:
      EXPECT_EQ(exitCode, EAGAIN);
      EXPECT_NE(fatal.find("'data/nibblet.lck'"), std::string::npos) << fatal;
      // With the lock never freed, the wait lasts exactly kAppendLockWaitMs, ends with EAGAIN, and
      // the record on disk is untouched.
      EXPECT_EQ(clock.ms, records::kAppendLockWaitMs);
      EXPECT_EQ(PlayerAt(1).gamesToday, 0);
      break;
    case AtOneSecond::kHangUp:
    case AtOneSecond::kQuitKey:
      // A hang-up or the quit key ends the program with 0 before anything is written.
      EXPECT_EQ(exitCode, 0);
      EXPECT_LT(clock.ms, 1000 + 2 * records::kAppendLockRetryMs);
      EXPECT_EQ(PlayerAt(1).gamesToday, 0);
      break;
  }
  // The busy lock is gone in all four outcomes.
  EXPECT_FALSE(LockPresent());
}

INSTANTIATE_TEST_SUITE_P(Holders, AppendLockTest,
                         ::testing::Values(AtOneSecond::kReleased, AtOneSecond::kNothing,
                                           AtOneSecond::kHangUp, AtOneSecond::kQuitKey),
                         [](const auto& test) {
                           switch (test.param) {
                             case AtOneSecond::kReleased:
                               return std::string("Released");
                             case AtOneSecond::kNothing:
                               return std::string("NeverReleased");
                             case AtOneSecond::kHangUp:
                               return std::string("HangUp");
                             case AtOneSecond::kQuitKey:
                               return std::string("QuitKey");
                           }
                           // Reached only for a value outside the enum.
                           return std::string("Unknown");
                         });

TEST_F(BusyLockTest, TerminationSignalEndsTheWaitForTheAppendLock) {
  WritePlayers({{.name = "John Smith"}});
  recs.player = PlayerAt(1);
  int error = 0;
  auto holder = os::FileLock::TryAcquire(formats::kAppendLockFile, error);
  ASSERT_TRUE(holder);
  // A signal, once caught, stays for the process: the node is a child.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child installs the handlers and raises SIGTERM at one second; the parent keeps the holder.
  if (child == 0) {
    os::InstallSignalHandlers();
    clock.onWait = [&] {
      if (clock.ms >= 1000) raise(SIGTERM);
    };
    int code = 3;
    try {
      records::SavePlayer(door, recs.player);
    } catch (const os::ProgramEnd&) {
      // 0 for an end within two retry intervals, 1 for a late end, 2 for any other exception, 3
      // when the save returned normally.
      code = clock.ms < 1000 + 2 * records::kAppendLockRetryMs ? 0 : 1;
    } catch (...) {
      code = 2;
    }
    // _exit skips static destructors and atexit handlers, so the child leaves the parent's test
    // state and directory alone.
    _exit(code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(LockPresent());
}

}  // namespace
}  // namespace records_test
