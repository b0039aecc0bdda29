#include "sysop/screen_replay.h"

#include <cstddef>
#include <string>

#include "caller/caller_stage.h"
#include "door/console_output.h"

namespace door {
namespace {

constexpr int kReplayedRows = 23;
// Row 23 stops two cells short: a character in its last cell would move the
// cursor below the window and scroll it.
constexpr int kLastColumnOfLastRow = 78;

}  // namespace

std::uint8_t ReplayableChar(std::uint8_t ch) {
  switch (ch) {
    case 0:
    case 7:
    case 8:
    case 9:
    case 10:
    case 12:
    case 13:
    case 27:
    case 127:
      return ' ';
    default:
      return ch;
  }
}

void ReplayScreen(Door& door, const std::vector<std::uint8_t>& saved) {
  if (saved.size() < static_cast<std::size_t>(platform::kScreenBytes)) return;
  std::string text;
  // Nothing sent yet: the first cell always carries its colour, whatever
  // colour the terminals happen to be in.
  int lastSent = -1;
  for (int row = 1; row <= kReplayedRows; ++row) {
    const int lastColumn = row == kReplayedRows ? kLastColumnOfLastRow : platform::kScreenColumns;
    for (int column = 1; column <= lastColumn; ++column) {
      const auto offset = static_cast<std::size_t>(platform::ScreenCells::Offset(column, row));
      const std::uint8_t attribute = saved[offset + 1];
      if (door.session.ansiEnabled && attribute != lastSent) {
        text += AnsiColourSequence(attribute);
        lastSent = attribute;
      }
      text += static_cast<char>(ReplayableChar(saved[offset]));
    }
  }
  WriteText(door, text);
  // A repaint from scratch: in lean output the caller's whole picture goes
  // out again as well, whatever their terminal showed meanwhile.
  door.caller.ForgetScreen();
}

}  // namespace door
