/*
 * Tests the maze checker: CheckMaze on line lists built from a small picture language, the exact
 * wording of its problems, MazeCheckReport's one-line summary, RunMazeCheck over the files of a
 * working directory with its exit code, and NeverReachedBecause, which says why the door would
 * never play a file name. The RunMazeCheck tests each write their files into a fresh TempWorkDir
 * and read the report back from an ostringstream.
 */
#include "editor/maze_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <vector>

#include "maze/maze_file.h"
#include "console/cp437.h"
#include "support/temp_dir.h"

namespace {

using maze::Position;
using testing_support::TempWorkDir;

// A maze drawn in plain characters: '#' a wall, 'P' the player's start, 'G'
// a ghost's start, ' ' a dot. Rows not given are wall.
std::vector<std::string> Maze(std::initializer_list<std::string_view> picture,
                              std::size_t rows = 23) {
  // Rows are mapped character by character but not padded, so a picture row shorter than 40 stays
  // short in the result.
  std::vector<std::string> lines;
  for (std::string_view row : picture) {
    std::string line;
    for (char c : row) line += c == '#' ? '\xB0' : c == 'P' ? '\x10' : c == 'G' ? '\xEA' : c;
    lines.push_back(line);
  }
  while (lines.size() < rows) lines.push_back(std::string(40, '\xB0'));
  return lines;
}

// Written in picture characters, so it becomes a full wall row only after passing through Maze.
const std::string kWalls(40, '#');

// A copy, so a test can change one cell without touching the default maze.
std::vector<std::string> DefaultMaze() {
  const auto& lines = maze::DefaultMazeLines();
  return {lines.begin(), lines.end()};
}

// The layout's start is zero-based, {19, 12}, while the report prints it one-based as (20,13).
TEST(MazeCheck, TheDefaultMazeIsGood) {
  const auto check = editor::CheckMaze(DefaultMaze());
  EXPECT_FALSE(check.HasProblems());
  EXPECT_EQ(check.layout.dotCount, 301);
  EXPECT_EQ(check.layout.playerStart, (Position{19, 12}));
  EXPECT_EQ(editor::MazeCheckReport("MAZE.1", check),
            "MAZE.1: 301 dots; player (20,13); ghosts (5,2) (36,2) (5,22) (36,22); good\n");
}

TEST(MazeCheck, ATunnelReachesTheOtherSide) {
  // The ghosts in columns 0 to 2 are reached only through the wrap from 39.
  const auto check = editor::CheckMaze(Maze({kWalls, "GGG###################################PG"}));
  EXPECT_TRUE(check.unreachableDots.empty());
  EXPECT_FALSE(check.HasProblems()) << editor::MazeCheckReport("t", check);
}

// The expected problems are the whole list from Problems(), in its order.
struct BrokenCase {
  const char* name;
  std::vector<std::string> lines;
  std::vector<std::string> problems;
};

TEST(MazeCheck, Problems) {
  // A wall, four ghosts, one dot, the player, then 33 walls: a row with no problem of its own, so
  // each case breaks only one thing.
  const std::string good = "#GGGG P#################################";
  const BrokenCase cases[] = {
      {"a walled-off corner",
       Maze({kWalls, "GGG" + std::string(33, '#') + "P G#"}),
       {"3 dots the player can never reach, so the maze can never be cleared: (1,2) (2,2) (3,2)"}},
      {"rows do not wrap",
       Maze({"# ######################################",
             good,
             kWalls,
             kWalls,
             kWalls,
             kWalls,
             kWalls,
             kWalls,
             kWalls,
             kWalls,
             kWalls,
             kWalls,
             kWalls,
             kWalls,
             kWalls,
             kWalls,
             kWalls,
             kWalls,
             kWalls,
             kWalls,
             kWalls,
             kWalls,
             "####### ################################"}),
       {"1 dot the player can never reach, so the maze can never be cleared: (8,23)"}},
      {"no player",
       Maze({"#GGGG  #################################"}),
       {"no player start (\xE2\x96\xBA); the game passes this maze over"}},
      {"two players",
       Maze({"#GGGG PP################################"}),
       {"2 player starts; the game starts at the first, the others are dots"}},
      {"three ghosts",
       Maze({"#GGG  P#################################"}),
       {"3 ghost starts (\xCE\xA9), not 4; the game passes this maze over"}},
      {"five ghosts",
       Maze({"#GGGGGP#################################"}),
       {"5 ghost starts, not 4; the ones after the fourth are dots"}},
      {"a long line",
       Maze({good + "  "}),
       {"line 1 is longer than 40 characters; the rest is not read"}},
      {"24 lines", Maze({good}, 24), {"24 lines; the game reads only the first 23"}},
      {"no dots",
       Maze({"P#######################################"}),
       {"0 ghost starts (\xCE\xA9), not 4; the game passes this maze over", "no dots to eat"}},
  };
  // Comparing the whole vector checks both the wording and that no other problem is reported.
  for (const BrokenCase& c : cases) {
    const auto problems = editor::CheckMaze(c.lines).Problems();
    EXPECT_EQ(problems, c.problems) << c.name;
  }
}

TEST(MazeCheck, ShortLinesAndMissingRowsAreNotProblems) {
  // A short line is padded with dots, which the player must still reach.
  auto lines = Maze({"#GGGG P"}, 1);
  const auto check = editor::CheckMaze(lines);
  EXPECT_FALSE(check.HasProblems()) << editor::MazeCheckReport("t", check);
  // The four ghost starts, the one blank and the 33 columns of padding up to 40 all count: 4 + 1 +
  // 33 = 38 dots.
  EXPECT_EQ(check.layout.dotCount, 4 + 1 + 33);
}

// Row 3 holds 38 dots shut off by the wall row above and walls at both ends; with 26 left over, 12
// are listed, columns 2 to 13, so the last one shown is (13,3).
TEST(MazeCheck, ALongListOfUnreachableDotsIsCut) {
  const auto check = editor::CheckMaze(
      Maze({"#GGGGP" + std::string(34, '#'), kWalls, "#" + std::string(38, ' ') + "#"}));
  ASSERT_EQ(check.unreachableDots.size(), 38u);
  const auto problems = check.Problems();
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("(13,3) and 26 more"), std::string::npos) << problems[0];
}

// maze.10 is checked though lower case, NOTMAZE.3 is not, and the order is by number, 1, 2, 10,
// not by text.
TEST(RunMazeCheck, ChecksEveryMazeHereInNumberOrder) {
  TempWorkDir dir;
  const auto good = maze::MazeFileText(maze::DefaultMazeLines());
  dir.Write("MAZE.1", good);
  dir.Write("maze.10", good);
  auto broken = DefaultMaze();
  // Row 12, column 19 is the player start of the default maze, so the blank adds one dot: 302.
  broken[12][19] = ' ';  // no player start
  dir.Write("MAZE.2", maze::MazeFileText(broken));
  dir.Write("NOTMAZE.3", good);
  std::ostringstream out;
  // Any maze with a problem gives exit code 1.
  EXPECT_EQ(editor::RunMazeCheck({}, out), 1);
  const std::string report = out.str();
  const auto one = report.find("MAZE.1:");
  const auto two = report.find("MAZE.2:");
  const auto ten = report.find("maze.10:");
  ASSERT_NE(one, std::string::npos) << report;
  ASSERT_NE(two, std::string::npos) << report;
  ASSERT_NE(ten, std::string::npos) << report;
  EXPECT_LT(one, two);
  EXPECT_LT(two, ten);
  EXPECT_EQ(report.find("NOTMAZE"), std::string::npos);
  EXPECT_NE(report.find("MAZE.2: 302 dots; player none;"), std::string::npos) << report;
  // maze.10 comes after the missing MAZE.3, where the door stops.
  EXPECT_NE(report.find("maze.10: 301 dots; player (20,13); ghosts (5,2) (36,2) (5,22) (36,22)\n"
                        "  - the door never plays this file: there is no MAZE.3"),
            std::string::npos)
      << report;
  // MAZE.2 has no player and maze.10 is never reached; MAZE.1 is the only good one.
  EXPECT_NE(report.find("3 mazes checked, 2 with problems."), std::string::npos) << report;
}

// The same stream is reused: the first message is checked before the second run adds to it, and it
// is emptied before the named run.
TEST(RunMazeCheck, ExitCodes) {
  TempWorkDir dir;
  std::ostringstream out;
  EXPECT_EQ(editor::RunMazeCheck({}, out), 1) << "no maze at all";
  EXPECT_NE(out.str().find("No maze files"), std::string::npos);
  dir.Write("MAZE.1", maze::MazeFileText(maze::DefaultMazeLines()));
  EXPECT_EQ(editor::RunMazeCheck({}, out), 0);
  const std::vector<std::string> named = {"MAZE.1", "MAZE.4"};
  out.str("");
  // With names given, only those files are checked, and one that cannot be read makes the exit
  // code 1.
  EXPECT_EQ(editor::RunMazeCheck(named, out), 1) << "a named file that is not there";
  EXPECT_NE(out.str().find("MAZE.4: cannot be read: No such file or directory"), std::string::npos)
      << out.str();
}

// lastPlayed is the highest maze number the door reaches in its unbroken run from MAZE.1; 0 means
// there is no MAZE.1.
struct NameCase {
  const char* fileName;
  int lastPlayed;
  const char* because;  // "" when the door plays it
};

// Leading zeros are read as numbers for MAZE.000 but make MAZE.007 a name the door does not look
// for; the missing-number message names the number after lastPlayed, and a name not starting with
// MAZE. in either case gets no reason.
TEST(NeverReachedBecause, WhichNamesTheDoorPlays) {
  const NameCase cases[] = {
      {"MAZE.1", 3, ""},
      {"maze.3", 3, ""},
      {"Maze.999", 999, ""},
      {"MAZE.0", 3, "the door plays from MAZE.1 on, never MAZE.0"},
      {"MAZE.000", 3, "the door plays from MAZE.1 on, never MAZE.0"},
      {"MAZE.4", 3, "there is no MAZE.4, and the door stops at the first missing number"},
      {"MAZE.2", 0, "there is no MAZE.1, and the door stops at the first missing number"},
      {"MAZE.007", 9, "the door looks for MAZE.7, not this name"},
      {"MAZE.1000", 999, "the door plays no maze above MAZE.999"},
      {"MAZE.01000", 999, "the door plays no maze above MAZE.999"},
      {"MAZE.-5", 3, "its name has no maze number; the door plays MAZE.1, MAZE.2 and on"},
      {"MAZE.", 3, "its name has no maze number; the door plays MAZE.1, MAZE.2 and on"},
      {"MAZE.BAK", 3, "its name has no maze number; the door plays MAZE.1, MAZE.2 and on"},
      {"draft.txt", 0, ""},  // not a maze file of the door's: no opinion
      {"MAZ", 0, ""},
  };
  for (const NameCase& c : cases)
    EXPECT_EQ(editor::NeverReachedBecause(c.fileName, c.lastPlayed), c.because) << c.fileName;
}

TEST(RunMazeCheck, SaysWhichFilesTheDoorNeverReaches) {
  // A door directory as wallplan leaves it when a maze was saved under the
  // number 0 (an empty answer) and one after a gap.
  TempWorkDir dir;
  const auto good = maze::MazeFileText(maze::DefaultMazeLines());
  // With MAZE.3 missing, the door's run stops after MAZE.2, so only MAZE.1 and MAZE.2 are played.
  for (const char* name : {"MAZE.0", "MAZE.1", "MAZE.2", "MAZE.4", "MAZE.5"}) dir.Write(name, good);
  std::ostringstream out;
  EXPECT_EQ(editor::RunMazeCheck({}, out), 1);
  const std::string report = out.str();
  const std::string mazeReport = "301 dots; player (20,13); ghosts (5,2) (36,2) (5,22) (36,22)";
  for (const char* goodName : {"MAZE.1", "MAZE.2"})
    EXPECT_NE(report.find(std::string(goodName) + ": " + mazeReport + "; good\n"),
              std::string::npos)
        << report;
  EXPECT_NE(report.find("MAZE.0: " + mazeReport +
                        "\n  - the door never plays this file: the door plays from MAZE.1 on, "
                        "never MAZE.0\n"),
            std::string::npos)
      << report;
  for (const char* afterGap : {"MAZE.4", "MAZE.5"})
    EXPECT_NE(report.find(std::string(afterGap) + ": " + mazeReport +
                          "\n  - the door never plays this file: there is no MAZE.3, and the "
                          "door stops at the first missing number\n"),
              std::string::npos)
        << report;
  // The three problem files are good mazes; their only problem is a name the door never reaches.
  EXPECT_NE(report.find("5 mazes checked, 3 with problems."), std::string::npos) << report;
  // Nothing was written or renamed: the check only reads.
  EXPECT_EQ(dir.Read("MAZE.0"), good);

  // A file named with its directory is judged by the mazes beside it.
  dir.Write("door/MAZE.1", good);
  // door/MAZE.2 counts as reached because door/MAZE.1 sits beside it, while MAZE.5 in the working
  // directory still has no MAZE.3 before it.
  dir.Write("door/MAZE.2", good);
  const std::vector<std::string> named = {"door/MAZE.2", "MAZE.5"};
  out.str("");
  EXPECT_EQ(editor::RunMazeCheck(named, out), 1);
  EXPECT_NE(out.str().find("door/MAZE.2: " + mazeReport + "; good\n"), std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("MAZE.5: " + mazeReport + "\n  - the door never plays this file"),
            std::string::npos)
      << out.str();
}

}  // namespace
