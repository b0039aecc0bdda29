// The screens that frame the game and its flow: the opening screen, the game
// frame, the overlays, the play-again question and the one-panel notices.
#pragma once

#include "door/door.h"

namespace screens {

void OpeningScreen(door::Door& door);
void GameFrameScreen(door::Door& door);
void LevelCompletedScreen(door::Door& door);
void GameOverScreen(door::Door& door);
// True for another game.
bool PlayAgainScreen(door::Door& door);
void NoGamesLeftScreen(door::Door& door);
void NoTimeLeftScreen(door::Door& door);
void MonthlyRolloverScreen(door::Door& door);
void WritingBulletinsScreen(door::Door& door);

}  // namespace screens
