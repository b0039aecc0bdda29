// The game's pace on the fake clock: the player's step and the ghosts' moves
// end on deadlines a game delay apart however long the drawing takes, and
// late work is followed by a whole game delay, never by a catch-up.
#include "game/game_pace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "game/ghost_movement.h"
#include "game/player_movement.h"
#include "game_fixture.h"

namespace {

constexpr int kDelaysPerTick = 5;
constexpr std::int64_t kTickMs = kDelaysPerTick * game::kGameDelayMs;
constexpr std::int64_t kStartMs = 5000;

class GamePaceTest : public game_test::GameTest {
 protected:
  GamePaceTest() {
    // The player runs left along a corridor; the ghosts, walled in, stay put.
    Place({std::string(40, '#'), "#" + std::string(36, ' ') + "P##",
           "#G#G#G#G" + std::string(32, '#')});
    game.board.player.requested = game.board.player.moving = game::kLeft;
    clock.ms = kStartMs;
    clock.onWait = [this] { delayEnds.push_back(clock.ms); };
  }

  // Ticks as the game loop runs them.
  void Ticks(int count) {
    for (int tick = 0; tick < count; ++tick) {
      if (beforeTick) beforeTick(tick);
      game::PlayerStep(door, game);
      ASSERT_FALSE(game.board.caught);
      game::GhostsTurn(door, game);
    }
  }
  // Slows every drawing of the screen down by the time `drawMs` gives for it
  // (the drawings counted from 0).
  void DrawingTakes(std::function<int(int drawing)> drawMs) {
    console.onPresent = [this, drawMs] { clock.Advance(drawMs(drawings_++)); };
  }
  // Time from the end of each game delay to the end of the next.
  std::vector<std::int64_t> Gaps() const {
    std::vector<std::int64_t> gaps;
    for (std::size_t i = 1; i < delayEnds.size(); ++i)
      gaps.push_back(delayEnds[i] - delayEnds[i - 1]);
    return gaps;
  }

  std::function<void(int tick)> beforeTick;
  std::vector<std::int64_t> delayEnds;

 private:
  int drawings_ = 0;
};

// Drawing the screen (the local console, the lean picture for the caller)
// takes the given time at every delay; the game's pace stays 5 x 55 ms a
// tick as long as it fits in a delay.
class SlowDrawingTest : public GamePaceTest, public ::testing::WithParamInterface<int> {};

TEST_P(SlowDrawingTest, DoesNotLengthenTheTick) {
  const int drawMs = GetParam();
  DrawingTakes([drawMs](int) { return drawMs; });
  Ticks(3);
  ASSERT_EQ(delayEnds.size(), 3u * kDelaysPerTick);
  for (std::size_t i = 0; i < delayEnds.size(); ++i)
    EXPECT_EQ(delayEnds[i], kStartMs + game::kGameDelayMs * static_cast<std::int64_t>(i + 1)) << i;
  EXPECT_EQ(clock.ms - kStartMs, 3 * kTickMs);
  EXPECT_EQ(clock.sleeps, std::vector<int>(3 * kDelaysPerTick, game::kGameDelayMs - drawMs));
}

INSTANTIATE_TEST_SUITE_P(DrawingMs, SlowDrawingTest, ::testing::Values(0, 4, 30, 54));

// Work between the delays (here a look for a key that takes 30 ms) is part
// of the game delay that follows it: the next deadline counts from the last
// one, not from the moment the delay is asked for.
TEST_F(GamePaceTest, TimeSpentBetweenTheDelaysDoesNotLengthenTheTick) {
  console.onLook = [this] { clock.Advance(30); };
  Ticks(3);
  ASSERT_EQ(delayEnds.size(), 3u * kDelaysPerTick);
  EXPECT_EQ(Gaps(), std::vector<std::int64_t>(delayEnds.size() - 1, game::kGameDelayMs));
}

// Work that runs past a deadline is not made up for: every delay after it
// still waits the whole game delay, so the moves never come bunched together.
struct LateWorkCase {
  const char* name;
  std::function<int(int drawing)> drawMs;
  int slowLookTick;  // the tick whose look for a key takes 300 ms, or -1
  std::vector<std::int64_t> gaps;
};

void PrintTo(const LateWorkCase& c, std::ostream* out) {
  *out << c.name;
}

class LateWorkTest : public GamePaceTest, public ::testing::WithParamInterface<LateWorkCase> {};

TEST_P(LateWorkTest, DoesNotBunchTheTicks) {
  const LateWorkCase& c = GetParam();
  DrawingTakes(c.drawMs);
  int slowLooks = 0;
  console.onLook = [&] {
    if (slowLooks > 0) {
      --slowLooks;
      clock.Advance(300);
    }
  };
  beforeTick = [&](int tick) { slowLooks = tick == c.slowLookTick ? 1 : 0; };
  Ticks(2);
  EXPECT_EQ(Gaps(), c.gaps);
  EXPECT_EQ(clock.sleeps, std::vector<int>(2 * kDelaysPerTick, game::kGameDelayMs));
}

constexpr std::int64_t d = game::kGameDelayMs;
INSTANTIATE_TEST_SUITE_P(
    Cases, LateWorkTest,
    ::testing::Values(LateWorkCase{"one drawing of 300 ms",
                                   [](int drawing) { return drawing == 2 ? 300 : 0; },
                                   -1,
                                   {d, 300 + d, d, d, d, d, d, d, d}},
                      LateWorkCase{"every drawing slower than a delay", [](int) { return 60; }, -1,
                                   std::vector<std::int64_t>(9, 60 + d)},
                      LateWorkCase{"a look for a key of 300 ms",
                                   [](int) { return 0; },
                                   1,
                                   {d, d, d, d, 300 + d, d, d, d, d}}));

// A start (a level's, or after a lost life) begins the pace afresh: the first
// move comes one game delay after the direction key, and the time the
// drawing takes is part of that delay, as at every other move.
TEST_F(GamePaceTest, AStartBeginsThePaceAfresh) {
  DrawingTakes([](int) { return 4; });
  Ticks(1);
  clock.Advance(10000);  // the caught player's animation, a pause
  console.Type("4");
  game::WaitForStart(door, game);
  const std::int64_t started = clock.ms;
  delayEnds.clear();
  Ticks(2);
  ASSERT_EQ(delayEnds.size(), 2u * kDelaysPerTick);
  for (std::size_t i = 0; i < delayEnds.size(); ++i)
    EXPECT_EQ(delayEnds[i], started + game::kGameDelayMs * static_cast<std::int64_t>(i + 1)) << i;
}

}  // namespace
