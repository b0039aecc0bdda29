// The opening screen shown as a call begins.
#pragma once

#include "door/door.h"

namespace screens {

void OpeningScreen(door::Door& door);

}  // namespace screens
