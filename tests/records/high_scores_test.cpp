/*
 * Tests for loading, saving and rebuilding the high-score table. They cover a missing or too-short
 * file being written with the default table, fields read at their offsets, and rebuild order where
 * ties go to the later record. They also check that an in-memory build writes nothing, a stale
 * lock is handled differently during a rebuild, and reserved bytes are kept. Entries and
 * WithNoOnes turn tables into text lists so whole tables compare in one assertion.
 */
#include <gtest/gtest.h>

#include <vector>

#include "records/high_scores.h"
#include "records_fixture.h"

namespace records_test {
namespace {

using HighScoresTest = RecordsTest;

// The table's names and scores as "name=score" texts, entry 1 first.
std::vector<std::string> Entries(const formats::HighScoreTable& table) {
  std::vector<std::string> entries;
  // The cast to long truncates, so a score of 12.9 prints as "12".
  for (int k = 0; k < formats::kHighScoreEntries; ++k)
    entries.push_back(table.names[k] + "=" + std::to_string(static_cast<long>(table.scores[k])));
  return entries;
}

// Pads to ten entries with the "No-One=0" that fills unused slots of the default table; a list
// already ten long is returned unchanged.
std::vector<std::string> WithNoOnes(std::vector<std::string> entries) {
  while (entries.size() < 10) entries.push_back("No-One=0");
  return entries;
}

TEST_F(HighScoresTest, MissingFileIsCreatedWithTheDefaultTable) {
  records::LoadHighScores(door, recs);
  const std::string file = Data("HighScor.Dat");
  RecordBuilder expected(formats::kHighScoreRecordSize);
  // Each name sits every 31 bytes as a length byte and up to 30 characters; the rest of the
  // record, scores included, stays zero bytes.
  for (int k = 0; k < 10; ++k) expected.Counted(31 * k, "No-One");
  EXPECT_EQ(file, expected.Text());
  EXPECT_EQ(Entries(recs.highScores), WithNoOnes({}));
}

TEST_F(HighScoresTest, ExistingTableIsLoadedFieldByField) {
  RecordBuilder table(formats::kHighScoreRecordSize);
  table.Counted(0, "Ann").Counted(31, "Bob").Counted(31 * 9, "Zed");
  // Scores start at byte 310, six bytes each, so entry 2 is at 316 and entry 10 at 310 + 54 = 364.
  table.Raw(310, {0x8A, 0x00, 0x00, 0x00, 0x00, 0x7A});  // 1000
  table.Real(316, 250).Real(310 + 6 * 9, 1);
  WriteData("HighScor.Dat", {table});
  records::LoadHighScores(door, recs);
  EXPECT_EQ(recs.highScores.names[0], "Ann");
  EXPECT_EQ(recs.highScores.scores[0], 1000);
  EXPECT_EQ(recs.highScores.names[1], "Bob");
  EXPECT_EQ(recs.highScores.scores[1], 250);
  EXPECT_EQ(recs.highScores.names[9], "Zed");
  EXPECT_EQ(recs.highScores.scores[9], 1);
}

TEST_F(HighScoresTest, RebuildOrdersPlayersWithTiesToTheLaterRecord) {
  struct Case {
    const char* what;
    std::vector<PlayerFields> players;
    std::vector<std::string> expected;
  };
  std::vector<PlayerFields> eleven;
  std::vector<std::string> elevenDownToTwo;
  for (int s = 1; s <= 11; ++s)
    eleven.push_back({.name = "P" + std::to_string(s), .bestScore = double(s)});
  // Only ten entries fit, so P1, with the lowest score, drops out and the table runs from P11 down
  // to P2.
  for (int s = 11; s >= 2; --s)
    elevenDownToTwo.push_back("P" + std::to_string(s) + "=" + std::to_string(s));
  const Case cases[] = {
      {"empty database", {}, WithNoOnes({})},
      {"equal scores",
       {{.name = "One", .bestScore = 500},
        {.name = "Two", .bestScore = 0},
        {.name = "Three", .bestScore = 500}},
       WithNoOnes({"Three=500", "One=500", "Two=0"})},
      {"eleven players", eleven, elevenDownToTwo},
  };
  // WritePlayers replaces the player file each round, but HighScor.Dat carries over from the
  // previous case, which is why fileBefore is read each time.
  for (const auto& c : cases) {
    WritePlayers(c.players);
    // Built in memory alone, for the bulletin, the table is the same and
    // nothing is written.
    const std::string fileBefore = DataExists("HighScor.Dat") ? Data("HighScor.Dat") : "none";
    EXPECT_EQ(Entries(records::HighScoresFromPlayers(recs)), c.expected) << c.what;
    EXPECT_EQ(DataExists("HighScor.Dat") ? Data("HighScor.Dat") : "none", fileBefore) << c.what;
    records::RebuildHighScores(door, recs);
    EXPECT_EQ(Entries(recs.highScores), c.expected) << c.what;
    EXPECT_EQ(Entries(HighScoresOnDisk()), c.expected) << c.what;
    EXPECT_FALSE(recs.rebuildingHighScores);
    EXPECT_EQ(recs.playerCount, static_cast<std::int32_t>(c.players.size()));
  }
}

TEST_F(HighScoresTest, RebuildLeavesTheCurrentPlayerRecordAlone) {
  WritePlayers({{.name = "John Smith", .bestScore = 10}, {.name = "Other", .bestScore = 20}});
  recs.player.name = "John Smith";
  recs.player.bestScore = 15;  // not yet saved
  records::RebuildHighScores(door, recs);
  EXPECT_EQ(recs.player.name, "John Smith");
  EXPECT_EQ(recs.player.bestScore, 15);
  // Entry 2 holds the stored 10 behind Other's 20; the unsaved 15 in memory is not used.
  EXPECT_EQ(Entries(recs.highScores)[1], "John Smith=10");
}

TEST_F(HighScoresTest, StaleLockDuringARebuildIsRemovedWithoutMessageOrWait) {
  WritePlayers({{.name = "Ann", .bestScore = 3}, {.name = "Bob", .bestScore = 4}});
  PutStaleLock();
  records::RebuildHighScores(door, recs);
  EXPECT_TRUE(clock.sleeps.empty());
  // No sleep is recorded and screen row 1 stays blank.
  EXPECT_EQ(fixture.RowTrimmed(1), "");
  EXPECT_FALSE(LockPresent());
  // Outside a rebuild the same lock is announced and waited for.
  PutStaleLock();
  records::SaveHighScores(door, recs.highScores);
  EXPECT_EQ(clock.sleeps, std::vector<int>{5000});
}

TEST_F(HighScoresTest, RebuildCarriesTheTrailingReservedBytesAndClearsTheOthers) {
  RecordBuilder old(formats::kHighScoreRecordSize, 0x11);
  WriteData("HighScor.Dat", {old});
  WritePlayers({{.name = "Ann", .bestScore = 3}});
  records::LoadHighScores(door, recs);
  records::RebuildHighScores(door, recs);
  const std::string file = Data("HighScor.Dat");
  // Names take 10 × 31 = 310 bytes and scores 10 × 6 = 60, so the scores end at 370; 40 bytes are
  // cleared and the last 100 keep the old 0x11 fill.
  ASSERT_EQ(file.size(), 510u);
  EXPECT_EQ(file.substr(370, 40), std::string(40, '\0'));
  EXPECT_EQ(file.substr(410), std::string(100, '\x11'));
}

TEST_F(HighScoresTest, TooShortTableFileIsTakenAsMissing) {
  // A zero-length file is replaced by a full 510-byte default table.
  work.Write("data/HighScor.Dat", "");
  records::LoadHighScores(door, recs);
  EXPECT_EQ(Data("HighScor.Dat").size(), 510u);
  EXPECT_EQ(Entries(recs.highScores), WithNoOnes({}));
}

}  // namespace
}  // namespace records_test
