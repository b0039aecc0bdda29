// The stock mazes in mazes/: MAZE.1 to MAZE.50, each a well-formed maze file
// that can be played to its end: every dot within the player's reach, and
// every ghost able to hunt the player by its own moves and bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "game/board_drawing.h"
#include "game/game.h"
#include "game/ghost_movement.h"
#include "maze/maze_file.h"
#include "records/records.h"

namespace {

constexpr int kStockMazeCount = 50;

std::filesystem::path StockMazePath(int number) {
  return std::filesystem::path(NIBBLET_SOURCE_DIR) / "mazes" / ("MAZE." + std::to_string(number));
}

std::string StockMazeBytes(int number) {
  std::ifstream in(StockMazePath(number), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using Reach = std::array<std::array<bool, maze::kMazeColumns>, maze::kMazeRows>;

bool Has(const Reach& reach, maze::Position cell) {
  return reach[static_cast<std::size_t>(cell.row)][static_cast<std::size_t>(cell.column)];
}

// Flood from `start` through the cells `next` gives for each of four ways.
template <typename Next>
Reach Flood(maze::Position start, Next next) {
  Reach reach{};
  std::deque<maze::Position> queue{start};
  reach[static_cast<std::size_t>(start.row)][static_cast<std::size_t>(start.column)] = true;
  while (!queue.empty()) {
    const maze::Position from = queue.front();
    queue.pop_front();
    for (int way = 0; way < 4; ++way) {
      const auto to = next(from, way);
      if (!to || Has(reach, *to)) continue;
      reach[static_cast<std::size_t>(to->row)][static_cast<std::size_t>(to->column)] = true;
      queue.push_back(*to);
    }
  }
  return reach;
}

// The cells the player can walk to from its start: a step in any of the four
// ways, across the side edges where a row is open at both ends.
Reach PlayerReach(const game::Board& board) {
  constexpr std::array<std::uint8_t, 4> kWays = {game::kUp, game::kDown, game::kLeft, game::kRight};
  return Flood(board.player.start,
               [&](maze::Position from, int way) -> std::optional<maze::Position> {
                 const maze::Position to = game::Step(from, kWays[static_cast<std::size_t>(way)]);
                 if (game::CellAt(board, to.column, to.row) == maze::kWall) return std::nullopt;
                 return to;
               });
}

// The cells ghost k can get to from its start by the game's own ghost moves:
// a move its bounds refuse, or one into a wall, leaves it where it was.
Reach GhostReach(game::Game& play, int k) {
  game::Ghost& ghost = play.board.ghosts[static_cast<std::size_t>(k - 1)];
  constexpr std::array<std::uint8_t, 4> kWays = {game::kGhostRight, game::kGhostLeft,
                                                 game::kGhostDown, game::kGhostUp};
  return Flood(ghost.start, [&](maze::Position from, int way) -> std::optional<maze::Position> {
    ghost.position = from;
    ghost.direction = kWays[static_cast<std::size_t>(way)];
    game::MoveGhost(play, k);
    const maze::Position to = ghost.position;
    if (to == from || game::CellAt(play.board, to.column, to.row) == maze::kWall)
      return std::nullopt;
    return to;
  });
}

void PutOnBoard(game::Board& board, const maze::MazeLayout& maze) {
  board.cells = maze.cells;
  board.player.start = maze.playerStart;
  for (int k = 0; k < maze::kGhostCount; ++k)
    board.ghosts[static_cast<std::size_t>(k)].start = maze.ghostStarts[static_cast<std::size_t>(k)];
}

// Open cells the player reaches but `reach` leaves out, as "(column,row)"
// text for the failure message.
std::string Missing(const game::Board& board, const Reach& player, const Reach& reach,
                    bool awayFromEdges) {
  std::string missing;
  for (std::int16_t row = 0; row < maze::kMazeRows; ++row)
    for (std::int16_t column = 0; column < maze::kMazeColumns; ++column) {
      const maze::Position cell{column, row};
      if (awayFromEdges && (column == 0 || column == maze::kMazeColumns - 1)) continue;
      if (game::CellAt(board, column, row) == maze::kWall) continue;
      if (awayFromEdges ? Has(player, cell) && !Has(reach, cell) : !Has(reach, cell))
        missing += " (" + std::to_string(column) + "," + std::to_string(row) + ")";
    }
  return missing;
}

class StockMaze : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    bytes = StockMazeBytes(GetParam());
    maze = maze::ParseMaze(maze::SplitMazeLines(bytes));
    PutOnBoard(play.board, maze);
  }

  records::Records records;
  game::Game play{records};
  std::string bytes;
  maze::MazeLayout maze;
};

TEST_P(StockMaze, IsAWellFormedMazeFile) {
  ASSERT_EQ(bytes.size(), 966u) << StockMazePath(GetParam());
  // 23 lines of exactly 40 characters, each ended by CR LF.
  const auto lines = maze::SplitMazeLines(bytes);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(maze::kMazeRows));
  for (const auto& line : lines)
    EXPECT_EQ(line.size(), static_cast<std::size_t>(maze::kMazeColumns));
  EXPECT_EQ(maze::MazeFileText(lines), bytes);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), static_cast<char>(maze::kPlayerMark)), 1);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), static_cast<char>(maze::kGhostMark)), 4);
  for (const auto& line : lines)
    for (const char c : line) {
      const auto code = static_cast<std::uint8_t>(c);
      EXPECT_TRUE(code == maze::kOpenMark || code == maze::kWallMark || code == maze::kPlayerMark ||
                  code == maze::kGhostMark)
          << "unexpected byte " << int{code};
    }
  EXPECT_TRUE(maze.Playable());
}

TEST_P(StockMaze, EveryDotIsWithinThePlayersReach) {
  const Reach player = PlayerReach(play.board);
  EXPECT_EQ(Missing(play.board, player, player, false), "");
}

TEST_P(StockMaze, EveryGhostCanHuntThePlayerEverywhereAwayFromTheEdges) {
  const Reach player = PlayerReach(play.board);
  for (int k = 1; k <= maze::kGhostCount; ++k) {
    const Reach ghost = GhostReach(play, k);
    EXPECT_TRUE(Has(ghost, play.board.player.start)) << "ghost " << k;
    // The side columns are the player's tunnel mouths, closed to ghosts
    // outside rows 4 and 20; everywhere else the player can be caught.
    EXPECT_EQ(Missing(play.board, player, ghost, true), "") << "ghost " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(AllFifty, StockMaze, testing::Range(1, kStockMazeCount + 1),
                         [](const auto& test) { return "Maze" + std::to_string(test.param); });

TEST(StockMazes, TheFirstIsTheBuiltInDefaultMaze) {
  EXPECT_EQ(StockMazeBytes(1), maze::MazeFileText(maze::DefaultMazeLines()));
}

TEST(StockMazes, TheSetEndsAfterFifty) {
  EXPECT_FALSE(std::filesystem::exists(StockMazePath(kStockMazeCount + 1)));
}

// The reach checks themselves: a strip open only along one row, wrapping
// across the side edges, with the player and a ghost at its right end.
struct EdgeCase {
  std::int16_t row;
  bool ghostCrosses;
};

class ReachAcrossTheEdge : public testing::TestWithParam<EdgeCase> {};

TEST_P(ReachAcrossTheEdge, FollowsTheGhostsBoundsAtTheSideEdges) {
  const EdgeCase& edge = GetParam();
  std::vector<std::string> lines(maze::kMazeRows, std::string(maze::kMazeColumns, '\xB0'));
  std::string& strip = lines[static_cast<std::size_t>(edge.row)];
  for (int column : {0, 1, 2, 3, 35, 36, 38, 39}) strip[static_cast<std::size_t>(column)] = ' ';
  strip[37] = static_cast<char>(maze::kPlayerMark);
  strip[36] = static_cast<char>(maze::kGhostMark);
  records::Records records;
  game::Game play{records};
  PutOnBoard(play.board, maze::ParseMaze(lines));

  const Reach player = PlayerReach(play.board);
  EXPECT_EQ(Missing(play.board, player, player, false), "");
  const Reach ghost = GhostReach(play, 1);
  EXPECT_TRUE(Has(ghost, {38, edge.row}));
  EXPECT_EQ(Has(ghost, {39, edge.row}), edge.ghostCrosses);
  EXPECT_EQ(Has(ghost, {2, edge.row}), edge.ghostCrosses);
  EXPECT_EQ(Missing(play.board, player, ghost, true).empty(), edge.ghostCrosses);
}

INSTANTIATE_TEST_SUITE_P(Rows, ReachAcrossTheEdge,
                         testing::Values(EdgeCase{4, true}, EdgeCase{20, true}, EdgeCase{11, false},
                                         EdgeCase{3, false}),
                         [](const auto& test) {
                           return "Row" + std::to_string(test.param.row) +
                                  (test.param.ghostCrosses ? "GhostCrosses" : "GhostStops");
                         });

}  // namespace
