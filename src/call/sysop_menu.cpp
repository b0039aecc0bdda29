#include "call/sysop_menu.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "call/call.h"
#include "call/menu_keys.h"
#include "caller/ansi_sequences.h"
#include "door/console_output.h"
#include "prompts/colour_writer.h"
#include "prompts/line_input.h"
#include "records/player_db.h"
#include "records/stats.h"
#include "screens/menu_screens.h"
#include "text/number_text.h"
#include "text/string_text.h"
#include "text/text_rules.h"

namespace call {
namespace {

constexpr std::string_view kSysopKeys = "BTSQ?";
// Where the sysop's questions are asked, below the menu's panel.
constexpr int kQuestionRow = 20;
constexpr int kQuestionIndent = 20;

// Where a refused answer is explained, below the question.
constexpr int kRefusalRow = 22;

// Shows the current value and reads a new one for the setting. Gives false
// for an empty answer or Esc, which keep the setting; otherwise the number
// typed, capped at the setting's most. An answer that is not a whole number,
// or lies below the setting's least, is refused (by the one check every
// place that changes a setting makes) with a line that says what is
// allowed, and the question is asked again: a typo must never store a
// setting nobody meant.
bool AskNumber(door::Door& door, std::string_view current, std::string_view question,
               int fieldLength, const formats::SettingRule& rule, std::int32_t& answer) {
  door::MoveCursor(door, 1, kQuestionRow);
  prompts::WriteCoded(door, "^\\09");
  prompts::WriteCodedLine(door, prompts::Centred(current));
  for (;;) {
    prompts::WriteCoded(door, std::string(kQuestionIndent, ' '));
    prompts::WriteCoded(door, question);
    const std::optional<std::string> typed = prompts::ReadTextOrEscape(door, fieldLength);
    if (!typed) return false;
    const std::string_view trimmed = text::TrimBlanks(*typed);
    if (trimmed.empty()) return false;
    const formats::SettingCheck check = formats::CheckSettingValue(rule, trimmed);
    if (check.verdict == formats::SettingVerdict::kAccepted ||
        check.verdict == formats::SettingVerdict::kAboveMost) {
      answer = std::min(check.value, rule.most);
      return true;
    }
    door::MoveCursor(door, 1, kRefusalRow);
    prompts::WriteCoded(door, "^\\0C");
    prompts::WriteCodedLine(
        door,
        prompts::Centred("Please type a whole number from " + text::LongToText(rule.least) +
                         " to " + text::LongToText(rule.most) + "; Enter or Esc keeps the value.") +
            std::string(caller::kAnsiEraseToLineEnd));
    door::MoveCursor(door, 1, kQuestionRow + 1);
    prompts::WriteCoded(door, caller::kAnsiEraseToLineEnd);
  }
}

}  // namespace

void ShowSystemInfo(door::Door& door, records::Records& records) {
  prompts::WriteCoded(door, "^\\07");
  const std::string lines =
      "Comport                   : " + std::to_string(door.session.comPort) + "\r\n" +
      "Locked Port Rate          : " + std::to_string(door.session.lockedRate) + "\r\n" +
      "Total Players in DataBase : " + std::to_string(records::CountPlayers(records)) + "\r\n";
  door::LocalWrite(door, lines);
}

void SysopMenu(door::Door& door, records::Records& records) {
  formats::StatsRecord& stats = records.stats;
  bool done = false;
  while (!done) {
    screens::SysopMenuScreen(door);
    switch (ReadMenuKey(door, kSysopKeys)) {
      case 'B':
        EchoChoice(door, stats.bellsOn ? "Bells Off" : "Bells On");
        stats.bellsOn = !stats.bellsOn;
        break;
      case 'S': {
        EchoChoice(door, "SecLevel");
        std::int32_t level = 0;
        if (AskNumber(door, "Current Seclevel is " + text::LongToText(stats.sysopSecLevel),
                      "^\\03Enter new SecLevel, max. is 100,000 ^\\0F: ^\\0B", kSecLevelFieldLength,
                      *formats::FindSetting("seclevel"), level))
          stats.sysopSecLevel = level;
        break;
      }
      case 'T': {
        EchoChoice(door, "Turns");
        std::int32_t turns = 0;
        if (AskNumber(door, "Current Turns amount is " + std::to_string(stats.turnsPerDay),
                      "^\\03Enter new Turns amount, max. is 500 ^\\0F: ^\\0B", kTurnsFieldLength,
                      *formats::FindSetting("turns"), turns))
          stats.turnsPerDay = static_cast<std::int16_t>(turns);
        break;
      }
      case 'Q':
        EchoChoice(door, "Quit");
        done = true;
        break;
      default:  // '?'
        EchoChoice(door, "Menu");
        break;
    }
    records::SaveStats(door, stats);
  }
}

}  // namespace call
