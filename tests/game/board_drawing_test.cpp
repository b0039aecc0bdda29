// The board on screen: the whole level at its start, the counters in the
// frame's boxes, and the actors' return to their starts.
#include "game/board_drawing.h"

#include <gtest/gtest.h>

#include <regex>
#include <vector>

#include "door/console_output.h"
#include "game_fixture.h"

namespace {

using game_test::At;

constexpr std::uint8_t kWallGlyph = 0xDB;
constexpr std::uint8_t kDotGlyph = 0xF9;
constexpr std::uint8_t kGhostGlyph = 0xEA;

class BoardDrawingTest : public game_test::GameTest {
 protected:
  void LoadDefaultLevel() {
    game::EnsureMazeFile();
    game::CountMazes(game.mazes);
    game::LoadMaze(door, game);
    game::DrawLevel(door, game);
  }
};

TEST_F(BoardDrawingTest, DefaultMazeFirstLevel) {
  recs.stats.todayHighScore = 12345;
  recs.highScores.scores[0] = 1234567;
  LoadDefaultLevel();
  EXPECT_EQ(Field(4, 66, 75), "301");  // dots left
  EXPECT_EQ(Field(7, 66, 75), "0");    // score
  EXPECT_EQ(Field(20, 66, 75), "3");   // lives
  EXPECT_EQ(Field(4, 6, 15), "1");     // round
  EXPECT_EQ(Field(8, 6, 15), "12,345");
  EXPECT_EQ(Field(12, 6, 15), "1,234,567");
  EXPECT_EQ(fixture.Attr(69, 4), 0x5F);

  EXPECT_EQ(door.screen.CharAt(21, 1), kWallGlyph);
  EXPECT_EQ(door.screen.AttrAt(21, 1), 0x08);
  EXPECT_EQ(door.screen.CharAt(22, 4), kDotGlyph);  // the tunnel on line 4
  EXPECT_EQ(door.screen.AttrAt(22, 4), 0x07);
  // The player's start shows a dot until WaitForStart draws the player.
  EXPECT_EQ(door.screen.CharAt(40, 13), kDotGlyph);
  const struct {
    int column, row;
    std::uint8_t attr;
  } ghosts[] = {{25, 2, 0x0A}, {56, 2, 0x0B}, {25, 22, 0x0C}, {56, 22, 0x0D}};
  for (const auto& g : ghosts) {
    EXPECT_EQ(door.screen.CharAt(g.column, g.row), kGhostGlyph) << g.column << "," << g.row;
    EXPECT_EQ(door.screen.AttrAt(g.column, g.row), g.attr) << g.column << "," << g.row;
  }
  // Every cell of the maze area matches the board.
  for (int row = 0; row < maze::kMazeRows; ++row)
    for (int column = 0; column < maze::kMazeColumns; ++column) {
      const auto cell = At(column, row);
      if (ScreenChar(cell) == kGhostGlyph) continue;
      EXPECT_EQ(ScreenChar(cell), Cell(cell) == maze::kWall ? kWallGlyph : kDotGlyph)
          << column << "," << row;
    }
}

TEST_F(BoardDrawingTest, CellsGoOutColumnByColumnThenTheBottomRow) {
  auto& line = fixture.MakeRemote();
  LoadDefaultLevel();
  const std::string sent = line.AllSent();
  const std::regex move("\x1b\\[(\\d+);(\\d+)H");
  std::vector<std::pair<int, int>> cells;  // (column, row) of the maze area, in order
  for (auto it = std::sregex_iterator(sent.begin(), sent.end(), move); it != std::sregex_iterator();
       ++it) {
    const int row = std::stoi((*it)[1]);
    const int column = std::stoi((*it)[2]);
    if (column >= 21 && column <= 60) cells.emplace_back(column - 21, row - 1);
  }
  ASSERT_GE(cells.size(), 920u);
  EXPECT_EQ(cells[0], std::make_pair(0, 0));
  EXPECT_EQ(cells[1], std::make_pair(0, 1));
  EXPECT_EQ(cells[21], std::make_pair(0, 21));
  EXPECT_EQ(cells[22], std::make_pair(1, 0));
  EXPECT_EQ(cells[40 * 22], std::make_pair(0, 22));
  EXPECT_EQ(cells[919], std::make_pair(39, 22));
  // Then the ghosts.
  EXPECT_EQ(cells[920], std::make_pair(4, 1));
}

TEST_F(BoardDrawingTest, ShrinkingCountersLeaveNoStrayDigits) {
  LoadDefaultLevel();
  game.board.dotsLeft = 100;
  game.board.lives = 10;
  game::ShowScoreAndDots(door, game);
  game::ShowLives(door, game);
  EXPECT_EQ(Field(4, 66, 75), "100");
  EXPECT_EQ(Field(20, 66, 75), "10");
  game.board.dotsLeft = 99;
  game.board.lives = 9;
  game::ShowScoreAndDots(door, game);
  game::ShowLives(door, game);
  EXPECT_EQ(Field(4, 66, 75), "99");
  EXPECT_EQ(Field(20, 66, 75), "9");
  EXPECT_EQ(door.screen.CharAt(65, 4), '[');
  EXPECT_EQ(door.screen.CharAt(76, 4), ']');
}

TEST_F(BoardDrawingTest, ResetActorsRedrawsTheCellsTheyStoodOn) {
  LoadDefaultLevel();
  auto& board = game.board;
  // Ghost 1 moved onto a dot, ghost 2 onto an eaten cell; the player was caught
  // under ghost 3.
  board.ghosts[0].position = board.ghosts[0].old = At(5, 1);
  board.cells[1][36] = maze::kEmpty;
  board.ghosts[1].position = board.ghosts[1].old = At(36, 1);
  board.ghosts[2].position = board.ghosts[2].old = At(5, 21);
  board.player.position = At(5, 21);
  for (int k = 1; k <= 3; ++k) {
    game::PlaceCursor(door, board.ghosts[static_cast<std::size_t>(k - 1)].position);
    game::DrawGhost(door, k);
  }
  game::ResetActors(door, game);

  EXPECT_EQ(ScreenChar(At(5, 1)), kDotGlyph);
  EXPECT_EQ(ScreenChar(At(36, 1)), ' ');
  EXPECT_EQ(ScreenChar(At(5, 21)), kDotGlyph);
  for (int k = 0; k < 4; ++k) {
    const auto& ghost = board.ghosts[static_cast<std::size_t>(k)];
    EXPECT_EQ(ghost.position, ghost.start);
    EXPECT_EQ(ghost.old, ghost.start);
    EXPECT_EQ(ScreenChar(ghost.start), kGhostGlyph);
    EXPECT_EQ(ScreenAttr(ghost.start), 10 + k);
  }
  EXPECT_EQ(board.player.position, At(19, 12));
  EXPECT_EQ(board.player.previous, At(19, 12));
  EXPECT_EQ(board.player.next, At(19, 12));
  EXPECT_EQ(ScreenChar(At(19, 12)), ' ');
}

TEST_F(BoardDrawingTest, PlayerFacesItsWayInWhiteOnBlack) {
  const struct {
    std::uint8_t moving;
    std::uint8_t glyph;
  } cases[] = {
      {game::kLeft, 0x11},   // ◄
      {game::kRight, 0x10},  // ►
      {game::kUp, 0x1E},     // ▲
      {game::kDown, 0x1F},   // ▼
  };
  for (const auto& c : cases) {
    game.board.player.moving = c.moving;
    door::SetColour(door, 7, 0);
    game::DrawPlayer(door, game, At(7, 3));
    EXPECT_EQ(ScreenChar(At(7, 3)), c.glyph) << c.moving;
    EXPECT_EQ(ScreenAttr(At(7, 3)), 0x0F) << c.moving;
    // The normal colour comes back after the glyph.
    EXPECT_EQ(door.output.textAttribute, 0x07) << c.moving;
  }
}

TEST_F(BoardDrawingTest, CellsOutsideTheGridAreWalls) {
  LoadDefaultLevel();
  EXPECT_EQ(game::CellAt(game.board, 0, -1), maze::kWall);
  EXPECT_EQ(game::CellAt(game.board, 0, 23), maze::kWall);
  EXPECT_EQ(game::CellAt(game.board, -1, 3), maze::kWall);
  EXPECT_EQ(game::CellAt(game.board, 40, 3), maze::kWall);
  EXPECT_EQ(game::CellAt(game.board, 0, 3), maze::kDot);
}

}  // namespace
