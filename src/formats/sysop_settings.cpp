/*
 * Looks up sysop settings in kSysopSettings by name, checks a typed value against a setting's
 * rule, and formats ranges, values and refusals. It also moves values between the rules and a
 * StatsRecord. A typed value goes through CheckSettingValue, gets SettingProblem text when
 * refused, and ApplySetting when accepted. SettingValue and SettingValueText read the current
 * value back from the record.
 */
#include "formats/sysop_settings.h"

#include <cmath>
#include <limits>

#include "text/number_text.h"
#include "text/text_rules.h"

namespace formats {
namespace {

// Only spaces and tabs are trimmed; other whitespace stays.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string WithThousands(std::int32_t n) {
  // The value is negated in 64 bits, so the lowest int32 can be made positive without overflow.
  std::string digits = std::to_string(n < 0 ? -static_cast<std::int64_t>(n) : n);
  text::AddThousands(digits);
  return n < 0 ? "-" + digits : digits;
}

}  // namespace

const SettingRule* FindSetting(std::string_view name) {
  const std::string wanted = text::UpperAscii(name);
  for (const SettingRule& rule : kSysopSettings)
    if (text::UpperAscii(rule.name) == wanted) return &rule;
  return nullptr;
}

SettingCheck CheckSettingValue(const SettingRule& rule, std::string_view typed) {
  const std::string_view value = Trimmed(typed);
  SettingCheck check;
  if (rule.onOff) {
    const std::string word = text::UpperAscii(value);
    // Words are matched after upper-casing, so "on", "Yes" and "1" are all accepted.
    if (word == "ON" || word == "YES" || word == "1") return {SettingVerdict::kAccepted, 1};
    if (word == "OFF" || word == "NO" || word == "0") return {SettingVerdict::kAccepted, 0};
    // Any other word keeps the default verdict, kNotANumber.
    return check;
  }
  // Only decimal digits: a sysop who types $10 or 1e3 meant something else.
  std::string_view digits = value;
  // The sign is removed only for the digit check; ParseWholeNumber is still given the signed
  // value.
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return check;
  const auto number = text::ParseWholeNumber(value);
  if (!number) {
    // More digits than a 32-bit number holds: above (or below) any range.
    check.verdict = value.front() == '-' ? SettingVerdict::kBelowLeast : SettingVerdict::kAboveMost;
    check.value = value.front() == '-' ? rule.least : rule.most;
    return check;
  }
  check.value = *number;
  // The typed number is kept even when out of range. For "turns", 600 gives kAboveMost with value
  // 600.
  if (*number < rule.least)
    check.verdict = SettingVerdict::kBelowLeast;
  else if (*number > rule.most)
    check.verdict = SettingVerdict::kAboveMost;
  else
    check.verdict = SettingVerdict::kAccepted;
  return check;
}

std::string SettingRangeText(const SettingRule& rule) {
  if (rule.onOff) return "on or off";
  return WithThousands(rule.least) + " to " + WithThousands(rule.most);
}

std::string SettingProblem(const SettingRule& rule, std::string_view typed,
                           const SettingCheck& check) {
  // For example "turns must be 0 to 500".
  const std::string what = std::string(rule.name) + " must be " + SettingRangeText(rule);
  switch (check.verdict) {
    case SettingVerdict::kAccepted:
      return {};
    case SettingVerdict::kNotANumber:
      return what + "; '" + std::string(typed) +
             (rule.onOff ? "' is neither" : "' is no whole number");
    case SettingVerdict::kBelowLeast:
    case SettingVerdict::kAboveMost:
      break;
  }
  // Out-of-range text is shown trimmed, unlike the kNotANumber message, which shows what was
  // typed.
  return what + "; " + std::string(Trimmed(typed)) + " is out of range";
}

std::int32_t SettingValue(const StatsRecord& stats, const SettingRule& rule) {
  switch (rule.setting) {
    case SysopSetting::kTurnsPerDay:
      return stats.turnsPerDay;
    case SysopSetting::kSysopSecLevel:
      return stats.sysopSecLevel;
    case SysopSetting::kBellsOn:
      return stats.bellsOn ? 1 : 0;
    case SysopSetting::kExtraLifePoints:
      break;
  }
  // A six-byte real; a stored value past the 32-bit range shows as its edge.
  const double points = std::floor(stats.extraLifePoints);
  // Written as !(>) so a NaN also lands here and returns the lowest value.
  if (!(points > -2147483648.0)) return std::numeric_limits<std::int32_t>::min();
  if (points > 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(points);
}

std::string SettingValueText(const StatsRecord& stats, const SettingRule& rule) {
  const std::int32_t value = SettingValue(stats, rule);
  if (rule.onOff) return value != 0 ? "on" : "off";
  return WithThousands(value);
}

void ApplySetting(StatsRecord& stats, const SettingRule& rule, std::int32_t value) {
  switch (rule.setting) {
    case SysopSetting::kTurnsPerDay:
      // A value inside the turns range (0 to 500) fits the 16-bit field.
      stats.turnsPerDay = static_cast<std::int16_t>(value);
      return;
    case SysopSetting::kSysopSecLevel:
      stats.sysopSecLevel = value;
      return;
    case SysopSetting::kBellsOn:
      stats.bellsOn = value != 0;
      return;
    case SysopSetting::kExtraLifePoints:
      stats.extraLifePoints = value;
      return;
  }
}

}  // namespace formats
