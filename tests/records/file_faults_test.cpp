// The machine failing the door: a disk that fills up during a save and a
// data directory that has become read-only end the door with a message that
// names the operation, the file and the error, leave no piece of a record
// behind and lose no other record; damaged data files load without a crash.
#include "support/file_faults.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>

#include "formats/data_files.h"
#include "os/files.h"
#include "os/program_end.h"
#include "records/busy_lock.h"
#include "records/call_log.h"
#include "records/hall_of_fame.h"
#include "records/high_scores.h"
#include "records/player_db.h"
#include "records/stats.h"
#include "records_fixture.h"

namespace records_test {
namespace {

using testing_support::FaultPlan;
using testing_support::ScopedFileFaults;

// Every file of the data directory with its bytes.
std::map<std::string, std::string> DataDirectory() {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator("data")) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] =
        std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return files;
}

struct SaveCase {
  const char* what;
  FaultPlan fault;
  std::function<void(door::Door&, records::Records&)> save;
  std::string expectedMessage;  // operation, file and error
};

std::string Message(int error, const char* operation, const char* file) {
  return "Runtime error " + std::to_string(error) + ": cannot " + operation + " '" + file +
         "': " + std::strerror(error);
}

class FileFaultsTest : public RecordsTest {
 protected:
  // A data directory in use: three players, a high-score table, statistics
  // and a hall of fame, each with values of its own.
  void FillDataDirectory() {
    work.Write("data/nibblet.lck", "");  // the nodes' lock file, there since the first call
    WritePlayers({{.name = "Ann Other", .bestScore = 1200},
                  {.name = "Bob Builder", .bestScore = 800},
                  {.name = "John Smith", .bestScore = 450, .gamesToday = 2}});
    records::LoadStats(door, recs);
    recs.stats.turnsPerDay = 7;
    records::SaveStats(door, recs.stats);
    records::LoadHallOfFame(door, recs);
    recs.hallOfFame.championNames[3] = "Ann Other";
    records::SaveHallOfFame(door, recs.hallOfFame);
    records::LoadHighScores(door, recs);
    recs.highScores.names[0] = "Ann Other";
    recs.highScores.scores[0] = 1200;
    records::SaveHighScores(door, recs.highScores);
  }
};

const FaultPlan kHalfRecordThenFull = FaultPlan::DiskFullInside(100);
const FaultPlan kFullAtEveryWrite = FaultPlan::DiskFull();
const FaultPlan kReadOnly = FaultPlan::ReadOnly();

TEST_F(FileFaultsTest, AFailedSaveEndsTheDoorNamingItAndKeepsEveryRecord) {
  const auto rewritePlayer = [](door::Door& callDoor, records::Records& callRecords) {
    formats::ReadPlayer(3, callRecords.player);
    callRecords.player.recordNo = 2;
    callRecords.player.bestScore = 99999;
    records::SavePlayer(callDoor, callRecords.player);
  };
  const auto addPlayer = [](door::Door& callDoor, records::Records& callRecords) {
    callDoor.session.callerName = "New Caller";
    records::FindOrCreatePlayer(callDoor, callRecords);
  };
  const auto saveHighScores = [](door::Door& callDoor, records::Records& callRecords) {
    callRecords.highScores.names[1] = "New Caller";
    callRecords.highScores.scores[1] = 777;
    records::SaveHighScores(callDoor, callRecords.highScores);
  };
  const auto saveStats = [](door::Door& callDoor, records::Records& callRecords) {
    callRecords.stats.turnsPerDay = 12;
    records::SaveStats(callDoor, callRecords.stats);
  };
  const auto saveHall = [](door::Door& callDoor, records::Records& callRecords) {
    callRecords.hallOfFame.championNames[4] = "New Caller";
    records::SaveHallOfFame(callDoor, callRecords.hallOfFame);
  };
  const auto takeBusyLock = [](door::Door&, records::Records&) { records::CreateBusyLock(); };
  const char* players = "data\\NIBBLET.DAT";
  const char* lock = "data/busy.$$$";
  const SaveCase cases[] = {
      {"player rewritten, disk full in the record", kHalfRecordThenFull.On("NIBBLET.DAT"),
       rewritePlayer, Message(ENOSPC, "write", players)},
      {"player rewritten, disk full", kFullAtEveryWrite, rewritePlayer,
       Message(ENOSPC, "create", lock)},
      {"player rewritten, read-only", kReadOnly, rewritePlayer, Message(EROFS, "create", lock)},
      {"player added, disk full in the record", kHalfRecordThenFull.On("NIBBLET.DAT"), addPlayer,
       Message(ENOSPC, "write", players)},
      {"player added, disk full", kFullAtEveryWrite, addPlayer, Message(ENOSPC, "create", lock)},
      {"player added, read-only", kReadOnly, addPlayer, Message(EROFS, "create", lock)},
      {"high scores, disk full in the record", kHalfRecordThenFull.On("HighScor.Dat"),
       saveHighScores, Message(ENOSPC, "write", "data\\HighScor.Dat")},
      {"high scores, disk full", kFullAtEveryWrite, saveHighScores,
       Message(ENOSPC, "create", lock)},
      {"high scores, read-only", kReadOnly, saveHighScores, Message(EROFS, "create", lock)},
      {"statistics, disk full in the record", kHalfRecordThenFull.On("Stats.Dat"), saveStats,
       Message(ENOSPC, "write", "data\\Stats.Dat")},
      {"statistics, disk full", kFullAtEveryWrite, saveStats, Message(ENOSPC, "create", lock)},
      {"statistics, read-only", kReadOnly, saveStats, Message(EROFS, "create", lock)},
      {"hall of fame, disk full in the record", kHalfRecordThenFull.On("HallFame.Dat"), saveHall,
       Message(ENOSPC, "write", "data\\HallFame.Dat")},
      {"hall of fame, disk full", kFullAtEveryWrite, saveHall, Message(ENOSPC, "create", lock)},
      {"hall of fame, read-only", kReadOnly, saveHall, Message(EROFS, "create", lock)},
      {"busy lock, disk full in the lock", kHalfRecordThenFull.On("busy.$$$"), takeBusyLock,
       Message(ENOSPC, "create", lock)},
      {"busy lock, disk full", kFullAtEveryWrite, takeBusyLock, Message(ENOSPC, "create", lock)},
      {"busy lock, read-only", kReadOnly, takeBusyLock, Message(EROFS, "create", lock)},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all("data");
    std::filesystem::create_directory("data");
    records::Records before;
    recs = before;
    door.session.callerName = "John Smith";
    FillDataDirectory();
    const auto filesBefore = DataDirectory();
    std::optional<os::FatalError> fatal;
    {
      const ScopedFileFaults faults(c.fault);
      try {
        c.save(door, recs);
      } catch (const os::FatalError& error) {
        fatal = error;
      }
      EXPECT_GT(faults.FaultsGiven(), 0);
    }
    ASSERT_TRUE(fatal.has_value());
    EXPECT_EQ(fatal->message, c.expectedMessage);
    EXPECT_EQ(fatal->exitCode,
              c.expectedMessage.find("Read-only") != std::string::npos ? EROFS : ENOSPC);
    // Every file as it was: no piece of the new record, no busy lock left.
    EXPECT_EQ(DataDirectory(), filesBefore);
    EXPECT_FALSE(LockPresent());
  }
}

TEST_F(FileFaultsTest, RecordsReadBackAfterAFailedRewriteAreTheOldOnes) {
  FillDataDirectory();
  formats::ReadPlayer(3, recs.player);
  recs.player.recordNo = 2;
  recs.player.bestScore = 99999;
  {
    const ScopedFileFaults faults(kHalfRecordThenFull.On("NIBBLET.DAT"));
    EXPECT_THROW(records::SavePlayer(door, recs.player), os::FatalError);
  }
  records::CountPlayers(recs);
  EXPECT_EQ(recs.playerCount, 3);
  EXPECT_EQ(PlayerAt(1).name, "Ann Other");
  EXPECT_EQ(PlayerAt(1).bestScore, 1200);
  EXPECT_EQ(PlayerAt(3).name, "John Smith");
  EXPECT_EQ(PlayerAt(3).bestScore, 450);
  EXPECT_EQ(PlayerAt(3).gamesToday, 2);
  EXPECT_EQ(StatsOnDisk().turnsPerDay, 7);
  EXPECT_EQ(HighScoresOnDisk().names[0], "Ann Other");
}

// The call log is the one file whose failure does not end the door: it is
// reported to the sysop, and the lines already there stay whole.
TEST_F(FileFaultsTest, TheCallLogUnderAFullDiskOrReadOnlyDirectoryIsOnlyReported) {
  const struct {
    FaultPlan fault;
    const char* problem;
  } cases[] = {
      {FaultPlan::DiskFullInside(10), "cannot write the call log"},
      {FaultPlan::DiskFull(), "cannot write the call log"},
      {FaultPlan::ReadOnly(), "cannot lock the call log"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.problem);
    work.Write("data/NIBBLET.LOG", "an earlier call\r\n");
    std::string problem;
    {
      const ScopedFileFaults faults(c.fault);
      EXPECT_NO_THROW(problem = records::AppendCallLog(door, {}, {}));
    }
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    EXPECT_NE(problem.find(std::strerror(c.fault.error)), std::string::npos) << problem;
    EXPECT_EQ(Data("NIBBLET.LOG"), "an earlier call\r\n");
  }
}

// What a damaged data file does when it is loaded: the load works or ends
// the door with a message naming the file; it never crashes.
enum Damage { kTruncatedMidRecord, kGarbage, kDirectory, kDamages };

struct LoadCase {
  const char* file;  // on disk, in the data directory
  std::size_t recordSize;
  std::function<void(door::Door&, records::Records&)> load;
  // The fatal message for each damage, or "" when the load goes on.
  std::array<const char*, kDamages> expected;
};

TEST_F(FileFaultsTest, DamagedDataFilesLoadWithoutACrash) {
  const char* tooShort =
      "Runtime error 5: cannot read 'data\\%s': the file is too short for its record";
  const char* isDirectory = "Runtime error 21: cannot open 'data\\%s': Is a directory";
  const LoadCase loads[] = {
      // Only whole records count: the half record is written over by the next player.
      {"NIBBLET.DAT",
       formats::kPlayerRecordSize,
       [](door::Door& callDoor, records::Records& callRecords) {
         records::FindOrCreatePlayer(callDoor, callRecords);
       },
       {"", "", isDirectory}},
      // A short table is one that another node is creating: the defaults are written.
      {"HighScor.Dat",
       formats::kHighScoreRecordSize,
       records::LoadHighScores,
       {"", "", isDirectory}},
      // Short settings are refused, to be restored, not reset.
      {"Stats.Dat", formats::kStatsRecordSize, records::LoadStats, {tooShort, "", isDirectory}},
      {"HallFame.Dat",
       formats::kHallOfFameRecordSize,
       records::LoadHallOfFame,
       {tooShort, "", isDirectory}},
  };
  for (const LoadCase& load : loads) {
    for (const Damage damage : {kTruncatedMidRecord, kGarbage, kDirectory}) {
      SCOPED_TRACE(std::string(load.file) + " damage " + std::to_string(damage));
      std::filesystem::remove_all("data");
      std::filesystem::create_directory("data");
      const std::string path = std::string("data/") + load.file;
      const bool players = load.recordSize == formats::kPlayerRecordSize;
      std::string garbage;
      for (std::size_t i = 0; i < load.recordSize * 2 + load.recordSize / 2; ++i)
        garbage += static_cast<char>((i * 151 + 17) % 256);
      switch (damage) {
        case kTruncatedMidRecord:
          // For the players: someone else's whole record and half of the caller's.
          work.Write(
              path,
              players
                  ? PlayerBytes(0, {.name = "Ann Other"}).Text() +
                        PlayerBytes(1, {.name = "John Smith"}).Text().substr(0, load.recordSize / 2)
                  : std::string(load.recordSize / 2, '\x01'));
          break;
        case kGarbage:
          work.Write(path, garbage);
          break;
        default:
          std::filesystem::create_directory(path);
          break;
      }
      records::Records loaded;
      door.session.callerName = "John Smith";
      const auto outcome = os::RunUntilEnd([&] { load.load(door, loaded); });
      std::string expected = load.expected[damage];
      if (const auto name = expected.find("%s"); name != std::string::npos)
        expected.replace(name, 2, load.file);
      EXPECT_EQ(outcome.fatalMessage, expected);
      EXPECT_EQ(outcome.exitCode == 0, outcome.fatalMessage.empty());
      if (damage == kTruncatedMidRecord && players) {
        EXPECT_EQ(PlayerAt(1).name, "Ann Other");
        EXPECT_EQ(PlayerAt(2).name, "John Smith");
        EXPECT_EQ(work.Read(path).size(), 2 * load.recordSize);
      } else if (damage == kGarbage) {
        // The damaged records stay as they were; the caller is added after them.
        EXPECT_EQ(work.Read(path).substr(0, garbage.size() / load.recordSize * load.recordSize),
                  garbage.substr(0, garbage.size() / load.recordSize * load.recordSize));
      } else if (!outcome.fatalMessage.empty() && damage == kTruncatedMidRecord) {
        EXPECT_EQ(work.Read(path), std::string(load.recordSize / 2, '\x01'));
      }
    }
  }
}

}  // namespace
}  // namespace records_test
