// The screens of the game's flow (the opening screen and the game frame have
// their own files): the overlays, the play-again question and the one-panel notices.
#pragma once

#include "door/door.h"

namespace screens {

void LevelCompletedScreen(door::Door& door);
void GameOverScreen(door::Door& door);
// True for another game.
bool PlayAgainScreen(door::Door& door);
void NoGamesLeftScreen(door::Door& door);
void NoTimeLeftScreen(door::Door& door);
void MonthlyRolloverScreen(door::Door& door);
void WritingBulletinsScreen(door::Door& door);

}  // namespace screens
