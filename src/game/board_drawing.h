// The board on screen: each cell (column c, row r) at screen column c + 21,
// row r + 1, between the side panels of the game frame; the counters in the
// frame's value boxes. The maze is drawn whole at a level's start and only
// changed cells afterwards; the screen is never read back.
#pragma once

#include <cstdint>

#include "door/door.h"
#include "game/game.h"

namespace game {

inline constexpr int kBoardLeft = 21;  // screen column of board column 0
inline constexpr int kBoardTop = 1;    // screen row of board row 0

// The cell code; Wall outside the grid.
std::uint8_t CellAt(const Board& board, int column, int row);
Position Step(Position from, std::uint8_t direction);

void PlaceCursor(door::Door& door, Position cell);
void NormalColour(door::Door& door);
void DrawWall(door::Door& door);
void DrawDot(door::Door& door);
// A blank in the colour that is current.
void DrawBlank(door::Door& door);
void DrawGhost(door::Door& door, int k);  // k from 1
// The player's glyph for its moving direction at `cell`.
void DrawPlayer(door::Door& door, const Game& game, Position cell);
// Redraws a cell from the board: a dot, a blank, or nothing for a wall.
void RedrawCell(door::Door& door, const Game& game, Position cell);

void ShowScoreAndDots(door::Door& door, const Game& game);
void ShowLives(door::Door& door, const Game& game);
void ShowLeftPanel(door::Door& door, const Game& game);

// The game frame, the counters, every cell and the ghosts; the player's
// glyph follows from WaitForStart.
void DrawLevel(door::Door& door, Game& game);
// Every actor back on its start cell, the cells they stood on redrawn.
void ResetActors(door::Door& door, Game& game);

}  // namespace game
