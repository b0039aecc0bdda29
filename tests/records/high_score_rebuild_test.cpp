// The high-score rebuild reads the month's players in one pass and writes the
// table only when a player changes it. These tests hold it to the table and
// the file bytes of the plain rebuild (one read and one write per player,
// kept here as the reference), and make sure that another node reading the
// table file meanwhile always finds one whole table.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "os/files.h"
#include "records/high_scores.h"
#include "records/player_db.h"
#include "records_fixture.h"

namespace records_test {
namespace {

using HighScoreRebuildTest = RecordsTest;

// The plain rebuild: the default table written, then every player read on
// its own and the table written again after each.
void ReferenceRebuild(door::Door& door, records::Records& recs) {
  formats::HighScoreTable& table = recs.highScores;
  formats::DefaultHighScores(table);
  records::SaveHighScores(door, table, true);
  const std::int32_t count = std::min(records::CountPlayers(recs), std::int32_t{32767});
  formats::PlayerRecord other;
  for (std::int32_t i = 1; i <= count; ++i) {
    if (!formats::TryReadPlayer(i, other)) break;
    for (int k = 0; k < formats::kHighScoreEntries; ++k) {
      if (table.scores[k] > other.bestScore) continue;
      for (int j = formats::kHighScoreEntries - 1; j > k; --j) {
        table.names[j] = table.names[j - 1];
        table.scores[j] = table.scores[j - 1];
      }
      table.names[k] = other.name;
      table.scores[k] = other.bestScore;
      break;
    }
    records::SaveHighScores(door, table, true);
  }
}

struct MonthCase {
  const char* what;
  std::vector<PlayerFields> players;
};

std::vector<MonthCase> Months() {
  std::vector<MonthCase> months;
  months.push_back({"no players", {}});
  months.push_back({"one player with nothing scored", {{.name = "ann"}}});
  // Ties among themselves and with the default entries, an eleventh and a
  // twelfth player, names in upper, lower and mixed case.
  months.push_back({"a month with ties",
                    {{.name = "ALICE COOPER", .bestScore = 1200},
                     {.name = "bob dylan", .bestScore = 800},
                     {.name = "Carol King", .bestScore = 1200},
                     {.name = "dAVE gROHL", .bestScore = 0},
                     {.name = "Eve", .bestScore = 15000},
                     {.name = "frank ZAPPA", .bestScore = 800},
                     {.name = "GRACE slick", .bestScore = 99},
                     {.name = "henry", .bestScore = 15000},
                     {.name = "IGGY POP", .bestScore = 1},
                     {.name = "Janis Joplin", .bestScore = 800},
                     {.name = "kurt", .bestScore = 801},
                     {.name = "LOU REED", .bestScore = 0},
                     {.name = "Mo Tucker", .bestScore = 1200},
                     {.name = "nico", .bestScore = 2}}});
  std::vector<PlayerFields> rising;
  for (int i = 0; i < 40; ++i)
    rising.push_back(
        {.name = (i % 2 ? "rising " : "RISING ") + std::to_string(i), .bestScore = 10.0 * (i / 3)});
  months.push_back({"scores rising, every player enters", rising});
  std::vector<PlayerFields> falling;
  for (int i = 0; i < 40; ++i)
    falling.push_back({.name = "Falling " + std::to_string(i), .bestScore = 1000.0 - 10 * (i / 2)});
  months.push_back({"scores falling, the later ones stay out", falling});
  return months;
}

TEST_F(HighScoreRebuildTest, GivesTheTableAndTheFileBytesOfThePlainRebuild) {
  for (const MonthCase& month : Months()) {
    SCOPED_TRACE(month.what);
    // A table left by an earlier month, reserved bytes and all.
    RecordBuilder old(formats::kHighScoreRecordSize, 0x5A);
    WriteData("HighScor.Dat", {old});
    WritePlayers(month.players);
    records::LoadHighScores(door, recs);
    ReferenceRebuild(door, recs);
    const formats::HighScoreTable expectedTable = recs.highScores;
    const std::string expectedFile = Data("HighScor.Dat");

    WriteData("HighScor.Dat", {old});
    records::Records fresh;
    records::LoadHighScores(door, fresh);
    records::RebuildHighScores(door, fresh);
    EXPECT_EQ(fresh.highScores.names, expectedTable.names);
    EXPECT_EQ(fresh.highScores.scores, expectedTable.scores);
    EXPECT_EQ(Data("HighScor.Dat"), expectedFile);
    EXPECT_EQ(records::HighScoresFromPlayers(fresh).names, expectedTable.names);
    EXPECT_FALSE(LockPresent());
  }
}

// True when the bytes are one whole table: the record's size, names no
// longer than their field, scores from the highest down.
bool WholeTable(const std::string& bytes) {
  if (bytes.size() != formats::kHighScoreRecordSize) return false;
  for (int k = 0; k < formats::kHighScoreEntries; ++k)
    if (static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(31 * k)]) > 30) return false;
  std::array<std::uint8_t, formats::kHighScoreRecordSize> raw{};
  std::copy(bytes.begin(), bytes.end(), raw.begin());
  const formats::HighScoreTable table = formats::HighScoresFromBytes(raw);
  for (int k = 1; k < formats::kHighScoreEntries; ++k)
    if (table.scores[k] > table.scores[k - 1]) return false;
  return true;
}

std::string ReadTableFile() {
  std::string bytes;
  const int fd = ::open("data/HighScor.Dat", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char buffer[1024];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return bytes;
}

std::vector<PlayerFields> RisingPlayers(int count) {
  std::vector<PlayerFields> players;
  for (int i = 0; i < count; ++i)
    players.push_back({.name = "Player " + std::to_string(i), .bestScore = 1.0 * i});
  return players;
}

// Rising scores make every player change the table; the table built so far
// is written again at most every 20 ms of the rebuild's time, and the whole
// table at the end.
TEST_F(HighScoreRebuildTest, TheTableBuiltSoFarIsWrittenAtMostEveryTwentyMilliseconds) {
  struct Case {
    const char* name;
    std::int64_t msPerPlayer;
    int tablesWritten;  // the default table included
  };
  const Case cases[] = {
      {"no time passes: the default table and the whole one", 0, 2},
      {"1 ms a player: one table in twenty (the last the whole one)", 1, 1 + 50},
      {"20 ms a player: every player's table", 20, 1 + 1000},
  };
  WritePlayers(RisingPlayers(1000));
  records::LoadHighScores(door, recs);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int written = 0;
    auto previous = os::SetFileFaultHook(
        [&](os::FileStep step, const std::string& hostPath) -> os::FileFault {
          if (step == os::FileStep::kRename && hostPath.ends_with("HighScor.Dat")) ++written;
          return {};
        });
    clock.msPerLook = c.msPerPlayer;
    records::RebuildHighScores(door, recs);
    clock.msPerLook = 0;
    os::SetFileFaultHook(std::move(previous));
    EXPECT_EQ(written, c.tablesWritten);
    EXPECT_EQ(HighScoresOnDisk().names[0], "Player 999");
    EXPECT_EQ(HighScoresOnDisk().names[9], "Player 990");
    EXPECT_FALSE(LockPresent());
  }
}

TEST_F(HighScoreRebuildTest, AnotherNodeReadingMeanwhileAlwaysFindsAWholeTable) {
  // Rising scores make every player change the table, and a millisecond a
  // player writes it every twentieth player.
  WritePlayers(RisingPlayers(3000));
  clock.msPerLook = 1;
  records::LoadHighScores(door, recs);

  int stop[2];
  ASSERT_EQ(::pipe(stop), 0);
  const pid_t reader = ::fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    // The other node: reads the table again and again until told to stop,
    // then answers 0 when every read was a whole table.
    ::close(stop[1]);
    long reads = 0;
    bool whole = true;
    for (;;) {
      pollfd told{stop[0], POLLIN, 0};
      const bool stopping = ::poll(&told, 1, 0) > 0;
      if (!WholeTable(ReadTableFile())) whole = false;
      ++reads;
      if (stopping) break;
    }
    ::_exit(whole && reads > 0 ? 0 : 1);
  }
  ::close(stop[0]);
  for (int round = 0; round < 5; ++round) records::RebuildHighScores(door, recs);
  ::close(stop[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(reader, &status, 0), reader);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the reader found a table that was not whole";
  EXPECT_EQ(recs.highScores.names[0], "Player 2999");
}

}  // namespace
}  // namespace records_test
