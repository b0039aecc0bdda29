#include "door/console_output.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "console/pc_colours.h"

namespace door {

std::string AnsiColourSequence(std::uint8_t attribute) {
  std::string sequence = "\x1b[0";
  if (attribute & 0x80) sequence += ";5";
  if (attribute & 0x08) sequence += ";1";
  sequence += ";3";
  sequence += static_cast<char>('0' + console::kAnsiDigitOfPcColour[attribute & 7]);
  sequence += ";4";
  sequence += static_cast<char>('0' + console::kAnsiDigitOfPcColour[(attribute >> 4) & 7]);
  sequence += 'm';
  return sequence;
}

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
  if (!door.session.ansiEnabled) return;
  const auto attribute = static_cast<std::uint8_t>((foreground + 16 * background) & 0xFF);
  const std::string sequence = AnsiColourSequence(attribute);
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
  if (!door.session.ansiEnabled) return;
  WriteText(door, "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H");
}

void TurnAnsiOn(Door& door) {
  door.session.ansiEnabled = true;
  door.caller.SetOutputMode(door.caller.OutputForAnsi());
}

ScopedAnsi::ScopedAnsi(Door& door)
    : door_(door), ansi_(door.session.ansiEnabled), mode_(door.caller.CurrentOutputMode()) {
  TurnAnsiOn(door);
}

ScopedAnsi::~ScopedAnsi() {
  door_.session.ansiEnabled = ansi_;
  door_.caller.SetOutputMode(mode_);
}

bool KeyWaiting(Door& door) {
  if (door.console.KeyWaiting()) return true;
  return door.caller.CharReady();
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
