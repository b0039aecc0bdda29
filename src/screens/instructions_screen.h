// The game's instructions: two pages of centred text, each ended by a pause.
#pragma once

#include "door/door.h"
#include "records/records.h"

namespace screens {

// Shows both pages; the extra-life points come from the statistics record.
void InstructionsScreen(door::Door& door, const records::Records& records);

}  // namespace screens
