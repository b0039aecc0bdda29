// The hall of fame "data\HallFame.Dat": each month's champion, and the name
// of the month now being played.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "door/door.h"
#include "os/clock.h"
#include "formats/hall_of_fame_record.h"

namespace records {

struct Records;



// Locked write of record 1, with the "Waiting to access" message.
void SaveHallOfFame(door::Door& door, const formats::HallOfFameRecord& record);
// Loads the record into memory, creating the file with the defaults if needed.
void LoadHallOfFame(door::Door& door, Records& records);

}  // namespace records
