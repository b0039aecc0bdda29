// The ghosts' half of each game tick. Each ghost looks at the player through
// the walls and steps one cell along one axis toward it: mostly along the
// axis on which it is farther away, and along the other with a probability
// that grows the more diagonal the way is, never below the level's chase
// factor. Ghosts keep off the side columns except on rows 4 and 20, where
// they may cross the edges; a ghost on the far side heads for those.
#pragma once

#include <optional>

#include "door/door.h"
#include "game/game.h"

namespace game {

// 0.3 - 0.04 x level, never below 0.1.
double ChaseFactor(std::int32_t level);
// Moves ghosts 1 to 4 in order, each followed by the game delay.
void GhostsTurn(door::Door& door, Game& game);
// The edge crossing that ghost k (from 1) makes for, or nothing.
std::optional<Position> CrossEdgeTarget(const Game& game, int k);
// Sets ghost k's direction toward the target; draws one random number.
void ChooseDirection(Game& game, int k, int targetColumn, int targetRow);
// Moves ghost k one cell in its direction, within its bounds.
void MoveGhost(Game& game, int k);

}  // namespace game
