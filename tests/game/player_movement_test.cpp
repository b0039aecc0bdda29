// The player's steps: pending turns, reversal, tunnels, walls, dots, extra
// lives, the catch, "Q", and the wait for the first direction.
#include "game/player_movement.h"

#include <gtest/gtest.h>

#include <vector>

#include "game_fixture.h"
#include "os/program_end.h"

namespace {

using game_test::At;

constexpr std::uint8_t kLeftGlyph = 0x11;
constexpr std::uint8_t kRightGlyph = 0x10;
constexpr std::uint8_t kDownGlyph = 0x1F;
constexpr std::uint8_t kGhostGlyph = 0xEA;

const std::string kGhostPen = "#G#G#G#G################################";

class PlayerMovementTest : public game_test::GameTest {
 protected:
  // Places the maze and starts the player moving in `direction`.
  void Start(const std::vector<std::string>& picture, std::uint8_t direction) {
    Place(picture);
    game.board.player.requested = game.board.player.moving = direction;
  }
  void Tick() { game::PlayerStep(door, game); }
  const game::Player& player() const { return game.board.player; }
};

TEST_F(PlayerMovementTest, TurnPressedEarlyIsTakenAtTheOpening) {
  Start({std::string(40, '#'),                                           //
         "#    P" + std::string(34, '#'), "## " + std::string(37, '#'),  //
         "## " + std::string(37, '#'), kGhostPen},
        game::kLeft);
  console.Type("2");
  const maze::Position expected[] = {At(4, 1), At(3, 1), At(2, 1), At(2, 2), At(2, 3)};
  for (const auto& cell : expected) {
    Tick();
    EXPECT_EQ(player().position, cell);
  }
  EXPECT_EQ(player().moving, game::kDown);
  EXPECT_EQ(ScreenChar(At(2, 3)), kDownGlyph);
  EXPECT_EQ(ScreenChar(At(2, 1)), ' ');
  EXPECT_EQ(clock.sleeps, std::vector<int>(5, game::kGameDelayMs));
}

TEST_F(PlayerMovementTest, OppositeDirectionReversesAtOnce) {
  Start({std::string(40, '#'), "#    P    " + std::string(30, '#'), kGhostPen}, game::kLeft);
  Tick();
  EXPECT_EQ(player().position, At(4, 1));
  console.Type("6");
  Tick();
  EXPECT_EQ(player().position, At(5, 1));
  EXPECT_EQ(player().moving, game::kRight);
  EXPECT_EQ(ScreenChar(At(5, 1)), kRightGlyph);
  EXPECT_EQ(ScreenChar(At(4, 1)), ' ');
}

TEST_F(PlayerMovementTest, TunnelsWrapAcrossTheSideEdges) {
  struct Case {
    int fromColumn;
    std::uint8_t direction;
    int toColumn;
  };
  for (const Case& c : {Case{39, game::kRight, 0}, Case{0, game::kLeft, 39}}) {
    std::string row(40, ' ');
    row[static_cast<std::size_t>(c.fromColumn)] = 'P';
    Start({std::string(40, '#'), row, kGhostPen}, c.direction);
    Tick();
    EXPECT_EQ(player().position, At(c.toColumn, 1)) << c.fromColumn;
    EXPECT_EQ(ScreenChar(At(c.toColumn, 1)),
              c.direction == game::kRight ? kRightGlyph : kLeftGlyph);
    EXPECT_EQ(ScreenChar(At(c.fromColumn, 1)), ' ');
    EXPECT_EQ(Cell(At(c.toColumn, 1)), maze::kEmpty);
  }
}

TEST_F(PlayerMovementTest, WallAheadWithNothingPendingStandsStill) {
  Start({std::string(40, '#'), "# P" + std::string(37, '#'), kGhostPen}, game::kLeft);
  Tick();
  EXPECT_EQ(player().position, At(1, 1));
  const auto score = game.board.score;
  for (int i = 0; i < 3; ++i) Tick();
  EXPECT_EQ(player().position, At(1, 1));
  EXPECT_EQ(player().previous, At(1, 1));
  EXPECT_EQ(player().next, At(1, 1));
  EXPECT_EQ(player().moving, game::kLeft);
  EXPECT_EQ(ScreenChar(At(1, 1)), kLeftGlyph);
  EXPECT_EQ(game.board.score, score);
  EXPECT_EQ(clock.sleeps.size(), 4u);  // the delay is kept while standing
}

TEST_F(PlayerMovementTest, EatingADotScoresAndCounts) {
  Start({std::string(40, '#'), "#  P" + std::string(36, '#'), kGhostPen}, game::kLeft);
  const auto dotsLeft = game.board.dotsLeft;
  Tick();
  EXPECT_EQ(game.board.score, 1);
  EXPECT_EQ(game.board.dotsLeft, dotsLeft - 1);
  EXPECT_EQ(game.board.dotsEaten, 1);
  EXPECT_EQ(Cell(At(2, 1)), maze::kEmpty);
  EXPECT_EQ(Field(7, 66, 75), "1");
  EXPECT_EQ(Field(4, 66, 75), std::to_string(dotsLeft - 1));
  Tick();  // and through ContinueStep, moving on with a turn pending
  console.Type("8");
  Tick();
  EXPECT_EQ(game.board.score, 2);
  EXPECT_EQ(player().position, At(1, 1));
}

TEST_F(PlayerMovementTest, ExtraLifeEveryExtraLifePoints) {
  recs.stats.extraLifePoints = 3;
  game.extraLifeCounter = 1;  // points of an earlier level count
  Start({std::string(40, '#'), "#      P" + std::string(32, '#'), kGhostPen}, game::kLeft);
  Tick();
  EXPECT_EQ(game.board.lives, 3);
  Tick();
  EXPECT_EQ(game.board.lives, 4);
  EXPECT_EQ(game.extraLifeCounter, 0);
  EXPECT_EQ(Field(20, 66, 75), "4");
  for (int i = 0; i < 3; ++i) Tick();
  EXPECT_EQ(game.board.lives, 5);
  EXPECT_EQ(game.board.score, 5);
}

TEST_F(PlayerMovementTest, SteppingIntoAGhostIsACatch) {
  struct Case {
    const char* name;
    const char* pending;
    std::vector<int> sleeps;
  };
  // Straight into the ghost, with no game delay; and through ContinueStep
  // with a turn pending, after which the tick still waits the game delay.
  for (const Case& c :
       {Case{"requested way", "", {}}, Case{"moving way", "8", {game::kGameDelayMs}}}) {
    clock.sleeps.clear();
    Start({std::string(40, '#'), "#  GP" + std::string(35, '#'), "#G#G#G##" + std::string(32, '#')},
          game::kLeft);
    game::PlaceCursor(door, At(4, 1));
    game::DrawPlayer(door, game, At(4, 1));
    game::PlaceCursor(door, At(3, 1));
    game::DrawGhost(door, 1);
    game.board.caught = false;
    console.Type(c.pending);
    Tick();
    EXPECT_TRUE(game.board.caught) << c.name;
    EXPECT_EQ(player().position, At(3, 1)) << c.name;
    EXPECT_EQ(ScreenChar(At(3, 1)), kGhostGlyph) << c.name;
    EXPECT_EQ(ScreenChar(At(4, 1)), ' ') << c.name;
    EXPECT_EQ(game.board.score, 0) << c.name;
    EXPECT_EQ(Cell(At(3, 1)), maze::kDot) << c.name;
    EXPECT_EQ(clock.sleeps, c.sleeps) << c.name;
  }
}

TEST_F(PlayerMovementTest, CatchOnTheRequestedWayTakesNoDelay) {
  Start({std::string(40, '#'), "#  GP" + std::string(35, '#'), "#G#G#G##" + std::string(32, '#')},
        game::kLeft);
  Tick();
  EXPECT_TRUE(game.board.caught);
  EXPECT_TRUE(clock.sleeps.empty());
}

TEST_F(PlayerMovementTest, QuitEndsTheGameAtOnce) {
  for (const char* key : {"q", "Q"}) {
    clock.sleeps.clear();
    Start({std::string(40, '#'), "#  P" + std::string(36, '#'), kGhostPen}, game::kLeft);
    game.board.caught = false;
    game.board.lives = 5;
    console.Type(key);
    Tick();
    EXPECT_TRUE(game.board.caught) << key;
    EXPECT_EQ(game.board.lives, 0) << key;
    EXPECT_EQ(player().position, At(3, 1)) << key;
    EXPECT_TRUE(clock.sleeps.empty()) << key;
  }
}

TEST_F(PlayerMovementTest, OtherKeysAreIgnored) {
  Start({std::string(40, '#'), "#   P" + std::string(35, '#'), kGhostPen}, game::kLeft);
  console.Type("x");
  Tick();
  console.Type("5");
  Tick();
  EXPECT_EQ(player().position, At(2, 1));
  EXPECT_EQ(player().requested, game::kLeft);
}

TEST_F(PlayerMovementTest, WaitForStartShowsThePlayerAndTakesADirection) {
  Start({std::string(40, '#'), "#   P    " + std::string(31, '#'), kGhostPen}, game::kLeft);
  int waits = 0;
  clock.onWait = [&] {
    ++waits;
    if (waits == 1) {
      EXPECT_EQ(ScreenChar(At(4, 1)), kLeftGlyph);
      EXPECT_EQ(ScreenAttr(At(4, 1)), 0x0F);
      console.Type("Q");
    }
    if (waits == 3) console.Type("x");
    if (waits == 5) console.Type("6");
  };
  game::WaitForStart(door, game);
  EXPECT_EQ(waits, 5);
  EXPECT_EQ(player().requested, game::kRight);
  EXPECT_EQ(player().moving, game::kRight);
  EXPECT_EQ(ScreenChar(At(4, 1)), ' ');
  EXPECT_FALSE(game.board.caught);
  EXPECT_EQ(clock.sleeps, std::vector<int>(5, game::kStartRedrawMs));
}

}  // namespace
