// The maze file format and its tolerant reader.
#include "maze/maze_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "maze/maze_pictures.h"
#include "console/cp437.h"
#include "support/temp_dir.h"

namespace {

using maze::kDot;
using maze::kEmpty;
using maze::kWall;
using maze_test::MazeLines;

constexpr std::string_view kDefaultMazeUtf8[] = {
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░", "░░░░Ω          ░░░░░░░░░░          Ω░░░░",
    "░░░░ ░░░░ ░░░░            ░░░░ ░░░░ ░░░░", "     ░░░░ ░░░░ ░░░░░░░░░░ ░░░░ ░░░░     ",
    "░░░░ ░░░░ ░░░░            ░░░░ ░░░░ ░░░░", "░░░░ ░░░░ ░░░░ ░░░░░░░░░░ ░░░░ ░░░░ ░░░░",
    "░░░░ ░░░░      ░░░    ░░░      ░░░░ ░░░░", "░░░░ ░░░░░░░░░ ░░░ ░░ ░░░ ░░░░░░░░░ ░░░░",
    "░░░░     ░░░░░     ░░     ░░░░░     ░░░░", "░░░░ ░░░ ░░░░░ ░░░░░░░░░░ ░░░░░ ░░░ ░░░░",
    "░░░░ ░░░ ░░░░░ ░░      ░░ ░░░░░ ░░░ ░░░░", "     ░░░          ░░░░          ░░░     ",
    "░░░░ ░░░ ░░░░░ ░░  ►   ░░ ░░░░░ ░░░ ░░░░", "░░░░ ░░░ ░░░░░ ░░░░░░░░░░ ░░░░░ ░░░ ░░░░",
    "░░░░     ░░░░░     ░░     ░░░░░     ░░░░", "░░░░ ░░░░░░░░░ ░░░ ░░ ░░░ ░░░░░░░░░ ░░░░",
    "░░░░ ░░░░      ░░░    ░░░      ░░░░ ░░░░", "░░░░ ░░░░ ░░░░ ░░░░░░░░░░ ░░░░ ░░░░ ░░░░",
    "░░░░ ░░░░ ░░░░            ░░░░ ░░░░ ░░░░", "     ░░░░ ░░░░ ░░░░░░░░░░ ░░░░ ░░░░     ",
    "░░░░ ░░░░ ░░░░            ░░░░ ░░░░ ░░░░", "░░░░Ω          ░░░░░░░░░░          Ω░░░░",
    "░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░",
};

TEST(DefaultMaze, IsTheWellKnownTwentyThreeLines) {
  const auto& lines = maze::DefaultMazeLines();
  for (std::size_t row = 0; row < lines.size(); ++row)
    EXPECT_EQ(lines[row], console::Cp437(kDefaultMazeUtf8[row])) << "line " << row + 1;
  const std::string text = maze::MazeFileText(lines);
  EXPECT_EQ(text.size(), 966u);
  for (std::size_t i = 0; i < text.size(); i += 42) EXPECT_EQ(text.substr(i + 40, 2), "\r\n");

  const auto maze = maze::ParseMaze(lines);
  EXPECT_TRUE(maze.Playable());
  EXPECT_EQ(maze.dotCount, 301);
  EXPECT_EQ(maze.playerStart, maze_test::At(19, 12));
  EXPECT_EQ(maze.ghostStarts[0], maze_test::At(4, 1));
  EXPECT_EQ(maze.ghostStarts[1], maze_test::At(35, 1));
  EXPECT_EQ(maze.ghostStarts[2], maze_test::At(4, 21));
  EXPECT_EQ(maze.ghostStarts[3], maze_test::At(35, 21));
  // The tunnels on lines 4, 12 and 20 are open at both edges.
  for (int row : {3, 11, 19}) {
    EXPECT_EQ(maze.cells[row][0], kDot) << row;
    EXPECT_EQ(maze.cells[row][39], kDot) << row;
  }
}

struct SplitCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

TEST(SplitMazeLines, LineEndsOfEveryKind) {
  const SplitCase cases[] = {
      {"empty file", "", {}},
      {"CR LF", "ab\r\ncd\r\n", {"ab", "cd"}},
      {"LF only", "ab\ncd\n", {"ab", "cd"}},
      {"lone CR", "ab\rcd", {"ab", "cd"}},
      {"no end on the last line", "ab\r\ncd", {"ab", "cd"}},
      {"empty lines", "\r\n\n\r\nx", {"", "", "", "x"}},
      {"long line cut at 255", std::string(300, 'x') + "\r\ny", {std::string(255, 'x'), "y"}},
      {"odd bytes kept", std::string("a\0\x1A\xFF", 4) + "\r\n", {std::string("a\0\x1A\xFF", 4)}},
  };
  for (const auto& c : cases) EXPECT_EQ(maze::SplitMazeLines(c.bytes), c.lines) << c.name;
}

struct ParseCase {
  const char* name;
  std::vector<std::string> picture;
  int row;
  std::string cells;  // expected codes of that row, W D E
  int dots;
  bool playerFound;
  int ghosts;
};

std::string RowCodes(const maze::MazeLayout& maze, int row) {
  std::string codes;
  for (auto cell : maze.cells[static_cast<std::size_t>(row)])
    codes += cell == kWall ? 'W' : cell == kDot ? 'D' : 'E';
  return codes;
}

TEST(ParseMaze, ReadsWhateverShapeTheFileHas) {
  const std::string walls(40, '#');
  const ParseCase cases[] = {
      {"short line padded with dots",
       {"##########"},
       0,
       std::string(10, 'W') + std::string(30, 'D'),
       30,
       false,
       0},
      {"characters past 40 ignored", {walls + "      "}, 0, std::string(40, 'W'), 0, false, 0},
      {"missing lines stay wall", {walls}, 22, std::string(40, 'W'), 0, false, 0},
      {"empty line is a row of dots", {walls, ""}, 1, std::string(40, 'D'), 40, false, 0},
      {"second player start is a dot",
       {walls.substr(0, 36) + "P P "},
       0,
       std::string(36, 'W') + "EDDD",
       3,
       true,
       0},
      {"fifth ghost is a dot",
       {walls.substr(0, 35) + "GGGGG"},
       0,
       std::string(35, 'W') + "DDDDD",
       5,
       false,
       4},
      {"every other byte is a wall",
       {std::string("\0\x1A\xFE\xDB.x", 6) + std::string(34, ' ')},
       0,
       std::string(6, 'W') + std::string(34, 'D'),
       34,
       false,
       0},
  };
  for (const auto& c : cases) {
    const auto maze = maze::ParseMaze(MazeLines(c.picture));
    EXPECT_EQ(RowCodes(maze, c.row), c.cells) << c.name;
    EXPECT_EQ(maze.dotCount, c.dots) << c.name;
    EXPECT_EQ(maze.playerFound, c.playerFound) << c.name;
    EXPECT_EQ(maze.ghostsFound, c.ghosts) << c.name;
  }
}

TEST(ParseMaze, ExtraLinesPastTheBoardAreIgnored) {
  std::vector<std::string> picture(30, std::string(40, ' '));
  picture[23] = "P" + std::string(39, 'G');
  const auto maze = maze::ParseMaze(MazeLines(picture));
  EXPECT_EQ(maze.dotCount, 23 * 40);
  EXPECT_FALSE(maze.playerFound);
  EXPECT_EQ(maze.ghostsFound, 0);
}

TEST(ParseMaze, StartsInReadingOrder) {
  const auto maze = maze::ParseMaze(MazeLines({"   G  P  G", "G  P    G"}));
  EXPECT_EQ(maze.playerStart, maze_test::At(6, 0));
  EXPECT_EQ(maze.cells[0][6], kEmpty);
  EXPECT_EQ(maze.cells[1][3], kDot);  // the second player start
  EXPECT_EQ(maze.ghostStarts[0], maze_test::At(3, 0));
  EXPECT_EQ(maze.ghostStarts[1], maze_test::At(9, 0));
  EXPECT_EQ(maze.ghostStarts[2], maze_test::At(0, 1));
  EXPECT_EQ(maze.ghostStarts[3], maze_test::At(8, 1));
  EXPECT_TRUE(maze.Playable());
  EXPECT_EQ(maze.dotCount, 80 - 1);
}

TEST(MazeFileText, PadsAndCutsRowsToForty) {
  const std::vector<std::string> rows = {"abc", std::string(50, 'x')};
  EXPECT_EQ(maze::MazeFileText(rows),
            "abc" + std::string(37, ' ') + "\r\n" + std::string(40, 'x') + "\r\n");
}

TEST(MazeFileOnDisk, WrittenFileReadsBackLineForLine) {
  testing_support::TempWorkDir dir;
  const auto& lines = maze::DefaultMazeLines();
  ASSERT_EQ(maze::WriteMazeFile("MAZE.7", lines), 0);
  int error = -1;
  const auto read = maze::ReadMazeLines("maze.7", error);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(error, 0);
  EXPECT_EQ(*read, std::vector<std::string>(lines.begin(), lines.end()));
  EXPECT_FALSE(maze::ReadMazeLines("MAZE.8", error).has_value());
  EXPECT_EQ(error, ENOENT);
}

}  // namespace
