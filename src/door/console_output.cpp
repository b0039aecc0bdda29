#include "door/console_output.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "door/supervision.h"
#include "platform/pc_colours.h"

namespace door {

std::string AnsiColourSequence(std::uint8_t attribute) {
  std::string sequence = "\x1b[0";
  if (attribute & 0x80) sequence += ";5";
  if (attribute & 0x08) sequence += ";1";
  sequence += ";3";
  sequence += static_cast<char>('0' + platform::kAnsiDigitOfPcColour[attribute & 7]);
  sequence += ";4";
  sequence += static_cast<char>('0' + platform::kAnsiDigitOfPcColour[(attribute >> 4) & 7]);
  sequence += 'm';
  return sequence;
}

void SendToCaller(Door& door, std::string_view text) {
  caller::Send(door, text);
}

void WriteText(Door& door, std::string_view text) {
  if (text.empty()) return;
  LocalWrite(door, text);
  SendToCaller(door, text);
}

void WriteGlyph(Door& door, std::uint8_t ch) {
  platform::ConsolePutGlyph(door.screen, ch, door.output.textAttribute);
  caller::SendGlyph(door, ch);
}

void SetColour(Door& door, int foreground, int background) {
  if (!door.session.ansiEnabled) return;
  const auto attribute = static_cast<std::uint8_t>((foreground + 16 * background) & 0xFF);
  const std::string sequence = AnsiColourSequence(attribute);
  LocalWrite(door, sequence);
  SendToCaller(door, sequence);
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
  SetColour(door, platform::kLightGrey, platform::kBlack);
  LocalWrite(door, "\r\n");
  SendToCaller(door, "\r\n");
  SetColour(door, remembered & 15, remembered >> 4);
}

void ClearScreen(Door& door) {
  // Terminals of the VT family leave the cursor where it was on ESC[2J; the
  // cursor home after it puts the caller's cursor where the local one goes.
  WriteText(door, door.session.ansiEnabled ? "\x1b[2J\x1b[H" : "\f");
  DrawStatusLine(door, false);
}

void MoveCursor(Door& door, int column, int row) {
  if (!door.session.ansiEnabled) return;
  WriteText(door, "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H");
}

bool KeyWaiting(Door& door) {
  if (door.console.KeyWaiting()) return true;
  return CallerCharReady(door);
}

bool CallerCharReady(Door& door) {
  return caller::CharReady(door);
}

std::uint8_t ReadCallerChar(Door& door) {
  return caller::TakeChar(door).value_or(255);
}

void WaitForKeyOrCallerByte(Door& door, int timeoutMs) {
  Flush(door);
  const std::array<int, 2> fds{door.console.InputFd(), door.Remote() ? door.line->InputFd() : -1};
  door.clock.WaitForInput(fds, caller::WaitSliceMs(door, timeoutMs));
}

int WaitCallerChar(Door& door, int seconds) {
  const std::int64_t deadline =
      door.clock.MonotonicMs() + 1000LL * static_cast<std::int64_t>(std::max(seconds, 0));
  Flush(door);
  for (;;) {
    CheckTermination(door);
    if (!caller::CarrierPresent(door)) {
      door.summary.end = CallEnd::kCarrierLost;
      EndProgram(0);
    }
    if (const auto key = caller::TakeChar(door)) return *key;
    const std::int64_t left = deadline - door.clock.MonotonicMs();
    if (left <= 0) return -1;
    const int fd = caller::InputFd(door);
    door.clock.WaitForInput({&fd, 1}, caller::WaitSliceMs(door, static_cast<int>(left)));
  }
}

bool ProbeAnsi(Door& door) {
  if (door.session.baudRate == 0 || !door.Remote()) return true;
  while (caller::CarrierPresent(door) && caller::TakeChar(door)) {
  }
  WriteText(door, "\x1b[6n\b \b\b \b\b \b\b \b");
  if (WaitCallerChar(door, door.session.baudRate < 2400 ? 6 : 3) != 27) return false;
  while (caller::CarrierPresent(door) && WaitCallerChar(door, 1) != -1) {
  }
  return true;
}

void SaveScreen(const Door& door, int left, int top, int right, int bottom,
                std::vector<std::uint8_t>& buffer) {
  buffer.clear();
  for (int row = top; row <= bottom; ++row) {
    const auto* first = door.screen.bytes.data() + platform::ScreenCells::Offset(left, row);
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
                door.screen.bytes.begin() + platform::ScreenCells::Offset(left, row));
  }
}

}  // namespace door
