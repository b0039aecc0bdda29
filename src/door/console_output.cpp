#include "door/console_output.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "console/pc_colours.h"

namespace door {

void WriteText(Door& door, std::string_view text) {
  if (text.empty()) return;
  LocalWrite(door, text);
  door.caller.Send(text);
}

void WriteGlyph(Door& door, std::uint8_t ch) {
  console::ConsolePutGlyph(door.screen, ch, door.output.textAttribute);
  door.caller.SendGlyph(ch);
}

void SetColour(Door& door, int foreground, int background) {
  if (!door.caller.Ansi()) return;
  const auto attribute = static_cast<std::uint8_t>((foreground + 16 * background) & 0xFF);
  const std::string sequence = caller::AnsiColourSequence(attribute);
  LocalWrite(door, sequence);
  door.caller.Send(sequence);
}

int ForegroundColour(const Door& door) {
  return door.output.textAttribute & 15;
}
int BackgroundColour(const Door& door) {
  return door.output.textAttribute >> 4;
}

void WriteTextLine(Door& door, std::string_view text) {
  WriteText(door, text);
  const std::uint8_t remembered = door.output.textAttribute;
  SetColour(door, console::kLightGrey, console::kBlack);
  LocalWrite(door, "\r\n");
  door.caller.Send("\r\n");
  SetColour(door, remembered & 15, remembered >> 4);
}

void MoveCursor(Door& door, int column, int row) {
  if (!door.caller.Ansi()) return;
  WriteText(door, caller::AnsiPosition(column, row));
}

void TurnAnsiOn(Door& door) {
  door.caller.SetAnsi(true);
}

ScopedAnsi::ScopedAnsi(Door& door)
    : door_(door), ansi_(door.caller.Ansi()), mode_(door.caller.CurrentOutputMode()) {
  TurnAnsiOn(door);
}

ScopedAnsi::~ScopedAnsi() {
  door_.caller.SetAnsi(ansi_);
  door_.caller.SetOutputMode(mode_);
}

void SaveScreen(const Door& door, int left, int top, int right, int bottom,
                std::vector<std::uint8_t>& buffer) {
  buffer.clear();
  for (int row = top; row <= bottom; ++row) {
    const auto* first = door.screen.bytes.data() + console::ScreenCells::Offset(left, row);
    buffer.insert(buffer.end(), first, first + (right - left + 1) * 2);
  }
}

void RestoreScreen(Door& door, int left, int top, int right, int bottom,
                   const std::vector<std::uint8_t>& buffer) {
  const std::size_t rowBytes = static_cast<std::size_t>(right - left + 1) * 2;
  for (int row = top; row <= bottom; ++row) {
    const std::size_t from = static_cast<std::size_t>(row - top) * rowBytes;
    if (from + rowBytes > buffer.size()) break;
    std::copy_n(buffer.begin() + static_cast<std::ptrdiff_t>(from), rowBytes,
                door.screen.bytes.begin() + console::ScreenCells::Offset(left, row));
  }
}

}  // namespace door
