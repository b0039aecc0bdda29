// The maze set: the numbered maze files MAZE.1, MAZE.2, ... in the working
// directory, played one per level in number order and again from 1 after
// the last.
#pragma once

#include <string>

#include "door/door.h"
#include "game/game.h"
#include "maze/maze_file.h"

namespace game {

// Writes MAZE.1 with the default maze when no entry matches "MAZE.*".
void EnsureMazeFile();
// The run of maze files present from MAZE.1 on (1 even when MAZE.1 is absent).
void CountMazes(MazeSet& mazes);
// Advances to the next maze number (1 after the last) and gives its file name.
std::string NextMazeName(MazeSet& mazes);
// Puts a parsed maze on the board: cells, starts, positions and dot counters.
void PlaceMaze(Board& board, const MazeLayout& maze);
// Loads the next maze of the set onto the board. A maze file that has gone,
// or that lacks a start for the player or a ghost, is passed over and noted
// in the call's list of skipped mazes; when no maze of the set can be played, the
// built-in default maze is played.
void LoadMaze(door::Door& door, Game& game);

}  // namespace game
