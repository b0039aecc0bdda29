// The ghosts: the direction chosen from given random numbers, the bounds of
// a step, the edge crossings, the chase factor per level and a whole turn.
#include "game/ghost_movement.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game_fixture.h"

namespace {

using game_test::At;

constexpr std::uint8_t kGhostGlyph = 0xEA;
constexpr std::uint8_t kDotGlyph = 0xF9;

class GhostMovementTest : public game_test::GameTest {
 protected:
  game::Ghost& ghost(int k) { return game.board.ghosts[static_cast<std::size_t>(k - 1)]; }
  void PutGhost(int k, maze::Position cell) { ghost(k).position = ghost(k).old = cell; }
};

TEST(ChaseFactor, FallsPerLevelToItsFloor) {
  const struct {
    int level;
    double factor;
  } cases[] = {{1, 0.26}, {2, 0.22}, {3, 0.18}, {4, 0.14}, {5, 0.1}, {6, 0.1}, {40, 0.1}};
  for (const auto& c : cases) EXPECT_NEAR(game::ChaseFactor(c.level), c.factor, 1e-12) << c.level;
  EXPECT_GE(game::ChaseFactor(5), 0.1);
}

struct ChoiceCase {
  const char* name;
  maze::Position ghost;
  maze::Position target;
  double chase;
  double random;
  std::uint8_t direction;
};

TEST_F(GhostMovementTest, DirectionFromTheRandomNumber) {
  const ChoiceCase cases[] = {
      // On the player's row, three columns away: p = 0.1 / 3.1 raised to the chase factor.
      {"row, beyond p: along the row", At(10, 5), At(7, 5), 0.26, 0.27, game::kGhostLeft},
      {"row, at p: down", At(10, 5), At(7, 5), 0.26, 0.26, game::kGhostDown},
      {"row, below p: down", At(10, 5), At(7, 5), 0.1, 0.05, game::kGhostDown},
      {"row, right of the ghost", At(10, 5), At(13, 5), 0.1, 0.5, game::kGhostRight},
      // |dx| = |dy|: p = 0.5 whatever the chase factor.
      {"diagonal, beyond one half: horizontal", At(10, 5), At(7, 8), 0.1, 0.51, game::kGhostLeft},
      {"diagonal, one half: vertical", At(10, 5), At(7, 8), 0.1, 0.5, game::kGhostDown},
      {"diagonal up", At(10, 5), At(13, 2), 0.1, 0.2, game::kGhostUp},
      // In the player's column, sideways always goes right.
      {"column, longer axis", At(10, 5), At(10, 1), 0.26, 0.9, game::kGhostUp},
      {"column, shorter axis", At(10, 5), At(10, 1), 0.26, 0.1, game::kGhostRight},
      // 2:1 gives p = 1/3, above the chase factor.
      {"two to one, above p", At(10, 5), At(16, 2), 0.1, 0.34, game::kGhostRight},
      {"two to one, within p", At(10, 5), At(16, 2), 0.1, 0.33, game::kGhostUp},
  };
  for (const auto& c : cases) {
    PutGhost(2, c.ghost);
    game.chaseFactor = c.chase;
    int draws = 0;
    game.random = [&] {
      ++draws;
      return c.random;
    };
    game::ChooseDirection(game, 2, c.target.column, c.target.row);
    EXPECT_EQ(ghost(2).direction, c.direction) << c.name;
    EXPECT_EQ(draws, 1) << c.name;
  }
}

struct MoveCase {
  const char* name;
  maze::Position from;
  std::uint8_t direction;
  maze::Position to;
};

TEST_F(GhostMovementTest, StepsStayWithinTheBounds) {
  const MoveCase cases[] = {
      {"right in the middle", At(10, 5), game::kGhostRight, At(11, 5)},
      {"right up to column 38", At(37, 5), game::kGhostRight, At(38, 5)},
      {"never right into column 39", At(38, 5), game::kGhostRight, At(38, 5)},
      {"never left into column 0", At(1, 5), game::kGhostLeft, At(1, 5)},
      {"left down to column 1", At(2, 5), game::kGhostLeft, At(1, 5)},
      {"row 4 into column 39", At(38, 4), game::kGhostRight, At(39, 4)},
      {"row 4 across the right edge", At(39, 4), game::kGhostRight, At(0, 4)},
      {"row 20 across the left edge", At(0, 20), game::kGhostLeft, At(39, 20)},
      {"row 20 into column 0", At(1, 20), game::kGhostLeft, At(0, 20)},
      {"never up into row 0", At(10, 1), game::kGhostUp, At(10, 1)},
      {"up to row 1", At(10, 2), game::kGhostUp, At(10, 1)},
      {"down", At(10, 21), game::kGhostDown, At(10, 22)},
  };
  for (const auto& c : cases) {
    PutGhost(1, c.from);
    ghost(1).direction = c.direction;
    game::MoveGhost(game, 1);
    EXPECT_EQ(ghost(1).position, c.to) << c.name;
  }
}

TEST_F(GhostMovementTest, FarSideGhostsMakeForTheCrossings) {
  const struct {
    const char* name;
    maze::Position player;
    maze::Position ghost;
    std::optional<maze::Position> target;
  } cases[] = {
      {"player left, ghost top right", At(8, 10), At(32, 8), At(40, 4)},
      {"player left, ghost bottom right", At(0, 10), At(39, 16), At(40, 20)},
      {"player left, ghost middle right", At(0, 10), At(35, 12), std::nullopt},
      {"player right, ghost top left", At(32, 10), At(8, 1), At(-1, 4)},
      {"player right, ghost bottom left", At(39, 0), At(1, 22), At(-1, 20)},
      {"player not far enough", At(9, 10), At(35, 2), std::nullopt},
      {"ghost not far enough", At(2, 10), At(31, 2), std::nullopt},
      {"player left, ghost right on row 9", At(0, 10), At(35, 9), std::nullopt},
      {"player left, ghost right on row 15", At(0, 10), At(35, 15), std::nullopt},
      {"player right, ghost left on row 9", At(39, 10), At(1, 9), std::nullopt},
      {"player right, ghost left on row 15", At(39, 10), At(1, 15), std::nullopt},
      {"player left, ghost right on row 8", At(0, 10), At(35, 8), At(40, 4)},
      {"player right, ghost left on row 16", At(39, 10), At(1, 16), At(-1, 20)},
  };
  for (const auto& c : cases) {
    game.board.player.position = c.player;
    PutGhost(3, c.ghost);
    EXPECT_EQ(game::CrossEdgeTarget(game, 3), c.target) << c.name;
  }
}

class GhostsTurnTest : public GhostMovementTest {
 protected:
  void SetUp() override {
    Place({std::string(40, '#'),                         //
           "#        #####         #########        #",  //
           "#  G   P   G#         ##G#######  G     #",  //
           std::string(40, '#')});
    game.chaseFactor = 0.26;
    nextRandom = 0.99;
    game.board.player.moving = game::kLeft;
  }
};

TEST_F(GhostsTurnTest, GhostsMoveInOrderAndRedrawWhatTheyLeave) {
  game::GhostsTurn(door, game);
  EXPECT_EQ(ghost(1).position, At(4, 2));   // right, toward the player
  EXPECT_EQ(ghost(2).position, At(10, 2));  // left
  EXPECT_EQ(ghost(3).position, At(24, 2));  // left into a wall: stays
  EXPECT_EQ(ghost(4).position, At(35, 2));  // far side: makes for the crossing on row 4
  for (int k = 1; k <= 4; ++k) EXPECT_EQ(ghost(k).old, ghost(k).position) << k;
  EXPECT_EQ(ScreenChar(At(3, 2)), kDotGlyph);
  EXPECT_EQ(ScreenChar(At(4, 2)), kGhostGlyph);
  EXPECT_EQ(ScreenAttr(At(4, 2)), 0x0A);
  EXPECT_EQ(ScreenChar(At(11, 2)), kDotGlyph);
  EXPECT_EQ(ScreenChar(At(7, 2)), 0x11);  // the player drawn first
  EXPECT_FALSE(game.board.caught);
  EXPECT_EQ(clock.sleeps, std::vector<int>(4, game::kGameDelayMs));
}

TEST_F(GhostsTurnTest, AGhostReachingThePlayerCatchesItAndTheOthersStillMove) {
  PutGhost(1, At(6, 2));
  game::GhostsTurn(door, game);
  EXPECT_TRUE(game.board.caught);
  EXPECT_EQ(ghost(1).position, At(7, 2));
  EXPECT_EQ(ScreenChar(At(7, 2)), kGhostGlyph);
  EXPECT_EQ(ghost(2).position, At(10, 2));
  EXPECT_EQ(ghost(4).position, At(35, 2));  // far side: makes for the crossing on row 4
  EXPECT_EQ(clock.sleeps.size(), 4u);
}

TEST_F(GhostsTurnTest, TwoGhostsOnOneCellShowAsOneUntilTheOtherMoves) {
  PutGhost(1, At(4, 2));
  PutGhost(2, At(4, 2));
  // Turn 1: ghost 1 moves on, ghost 2 turns down into the wall and stays.
  // Turn 2: ghost 1 stays, ghost 2 moves on.
  std::vector<double> draws = {0.99, 0.0, 0.99, 0.99, 0.0, 0.99, 0.99, 0.99};
  std::size_t next = 0;
  game.random = [&] { return draws.at(next++); };
  game::GhostsTurn(door, game);
  EXPECT_EQ(ghost(1).position, At(5, 2));
  EXPECT_EQ(ghost(2).position, At(4, 2));
  EXPECT_EQ(ScreenChar(At(4, 2)), kDotGlyph);  // ghost 2 hidden by ghost 1's redraw
  game::GhostsTurn(door, game);
  EXPECT_EQ(ghost(2).position, At(5, 2));
  EXPECT_EQ(ScreenChar(At(5, 2)), kGhostGlyph);
  EXPECT_EQ(ScreenAttr(At(5, 2)), 0x0B);
}

class DefaultMazeGhosts : public GhostMovementTest {};

TEST_F(DefaultMazeGhosts, NeverCrossAnEdgeOrEnterRowZero) {
  game::PlaceMaze(game.board, maze::ParseMaze(maze::DefaultMazeLines()));
  game.random = {};
  game.engine.seed(7);
  game.chaseFactor = 0.1;
  // The player waits at the mouths of the tunnels, the ghosts' closest approach to the edges.
  const maze::Position lures[] = {At(0, 11), At(39, 3), At(0, 19), At(39, 11), At(0, 3)};
  for (const auto& lure : lures) {
    game.board.player.position = lure;
    for (int turn = 0; turn < 60; ++turn) {
      game::GhostsTurn(door, game);
      for (int k = 1; k <= 4; ++k) {
        const auto at = ghost(k).position;
        EXPECT_GT(at.column, 0) << k;
        EXPECT_LT(at.column, 39) << k;
        EXPECT_GT(at.row, 0) << k;
        EXPECT_NE(Cell(at), maze::kWall) << k;
      }
    }
  }
}

}  // namespace
