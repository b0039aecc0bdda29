// The statistics file "data\Stats.Dat": the sysop's settings, the points for
// an extra life and today's high.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "door/door.h"
#include "os/clock.h"
#include "formats/stats_record.h"

namespace records {

struct Records;



// Locked write of record 1, with the "Waiting to access" message.
void SaveStats(door::Door& door, const formats::StatsRecord& stats);
// Loads the record into memory, creating the file with the defaults if needed.
void LoadStats(door::Door& door, Records& records);
// Today's high after a finished game: taken over (and saved) only by a
// strictly greater score, with the current player's name. True when taken.
bool RecordTodayHigh(door::Door& door, Records& records, double score);

}  // namespace records
