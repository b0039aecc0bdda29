// Several nodes, each its own process, working on one data directory at the
// same moment: new players, saves of their records and rebuilds of the
// high-score table. Afterwards every file must be well formed and every
// player present exactly once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <vector>

#include "records/busy_lock.h"
#include "records/high_scores.h"
#include "records/player_db.h"
#include "records/rollover.h"
#include "records_fixture.h"

namespace records_test {
namespace {

constexpr int kNodes = 6;
constexpr int kCallersPerNode = 25;

std::string CallerName(int node, int caller) {
  return "Node " + std::to_string(node) + " Caller " + std::to_string(caller);
}

// One node's run: each caller is found or created, starts a new day, plays
// one game with a score of its own, and every fifth caller looks at the
// high-score table. The same names come twice, as callers who call again.
int RunNode(int node) {
  try {
    testing_support::DoorFixture fixture;
    // The nodes really run side by side, so the retries for the operating-
    // system lock take real time, as they would on a BBS; the busy lock's
    // long wait stays instant.
    auto& clock = fixture.clock;
    clock.onWait = [&clock] {
      if (!clock.sleeps.empty() && clock.sleeps.back() == records::kAppendLockRetryMs)
        usleep(records::kAppendLockRetryMs * 1000);
    };
    for (int round = 0; round < 2; ++round) {
      for (int c = 0; c < kCallersPerNode; ++c) {
        records::Records recs;
        fixture.door.session.callerName = CallerName(node, c);
        records::FindOrCreatePlayer(fixture.door, recs);
        if (recs.player.name != CallerName(node, c)) return 2;
        records::NewDayForPlayer(fixture.door, recs);
        recs.player.gamesToday += 1;
        recs.player.bestScore = node * 1000 + c;
        records::SavePlayer(fixture.door, recs.player);
        if (c % 5 == 0) records::RebuildHighScores(fixture.door, recs);
      }
    }
    return 0;
  } catch (...) {
    return 1;
  }
}

using SeveralNodesTest = RecordsTest;

TEST_F(SeveralNodesTest, NothingIsLostOrDoubled) {
  std::vector<pid_t> children;
  for (int node = 0; node < kNodes; ++node) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(RunNode(node));
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
  }

  const std::string file = Data("NIBBLET.DAT");
  ASSERT_EQ(file.size() % formats::kPlayerRecordSize, 0u);
  ASSERT_EQ(records::CountPlayers(recs), kNodes * kCallersPerNode);
  std::map<std::string, int> seen;
  for (std::int32_t n = 1; n <= recs.playerCount; ++n) {
    const auto player = PlayerAt(n);
    EXPECT_EQ(player.recordNo, n - 1);
    EXPECT_EQ(player.gamesToday, 2) << player.name;
    ++seen[player.name];
  }
  for (int node = 0; node < kNodes; ++node)
    for (int c = 0; c < kCallersPerNode; ++c) EXPECT_EQ(seen[CallerName(node, c)], 1);

  EXPECT_EQ(Data("HighScor.Dat").size(), formats::kHighScoreRecordSize);
  const auto table = HighScoresOnDisk();
  for (int k = 1; k < 10; ++k) EXPECT_GE(table.scores[k - 1], table.scores[k]);
  for (const auto& name : table.names) EXPECT_TRUE(name == "No-One" || seen.count(name)) << name;
  EXPECT_FALSE(LockPresent());
}

}  // namespace
}  // namespace records_test
