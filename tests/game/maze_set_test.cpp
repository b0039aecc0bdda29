// The maze set: the default maze written when there is none, the count of
// the run from MAZE.1, the cycle through it, and loads that pass over maze
// files that have gone or cannot be played.
#include "game/maze_set.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "os/program_end.h"

namespace {

using game_test::At;
using game_test::MazeFile;

// A small playable maze whose player starts at `playerColumn` on row 1.
std::string SmallMaze(int playerColumn) {
  std::string row(40, ' ');
  row[static_cast<std::size_t>(playerColumn)] = 'P';
  return MazeFile({std::string(40, '#'), row, "#G#G#G#G" + std::string(32, '#')});
}

class MazeSetTest : public game_test::GameTest {};

TEST_F(MazeSetTest, DefaultMazeWrittenOnlyWhenNoMazeFileExists) {
  game::EnsureMazeFile();
  EXPECT_EQ(work.Read("MAZE.1"), maze::MazeFileText(maze::DefaultMazeLines()));

  work.Write("MAZE.1", "mine");
  game::EnsureMazeFile();
  EXPECT_EQ(work.Read("MAZE.1"), "mine");
}

TEST_F(MazeSetTest, AnyEntryMatchingTheNamesStopsTheDefault) {
  std::filesystem::create_directory("maze.0");
  game::EnsureMazeFile();
  EXPECT_FALSE(std::filesystem::exists("MAZE.1"));
  game::CountMazes(game.mazes);
  EXPECT_EQ(game.mazes.mazeCount, 1);
}

TEST_F(MazeSetTest, DefaultMazeWriteFailureIsFatal) {
  // A working directory that has been removed takes no new file.
  std::filesystem::remove_all(work.path());
  EXPECT_THROW(game::EnsureMazeFile(), os::FatalError);
}

TEST_F(MazeSetTest, CountIsTheRunFromOne) {
  struct Case {
    std::vector<std::string> files;
    int count;
  };
  const Case cases[] = {
      {{}, 1},
      {{"MAZE.1"}, 1},
      {{"MAZE.1", "maze.2", "Maze.3"}, 3},
      {{"MAZE.1", "MAZE.2", "MAZE.3", "MAZE.4", "MAZE.5", "MAZE.7"}, 5},
      {{"MAZE.2", "MAZE.3"}, 1},
  };
  for (const auto& c : cases) {
    for (const auto& entry : std::filesystem::directory_iterator("."))
      if (entry.is_regular_file()) std::filesystem::remove(entry.path());
    for (const auto& name : c.files) work.Write(name, "");
    game::CountMazes(game.mazes);
    EXPECT_EQ(game.mazes.mazeCount, c.count) << c.files.size() << " files";
  }
}

TEST_F(MazeSetTest, NamesCycleThroughTheSet) {
  const struct {
    std::int16_t count;
    std::vector<std::string> names;  // levels 1 to 7
  } cases[] = {
      {3, {"maze.1", "maze.2", "maze.3", "maze.1", "maze.2", "maze.3", "maze.1"}},
      {1, std::vector<std::string>(7, "maze.1")},
  };
  for (const auto& c : cases) {
    game.mazes.mazeCount = c.count;
    game.mazes.mazeNumber = 0;
    std::vector<std::string> names;
    for (int level = 1; level <= 7; ++level) names.push_back(game::NextMazeName(game.mazes));
    EXPECT_EQ(names, c.names) << c.count << " mazes";
  }
}

TEST_F(MazeSetTest, LoadFillsTheBoardAndItsCounters) {
  game::EnsureMazeFile();
  game::CountMazes(game.mazes);
  game.board.dotsEaten = 17;
  game::LoadMaze(door, game);
  const auto& board = game.board;
  EXPECT_EQ(game.mazes.mazeNumber, 1);
  EXPECT_EQ(board.dotCount, 301);
  EXPECT_EQ(board.dotsLeft, 301);
  EXPECT_EQ(board.dotsEaten, 0);
  EXPECT_EQ(board.player.position, At(19, 12));
  EXPECT_EQ(board.player.previous, At(19, 12));
  EXPECT_EQ(board.player.next, At(19, 12));
  EXPECT_EQ(Cell(At(19, 12)), maze::kEmpty);
  EXPECT_EQ(board.ghosts[3].start, At(35, 21));
  EXPECT_EQ(board.ghosts[3].old, At(35, 21));
  EXPECT_EQ(Cell(At(35, 21)), maze::kDot);
}

TEST_F(MazeSetTest, UnplayableAndVanishedMazesArePassedOver) {
  work.Write("MAZE.1", SmallMaze(10));
  work.Write("MAZE.2", MazeFile({"  P  ", "G G G"}));  // three ghosts
  work.Write("MAZE.3", MazeFile({"GGGG"}));            // no player
  work.Write("MAZE.4", SmallMaze(20));
  game::SkippedMazes skipped;
  game.skippedMazes = &skipped;
  game::CountMazes(game.mazes);
  ASSERT_EQ(game.mazes.mazeCount, 4);
  std::filesystem::remove("MAZE.4");  // gone since Play began

  game::LoadMaze(door, game);
  EXPECT_EQ(game.board.player.start, At(10, 1));
  game::LoadMaze(door, game);  // 2, 3 and 4 passed over, 1 again
  EXPECT_EQ(game.mazes.mazeNumber, 1);
  EXPECT_EQ(game.board.player.start, At(10, 1));
  // Passed over again on the next round of the set, but noted once each.
  game::LoadMaze(door, game);
  EXPECT_EQ(game.mazes.mazeNumber, 1);
  ASSERT_EQ(skipped.size(), 3u);
  EXPECT_EQ(skipped[0].fileName, "MAZE.2");
  EXPECT_EQ(skipped[0].reason, "it has fewer than four ghosts");
  EXPECT_EQ(skipped[1].fileName, "MAZE.3");
  EXPECT_EQ(skipped[1].reason, "it has no start for Nibblet");
  EXPECT_EQ(skipped[2].fileName, "MAZE.4");
  EXPECT_EQ(skipped[2].reason, "the file is gone");
}

TEST_F(MazeSetTest, DefaultMazeWhenNoMazeOfTheSetCanBePlayed) {
  work.Write("MAZE.1", MazeFile({"P"}));
  work.Write("MAZE.2", "");
  game::CountMazes(game.mazes);
  game.board.player.start = At(3, 3);
  game::LoadMaze(door, game);
  EXPECT_EQ(game.board.dotCount, 301);
  EXPECT_EQ(game.board.player.start, At(19, 12));
  EXPECT_EQ(game.board.ghosts[0].start, At(4, 1));
}

}  // namespace

// Maze files that are not what they should be: one of a megabyte, one of
// binary bytes and one that is a directory. Each is read without a crash and
// either played or passed over with its reason, and the game goes on.
TEST_F(MazeSetTest, OversizedBinaryAndDirectoryMazeFiles) {
  std::string binary;
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 151 + 17) % 256);
  std::string megabyte = SmallMaze(10);
  while (megabyte.size() < 1024 * 1024) megabyte += SmallMaze(20);
  const struct {
    const char* what;
    std::function<void()> make;  // makes MAZE.2
    const char* skippedFor;      // the reason it is passed over, or null when it is played
  } cases[] = {
      {"a megabyte", [&] { work.Write("MAZE.2", megabyte); }, nullptr},
      {"binary bytes", [&] { work.Write("MAZE.2", binary); }, "it has no start for Nibblet"},
      {"a directory", [] { std::filesystem::create_directory("MAZE.2"); }, "the file is gone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all("MAZE.2");
    work.Write("MAZE.1", SmallMaze(5));
    c.make();
    game::SkippedMazes skipped;
    game.skippedMazes = &skipped;
    game.mazes = {};
    game::CountMazes(game.mazes);
    ASSERT_EQ(game.mazes.mazeCount, 2);
    game::LoadMaze(door, game);  // MAZE.1
    EXPECT_EQ(game.board.player.start, At(5, 1));
    game::LoadMaze(door, game);  // MAZE.2, or MAZE.1 again when it is passed over
    if (c.skippedFor == nullptr) {
      EXPECT_EQ(game.mazes.mazeNumber, 2);
      EXPECT_EQ(game.board.player.start, At(10, 1));  // its first rows
      EXPECT_TRUE(skipped.empty());
    } else {
      EXPECT_EQ(game.mazes.mazeNumber, 1);
      EXPECT_EQ(game.board.player.start, At(5, 1));
      ASSERT_EQ(skipped.size(), 1u);
      EXPECT_EQ(skipped[0].fileName, "MAZE.2");
      EXPECT_EQ(skipped[0].reason, c.skippedFor);
    }
  }
}
