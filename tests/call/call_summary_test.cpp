// What a call hands to the call log: how it ended, the games played in it
// and their best score.
#include <gtest/gtest.h>

#include "call_fixture.h"

namespace call_test {
namespace {

class CallSummaryTest : public CallFixture {};

TEST_F(CallSummaryTest, AWholeCallWithTwoGames) {
  // The opening pause, Play, today's high's pause, a direction and Q for a
  // game, its game-over pause, yes to another, the same again, no, Quit.
  Type(" P 4Q Y 4Q NQ");
  f.clock.maxWaitStepMs = 100;
  EXPECT_EQ(RunCall(), 0);
  call::NoteCallSummary(f.door, call);
  EXPECT_EQ(f.door.summary.end, door::CallEnd::kLeft);
  EXPECT_EQ(f.door.summary.gamesPlayed, 2);
  EXPECT_EQ(StoredPlayer().gamesToday, 2);
  EXPECT_EQ(f.door.summary.bestScore, static_cast<std::int32_t>(StoredPlayer().todayScore));
}

TEST_F(CallSummaryTest, ACallLeftFromTheMenuWithoutPlaying) {
  Type(" QQ");  // the opening pause, Quit in the main menu and in the short menu
  EXPECT_EQ(RunCall(), 0);
  call::NoteCallSummary(f.door, call);
  EXPECT_EQ(f.door.summary.end, door::CallEnd::kLeft);
  EXPECT_EQ(f.door.summary.gamesPlayed, 0);
  EXPECT_EQ(f.door.summary.bestScore, 0);
}

struct ScoreCase {
  const char* name;
  std::int32_t gamesStarted;
  std::int32_t bestFinished;
  std::int32_t scoreOnTheBoard;  // the last game's, or the one cut short
  std::int32_t expectedBest;
};

class BestScoreTest : public CallFixture, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(BestScoreTest, CountsTheScoresTheRecordsHold) {
  const ScoreCase& c = GetParam();
  call.game.gamesStarted = c.gamesStarted;
  call.game.bestFinishedScore = c.bestFinished;
  call.game.board.score = c.scoreOnTheBoard;
  call::NoteCallSummary(f.door, call);
  EXPECT_EQ(f.door.summary.gamesPlayed, c.gamesStarted);
  EXPECT_EQ(f.door.summary.bestScore, c.expectedBest);
}

INSTANTIATE_TEST_SUITE_P(Games, BestScoreTest,
                         ::testing::Values(ScoreCase{"None", 0, 0, 0, 0},
                                           ScoreCase{"EarlierGameWasBetter", 2, 5000, 120, 5000},
                                           // A game cut short never reached the records.
                                           ScoreCase{"GameCutShortWasBetter", 2, 300, 4400, 300},
                                           ScoreCase{"OnlyAGameCutShort", 1, 0, 870, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace call_test
