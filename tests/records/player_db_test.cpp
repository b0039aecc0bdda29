#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "os/program_end.h"
#include "records/player_db.h"
#include "records_fixture.h"
#include "support/file_faults.h"

namespace records_test {
namespace {

using PlayerDbTest = RecordsTest;

TEST_F(PlayerDbTest, FirstCallerEverGetsRecordZeroInANewFile) {
  records::FindOrCreatePlayer(door, recs);
  EXPECT_EQ(Data("NIBBLET.DAT").size(), 164u);
  EXPECT_EQ(recs.playerCount, 1);
  EXPECT_EQ(recs.player.recordNo, 0);
  EXPECT_EQ(recs.player.name, "John Smith");
  EXPECT_EQ(recs.player.lastPlayed, "Never");
  EXPECT_EQ(recs.player.gamesAllowed, 0);
  EXPECT_EQ(recs.player.minutesLeft, 60);
  EXPECT_EQ(Data("NIBBLET.DAT"), PlayerBytes(0, {.name = "John Smith", .minutesLeft = 60}).Text());
  EXPECT_FALSE(LockPresent());
}

TEST_F(PlayerDbTest, FindsTheCallerWithoutRegardToCaseOfAToZOnlyOrBlanksAtTheEnds) {
  struct Case {
    std::string stored;
    std::string caller;
    bool found;
  };
  const Case cases[] = {
      {"John Smith", "john smith", true},
      {"JOHN SMITH", "John Smith", true},
      {"John Smith", "John  Smith", false},  // blanks inside are not squeezed
      // Blanks at either end, of the stored name or the caller's, are left out.
      {"John Smith", "John Smith ", true},
      {"  odd caller  ", "odd caller", true},
      {"odd caller", "  ODD CALLER ", true},
      {" John Smith", "John Smithy", false},
      {"J\x94rg", "J\x94RG", true},   // ö stays ö; the other letters fold
      {"J\x94rg", "J\x99rg", false},  // ö does not match Ö
  };
  for (const auto& c : cases) {
    std::filesystem::remove(work.path() / "data" / "NIBBLET.DAT");
    WritePlayers({{.name = "Someone Else"}, {.name = c.stored, .bestScore = 42}});
    door.session.callerName = c.caller;
    records::FindOrCreatePlayer(door, recs);
    EXPECT_EQ(recs.player.recordNo == 1 && recs.player.bestScore == 42, c.found) << c.caller;
    EXPECT_EQ(recs.playerCount, c.found ? 2 : 3) << c.caller;
  }
}

// The file is read in large pieces: a caller at any place in a month of
// players is found at that place, whatever piece the record falls in.
TEST_F(PlayerDbTest, FindsTheCallerAnywhereInALargeFile) {
  constexpr int kPlayers = 1000;
  for (const int at : {1, 399, 400, 401, 799, 800, 1000}) {
    std::vector<PlayerFields> players(kPlayers);
    for (int i = 0; i < kPlayers; ++i)
      players[static_cast<std::size_t>(i)].name = "Player " + std::to_string(i + 1);
    players[static_cast<std::size_t>(at - 1)] = {.name = "John Smith", .bestScore = double{1} * at};
    WritePlayers(players);
    records::Records found;
    records::FindOrCreatePlayer(door, found);
    EXPECT_EQ(found.player.recordNo, at - 1) << at;
    EXPECT_EQ(found.player.bestScore, at) << at;
    EXPECT_EQ(found.playerCount, kPlayers) << at;
    EXPECT_EQ(Data("NIBBLET.DAT").size(), kPlayers * formats::kPlayerRecordSize) << at;
  }
}

// Between this node's search and its append another node adds the same
// caller (here while this node waits for that node's busy lock): the record
// the other node wrote is used, not a second one.
TEST_F(PlayerDbTest, CallerAddedByAnotherNodeMeanwhileIsUsedNotAddedAgain) {
  std::vector<PlayerFields> players(450);
  for (std::size_t i = 0; i < players.size(); ++i)
    players[i].name = "Player " + std::to_string(i + 1);
  WritePlayers(players);
  PutStaleLock();
  clock.onWait = [&] {
    if (!LockPresent()) return;
    players.push_back({.name = "JOHN SMITH", .bestScore = 77});
    WritePlayers(players);
    std::filesystem::remove(work.path() / "data" / "busy.$$$");
  };
  records::FindOrCreatePlayer(door, recs);
  EXPECT_EQ(recs.player.recordNo, 450);
  EXPECT_EQ(recs.player.bestScore, 77);
  EXPECT_EQ(recs.playerCount, 451);
  EXPECT_EQ(Data("NIBBLET.DAT").size(), 451 * formats::kPlayerRecordSize);
}

TEST_F(PlayerDbTest, FoundRecordIsNotRewritten) {
  // Bytes after the name's end and reserved bytes that a rewrite would keep
  // anyway; the file's time stamp tells whether it was written.
  WritePlayers({{.name = "John Smith", .bestScore = 10}});
  const auto file = work.path() / "data" / "NIBBLET.DAT";
  const auto old = std::filesystem::last_write_time(file) - std::chrono::hours(1);
  std::filesystem::last_write_time(file, old);
  records::FindOrCreatePlayer(door, recs);
  EXPECT_EQ(std::filesystem::last_write_time(file), old);
  EXPECT_EQ(recs.player.bestScore, 10);
}

TEST_F(PlayerDbTest, NewCallerIsAppendedAsTheNextRecord) {
  WritePlayers({{.name = "Jane Doe", .bestScore = 5}});
  records::FindOrCreatePlayer(door, recs);
  EXPECT_EQ(recs.player.recordNo, 1);
  EXPECT_EQ(recs.playerCount, 2);
  EXPECT_EQ(Data("NIBBLET.DAT").size(), 2 * 164u);
  EXPECT_EQ(PlayerAt(1).name, "Jane Doe");
  EXPECT_EQ(PlayerAt(2).name, "John Smith");
  EXPECT_EQ(PlayerAt(2).recordNo, 1);
}

TEST_F(PlayerDbTest, PartialRecordAtTheEndIsNotCounted) {
  work.Write("data/NIBBLET.DAT",
             PlayerBytes(0, {.name = "Jane Doe"}).Text() + std::string(136, 'x'));
  EXPECT_EQ(records::CountPlayers(recs), 1);
  EXPECT_EQ(recs.playerCount, 1);
}

TEST_F(PlayerDbTest, CountIsZeroWithoutAFile) {
  recs.playerCount = 9;
  EXPECT_EQ(records::CountPlayers(recs), 0);
  EXPECT_EQ(recs.playerCount, 0);
}

TEST_F(PlayerDbTest, EmptyFileHoldsNoPlayers) {
  work.Write("data/NIBBLET.DAT", "");
  records::FindOrCreatePlayer(door, recs);
  EXPECT_EQ(recs.player.recordNo, 0);
  EXPECT_EQ(Data("NIBBLET.DAT").size(), 164u);
}

TEST_F(PlayerDbTest, UpperCaseFileFromADosMachineIsUsed) {
  work.Write("data/NIBBLET.DAT", "");
  std::filesystem::rename(work.path() / "data" / "NIBBLET.DAT",
                          work.path() / "data" / "nibblet.dat");
  records::FindOrCreatePlayer(door, recs);
  EXPECT_EQ(work.Read("data/nibblet.dat").size(), 164u);
  EXPECT_FALSE(DataExists("NIBBLET.DAT"));
}

TEST_F(PlayerDbTest, LongNameIsStoredCutAndFoundAgain) {
  door.session.callerName = std::string(30, 'a') + "bcdef";
  records::FindOrCreatePlayer(door, recs);
  EXPECT_EQ(recs.player.name, std::string(30, 'a'));
  records::Records later;
  door.session.callerName = std::string(30, 'A') + "BCDEF";
  records::FindOrCreatePlayer(door, later);
  EXPECT_EQ(later.playerCount, 1);
  EXPECT_EQ(later.player.recordNo, 0);
}

TEST_F(PlayerDbTest, FoundRecordTakesItsRealPosition) {
  // A record whose recordNo says 0 while it lies at position 1 would
  // otherwise overwrite the first player at its next save.
  WriteData("NIBBLET.DAT",
            {PlayerBytes(0, {.name = "Jane Doe"}), PlayerBytes(0, {.name = "John Smith"})});
  records::FindOrCreatePlayer(door, recs);
  EXPECT_EQ(recs.player.recordNo, 1);
  recs.player.gamesToday = 4;
  records::SavePlayer(door, recs.player);
  EXPECT_EQ(PlayerAt(1).name, "Jane Doe");
  EXPECT_EQ(PlayerAt(2).gamesToday, 4);
}

TEST_F(PlayerDbTest, SaveOfARecordFromARolledOverDatabaseChangesNoOneElse) {
  WritePlayers({{.name = "Jane Doe"}, {.name = "John Smith"}});
  records::FindOrCreatePlayer(door, recs);
  // Another node starts the month again: a database holding only its caller...
  WritePlayers({{.name = "New Month", .bestScore = 3}, {.name = "Also New", .bestScore = 4}});
  recs.player.bestScore = 999;
  records::SavePlayer(door, recs.player);
  EXPECT_EQ(PlayerAt(2).name, "Also New");
  EXPECT_EQ(PlayerAt(2).bestScore, 4);
  // ... or none at all: no hole of empty records is made.
  std::filesystem::remove(work.path() / "data" / "NIBBLET.DAT");
  records::SavePlayer(door, recs.player);
  EXPECT_FALSE(DataExists("NIBBLET.DAT"));
  EXPECT_FALSE(LockPresent());
}

TEST_F(PlayerDbTest, ReadingBeyondTheEndIsFatal) {
  WritePlayers({{.name = "Jane Doe"}});
  try {
    PlayerAt(2);
    FAIL() << "no fatal error";
  } catch (const os::FatalError& error) {
    EXPECT_EQ(error.exitCode, EIO);
    EXPECT_NE(error.message.find("data\\NIBBLET.DAT"), std::string::npos);
  }
}

TEST_F(PlayerDbTest, NewPlayerFillsTheCurrentRecordOnly) {
  recs.player.bestScore = 77;
  recs.player.raw.fill(0xEE);
  clock.Advance(5 * 60 * 1000);  // five minutes into the call
  records::NewPlayer(door, recs, 12);
  EXPECT_EQ(recs.player.recordNo, 12);
  EXPECT_EQ(recs.player.bestScore, 0);
  EXPECT_EQ(recs.player.minutesLeft, 55);
  EXPECT_EQ(recs.player.lastPlayed, "Never");
  const auto bytes = formats::PlayerToBytes(recs.player);
  for (std::size_t i = 45; i < 49; ++i) EXPECT_EQ(bytes[i], 0) << i;
  for (std::size_t i = 64; i < 164; ++i) EXPECT_EQ(bytes[i], 0) << i;
  EXPECT_FALSE(DataExists("NIBBLET.DAT"));
}

// One caller on one node at a time: the second lock on a name the database
// would match is refused while the first is held, and free once it goes.
TEST_F(PlayerDbTest, ACallerCanBeLockedByOneHolderAtATime) {
  struct Case {
    const char* first;
    const char* second;
    bool secondRefused;
  };
  const Case cases[] = {
      {"Ann Tester", "Ann Tester", true},
      {"Ann Tester", "ANN TESTER", true},
      {"Ann Tester", "  Ann Tester ", true},
      // Only the first 30 characters are stored, and matched.
      {"A Caller With A Very Long Name Indeed", "A Caller With A Very Long Name", true},
      {"Ann Tester", "Ann Testers", false},
      {"Ann Tester", "Bob Tester", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " / " + c.second);
    std::optional<os::FileLock> first = records::LockCaller(c.first);
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->Held());
    std::optional<os::FileLock> second = records::LockCaller(c.second);
    EXPECT_EQ(!second, c.secondRefused);
    second.reset();
    first.reset();
    // Released with its holder: the name is free again.
    EXPECT_TRUE(records::LockCaller(c.second));
  }
  // The lock file holds nothing and the player file is not touched.
  EXPECT_EQ(work.Read("data/players.lck"), "");
  EXPECT_FALSE(std::filesystem::exists(work.path() / "data" / "NIBBLET.DAT"));
}

TEST_F(PlayerDbTest, ALockFileThatCannotBeOpenedIsFatal) {
  testing_support::ScopedFileFaults denied(testing_support::FaultPlan{
      .error = EACCES,
      .steps = {
          os::FileStep::kOpenForWriting}}.On("players.lck"));
  try {
    records::LockCaller("Ann Tester");
    FAIL() << "no error";
  } catch (const os::FatalError& error) {
    EXPECT_EQ(error.exitCode, EACCES);
    EXPECT_NE(error.message.find("players.lck"), std::string::npos) << error.message;
  }
}

}  // namespace
}  // namespace records_test
