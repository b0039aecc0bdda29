// What the sysop sees and sets: the information lines on the local screen
// at start, and the sysop menu (games per day, the security level that opens
// this menu, the bells setting), every change stored at once.
#pragma once

#include <cstdint>

#include "door/door.h"
#include "records/records.h"
#include "records/stats.h"
#include "formats/sysop_settings.h"

namespace call {

// The ranges are the ones every place that changes the settings checks.
inline constexpr std::int32_t kMaxTurnsPerDay = formats::kMostTurnsPerDay;
inline constexpr std::int32_t kLeastTurnsPerDay = 0;
inline constexpr std::int32_t kLeastSysopSecLevel = 0;
inline constexpr std::int32_t kMaxSysopSecLevel = formats::kHighestSysopSecLevel;
inline constexpr int kTurnsFieldLength = 3;
inline constexpr int kSecLevelFieldLength = 6;

// Three lines on the local screen only; the caller never receives them.
void ShowSystemInfo(door::Door& door, records::Records& records);
// Runs until Q; the statistics record is saved after every key.
void SysopMenu(door::Door& door, records::Records& records);

}  // namespace call
