// Games, levels and ticks: from the caller's choice of Play until the caller
// declines another game. A tick is one player step and one ghosts' turn; a
// caught player loses a life, a cleared maze brings the next level with the
// next maze of the set.
#pragma once

#include "door/door.h"
#include "game/game.h"

namespace game {

// Plays games until the caller answers no to the play-again question.
void PlayGame(door::Door& door, Game& game);
// Three lives, level 1, score 0; one more game counted for today.
void NewGame(door::Door& door, Game& game);
// Clears the screen and readies the actors and the chase factor for a level.
void SetUpLevel(door::Door& door, Game& game);
// One life fewer: the game ends at none, otherwise the actors start again.
void LoseLife(door::Door& door, Game& game);
// One game from its first level to its end, results recorded.
void PlayOneGame(door::Door& door, Game& game);

}  // namespace game
