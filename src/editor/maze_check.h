// The sysop's check of maze files: what the game will make of each maze, and
// every problem that keeps it from being played or completed.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "maze/maze_file.h"

namespace editor {

struct MazeCheck {
  int lineCount = 0;
  std::vector<int> longLines;                   // line numbers (from 1) past 40 characters
  std::vector<maze::Position> playerMarks;      // every "►" the game reads, in reading order
  std::vector<maze::Position> ghostMarks;       // every "Ω" the game reads, in reading order
  std::vector<maze::Position> unreachableDots;  // dots the player can never eat
  maze::MazeLayout layout;                      // the board the game builds from the lines
  // Why the door never plays this file, whatever it holds; empty when it
  // does (or for a file not named MAZE.*).
  std::string neverReached;

  bool HasProblems() const;
  // One line per problem, in plain words; empty for a good maze.
  std::vector<std::string> Problems() const;
};

// Checks a maze's lines as the game reads them. The player moves one cell at
// a time through open cells, up, down, left and right; a row open at both
// ends wraps between column 0 and 39 (rows do not wrap).
MazeCheck CheckMaze(std::span<const std::string> lines);

// The report of one maze: its dots, the starts, then one "  - " line per problem.
std::string MazeCheckReport(std::string_view name, const MazeCheck& check);

// The last maze number the door plays from `directory` ("" for the current
// one): it plays MAZE.1, MAZE.2, ... and stops before the first number that
// has no file, at MAZE.999 at the latest. 0 when there is no MAZE.1.
int LastMazeTheDoorPlays(std::string_view directory);

// Why the door never plays the maze file `fileName` (a name without its
// directory) when its run of numbers ends at `lastPlayed`: MAZE.0, a number
// after the first missing one, a name that is no maze number the door asks
// for. Empty when the door plays it, and for names that are not MAZE.*.
std::string NeverReachedBecause(std::string_view fileName, int lastPlayed);

// The maze files to check when none are named: every MAZE.* of the current
// directory, in maze-number order.
std::vector<std::string> MazeFilesHere();

// Checks each named file (every MAZE.* here when `names` is empty) and
// writes the reports to `out`. Gives the exit code: 0 when every maze is
// good, 1 when any has a problem, cannot be read, or there is none.
int RunMazeCheck(std::span<const std::string> names, std::ostream& out);

}  // namespace editor
