// The game's pace. The player's step and each ghost's move end with the game
// delay; the delays are kept to deadlines on the monotonic clock that follow
// each other by the game delay, so that drawing the board and the output to
// the caller do not slow the game down. Late work (a caller holding output,
// the sysop's chat) is not caught up: the deadlines start again from the end
// of the late work, and the next move waits the whole game delay.
#pragma once

#include "door/door.h"
#include "game/game.h"

namespace game {

// Waits for the next deadline of the game's pace, after flushing.
void GameDelay(door::Door& door, Game& game);
// The next game delay begins a new run of deadlines, a whole game delay
// from then: the player has just started to move.
void RestartGamePace(Game& game);

}  // namespace game
