// The player's half of each game tick: steering with the keypad digits, a
// turn pressed early kept pending until the way opens, dots eaten and
// points scored, tunnels across the side edges, and the wait for the first
// direction at a level's start and after a lost life.
#pragma once

#include <cstdint>

#include "door/door.h"
#include "game/game.h"

namespace game {

// Shows the player and waits for one of the four direction digits.
void WaitForStart(door::Door& door, Game& game);
// Reads a key if one is waiting, moves the player one cell or not at all,
// then waits the game delay. "Q" ends the game at once.
void PlayerStep(door::Door& door, Game& game);
// Moves the player on in its moving direction (the requested way is walled).
void ContinueStep(door::Door& door, Game& game);
// Scores `n` points; every extraLifePoints of them give an extra life.
void AddPoints(door::Door& door, Game& game, std::int32_t n);

}  // namespace game
