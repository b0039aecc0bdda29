#include "call/sysop_menu.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "call/call.h"
#include "call/menus.h"
#include "door/console_output.h"
#include "prompts/colour_writer.h"
#include "prompts/line_input.h"
#include "records/stats.h"
#include "screens/menu_screens.h"
#include "text/number_text.h"

namespace call {
namespace {

constexpr std::string_view kSysopKeys = "BTSQ?";
// Where the sysop's questions are asked, below the menu's panel.
constexpr int kQuestionRow = 20;
constexpr int kQuestionIndent = 20;

// Shows the current value and reads a new one. Gives false for an empty
// answer; otherwise the number typed, capped at `maximum`.
bool AskNumber(door::Door& door, std::string_view current, std::string_view question,
               int fieldLength, std::int32_t maximum, std::int32_t& answer) {
  door::MoveCursor(door, 1, kQuestionRow);
  prompts::WriteCoded(door, "^\\09");
  prompts::WriteCodedLine(door, prompts::Centred(current));
  prompts::WriteCoded(door, std::string(kQuestionIndent, ' '));
  prompts::WriteCoded(door, question);
  const std::string typed = prompts::ReadText(door, fieldLength);
  if (typed.empty()) return false;
  answer = std::min(text::TextToLong(typed), maximum);
  return true;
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
  records::StatsRecord& stats = records.stats;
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
                      kMaxSysopSecLevel, level))
          stats.sysopSecLevel = level;
        break;
      }
      case 'T': {
        EchoChoice(door, "Turns");
        std::int32_t turns = 0;
        if (AskNumber(door, "Current Turns amount is " + std::to_string(stats.turnsPerDay),
                      "^\\03Enter new Turns amount, max. is 500 ^\\0F: ^\\0B", kTurnsFieldLength,
                      kMaxTurnsPerDay, turns))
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
