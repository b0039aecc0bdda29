// The frame drawn around the maze for each game.
#pragma once

#include "door/door.h"

namespace screens {

void GameFrameScreen(door::Door& door);

}  // namespace screens
