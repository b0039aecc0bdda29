// The values a sysop may change, with their ranges: one table and one check
// of a typed value, for every place that changes them (the Sysop menu, the
// sysop's command outside the door).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/stats_record.h"

namespace formats {

enum class SysopSetting { kTurnsPerDay, kSysopSecLevel, kBellsOn, kExtraLifePoints };

struct SettingRule {
  SysopSetting setting;
  std::string_view name;  // as a command line names it
  std::string_view meaning;
  std::int32_t least;
  std::int32_t most;
  bool onOff;  // typed as on or off (stored as 1 or 0)
};

inline constexpr std::int32_t kMostTurnsPerDay = 500;
inline constexpr std::int32_t kMostExtraLifePoints = 10'000'000;

inline constexpr std::array<SettingRule, 4> kSysopSettings{{
    {SysopSetting::kTurnsPerDay, "turns", "games each player may start per day", 0,
     kMostTurnsPerDay, false},
    {SysopSetting::kSysopSecLevel, "seclevel", "security level that opens the Sysop menu", 0,
     kHighestSysopSecLevel, false},
    {SysopSetting::kBellsOn, "bells", "the Sysop menu's bells switch", 0, 1, true},
    {SysopSetting::kExtraLifePoints, "extra-life", "points that earn an extra life", 1,
     kMostExtraLifePoints, false},
}};

// The rule of the setting of that name (any case), or null.
const SettingRule* FindSetting(std::string_view name);

// What a typed value is for a setting.
enum class SettingVerdict { kAccepted, kNotANumber, kBelowLeast, kAboveMost };
struct SettingCheck {
  SettingVerdict verdict = SettingVerdict::kNotANumber;
  std::int32_t value = 0;  // the number typed (when it is one)
};
// A whole number (blanks around it allowed), or on/off for a switch, inside
// the setting's range. The Sysop menu takes a number above the range as the
// most; elsewhere every verdict but kAccepted refuses the value.
SettingCheck CheckSettingValue(const SettingRule& rule, std::string_view typed);
// "0 to 500", "on or off".
std::string SettingRangeText(const SettingRule& rule);
// Why a value was refused, naming the range.
std::string SettingProblem(const SettingRule& rule, std::string_view typed,
                           const SettingCheck& check);

std::int32_t SettingValue(const StatsRecord& stats, const SettingRule& rule);
// "25", "on", "1,000".
std::string SettingValueText(const StatsRecord& stats, const SettingRule& rule);
// Puts an accepted value into the record in memory.
void ApplySetting(StatsRecord& stats, const SettingRule& rule, std::int32_t value);

}  // namespace formats
