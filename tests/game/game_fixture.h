// Shared pieces of the game tests: mazes drawn as plain pictures, and a
// fixture that runs each test in a fresh working directory (with an empty
// `data` directory) on a door with fake seams and a game with fixed random
// numbers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/board_drawing.h"
#include "game/game.h"
#include "game/maze_set.h"
#include "maze/maze_file.h"
#include "maze/maze_pictures.h"
#include "records/records.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace game_test {

using maze_test::At;
using maze_test::MazeFile;
using maze_test::MazeLines;

class GameTest : public ::testing::Test {
 protected:
  GameTest() {
    std::filesystem::create_directory("data");
    game.random = [this] { return nextRandom; };
    game.board.lives = 3;
  }

  // Puts a maze drawn as a picture on the board, as a level's load does.
  void Place(const std::vector<std::string>& picture) {
    const auto lines = MazeLines(picture);
    game::PlaceMaze(game.board, maze::ParseMaze(lines));
  }

  std::uint8_t ScreenChar(maze::Position cell) const {
    return door.screen.CharAt(cell.column + game::kBoardLeft, cell.row + game::kBoardTop);
  }
  std::uint8_t ScreenAttr(maze::Position cell) const {
    return door.screen.AttrAt(cell.column + game::kBoardLeft, cell.row + game::kBoardTop);
  }
  std::uint8_t Cell(maze::Position cell) const {
    return game::CellAt(game.board, cell.column, cell.row);
  }
  // The text of screen row `row` from `first` to `last`, blanks trimmed at both ends.
  std::string Field(int row, int first, int last) const {
    std::string text = fixture.Row(row, first, last);
    const auto begin = text.find_first_not_of(' ');
    if (begin == std::string::npos) return "";
    return text.substr(begin, text.find_last_not_of(' ') - begin + 1);
  }

  testing_support::TempWorkDir work;
  testing_support::DoorFixture fixture;
  door::Door& door = fixture.door;
  testing_support::FakeClock& clock = fixture.clock;
  testing_support::FakeConsole& console = fixture.console;
  records::Records recs;
  game::Game game{recs};
  double nextRandom = 0.99;  // the usual case: the longer axis
};

}  // namespace game_test
