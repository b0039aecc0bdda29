#include "door/ansi_interpreter.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "caller/interpreter_controls.h"
#include "console/pc_keys.h"
#include "console/pc_colours.h"

namespace door {
namespace {

using console::kEsc;
constexpr std::size_t kSequenceCapacity = 255;

console::ScreenCells& Screen(Door& door) {
  return door.screen;
}

// Writes one byte the way the PC console does: CR, LF and BEL act, every
// other byte shows its glyph.
void PutChar(Door& door, std::uint8_t ch) {
  if (ch == 7) {
    door.console.Beep();
    return;
  }
  console::ConsolePutChar(Screen(door), ch, door.output.textAttribute);
}

// Moves the cursor when the target lies inside the window; otherwise it stays.
void MoveTo(Door& door, int column, int row) {
  auto& screen = Screen(door);
  if (column < 1 || column > console::kScreenColumns) return;
  if (row < screen.windowTop || row > screen.windowBottom) return;
  screen.cursorColumn = column;
  screen.cursorRow = row;
}

void MoveBy(Door& door, int columns, int rows) {
  const auto& screen = Screen(door);
  MoveTo(door, screen.cursorColumn + columns, screen.cursorRow + rows);
}

// --- State 0: plain bytes -------------------------------------------------

void Erase(Door& door) {
  auto& screen = Screen(door);
  if (screen.cursorColumn == 1) return;
  --screen.cursorColumn;
  PutChar(door, ' ');
  --screen.cursorColumn;
}

void Tab(Door& door) {
  do {
    PutChar(door, ' ');
  } while ((Screen(door).cursorColumn - 1) % 8 != 0);
}

void FormFeed(Door& door) {
  console::ClearWindow(Screen(door), door.output.textAttribute);
}

void StartSequence(Door& door) {
  door.output.escapeSoFar = "\x1b";
}

struct PlainControl {
  std::uint8_t byte;
  void (*act)(Door&);
};

constexpr std::array<PlainControl, 6> kPlainControls = {{
    {0, [](Door&) {}},  // NUL is ignored
    {8, Erase},
    {127, Erase},
    {9, Tab},
    {12, FormFeed},
    {kEsc, StartSequence},
}};

// --- State 2: "ESC [" commands without parameters ------------------------

void SavePosition(Door& door) {
  door.output.savedRow = static_cast<std::int16_t>(Screen(door).cursorRow);
  door.output.savedColumn = static_cast<std::int16_t>(Screen(door).cursorColumn);
}

void RestorePosition(Door& door) {
  MoveTo(door, door.output.savedColumn, door.output.savedRow);
}

void ClearLineEnd(Door& door) {
  console::ClearToEndOfRow(Screen(door), door.output.textAttribute);
}

struct BareCommand {
  char letter;
  void (*act)(Door&);
};

constexpr std::array<BareCommand, 9> kBareCommands = {{
    {'s', SavePosition},
    {'u', RestorePosition},
    {'K', ClearLineEnd},
    {'H', [](Door& d) { MoveTo(d, 1, 1); }},
    {'F', [](Door& d) { MoveTo(d, 1, 1); }},
    {'A', [](Door& d) { MoveBy(d, 0, -1); }},
    {'B', [](Door& d) { MoveBy(d, 0, 1); }},
    {'C', [](Door& d) { MoveBy(d, 1, 0); }},
    {'D', [](Door& d) { MoveBy(d, -1, 0); }},
}};

// --- State 3 and beyond: commands with parameters -------------------------

// The parameters as written: numbers, each followed by whether a ';' came after it.
struct Parameters {
  std::string_view text;  // digits and ';' only

  // Reads the decimal number at `pos` (0 when there is no digit) and moves past it.
  static int NumberAt(std::string_view text, std::size_t& pos) {
    int value = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      value = std::min(value * 10 + (text[pos] - '0'), 99999);
      ++pos;
    }
    return value;
  }
  int First() const {
    std::size_t pos = 0;
    return NumberAt(text, pos);
  }
};

void CursorPosition(Door& door, const Parameters& p) {
  std::size_t pos = 0;
  const int row = Parameters::NumberAt(p.text, pos);
  if (pos >= p.text.size()) {
    MoveTo(door, 1, row);
    return;
  }
  // A ';' follows; without a digit after it nothing moves.
  ++pos;
  if (pos >= p.text.size() || p.text[pos] < '0' || p.text[pos] > '9') return;
  MoveTo(door, Parameters::NumberAt(p.text, pos), row);
}

void EraseDisplay(Door& door, const Parameters& p) {
  if (p.First() == 2) console::ClearWindow(Screen(door), door.output.textAttribute);
}

void SelectGraphicRendition(Door& door, const Parameters& p) {
  auto& attribute = door.output.textAttribute;
  std::size_t pos = 0;
  while (pos <= p.text.size()) {
    const int n = Parameters::NumberAt(p.text, pos);
    if (n == 0)
      attribute = 7;
    else if (n == 1)
      attribute |= 0x08;
    else if (n == 5)
      attribute |= 0x80;
    else if (n >= 30 && n <= 37)
      attribute = static_cast<std::uint8_t>(
          (attribute & ~0x07) | console::kPcColourOfAnsiDigit[static_cast<std::size_t>(n - 30)]);
    else if (n >= 40 && n <= 47)
      attribute = static_cast<std::uint8_t>(
          (attribute & ~0x70) |
          (console::kPcColourOfAnsiDigit[static_cast<std::size_t>(n - 40)] << 4));
    if (pos >= p.text.size()) break;
    ++pos;  // past the ';'
  }
}

struct ParameterCommand {
  char letter;
  void (*act)(Door&, const Parameters&);
};

constexpr std::array<ParameterCommand, 8> kParameterCommands = {{
    {'A', [](Door& d, const Parameters& p) { MoveBy(d, 0, -p.First()); }},
    {'B', [](Door& d, const Parameters& p) { MoveBy(d, 0, p.First()); }},
    {'C', [](Door& d, const Parameters& p) { MoveBy(d, p.First(), 0); }},
    {'D', [](Door& d, const Parameters& p) { MoveBy(d, -p.First(), 0); }},
    {'H', CursorPosition},
    {'F', CursorPosition},
    {'J', EraseDisplay},
    {'m', SelectGraphicRendition},
}};

// The plain controls, and the three PutChar and the console act on (CR, LF,
// BEL), are the interpreter's controls, and no other byte is.
static_assert(std::all_of(kPlainControls.begin(), kPlainControls.end(),
                          [](const PlainControl& c) { return caller::InterpreterControl(c.byte); }));
static_assert(std::all_of(caller::kInterpreterControls.begin(), caller::kInterpreterControls.end(),
                          [](const caller::InterpreterControlByte& c) {
                            return c.byte == '\r' || c.byte == '\n' || c.byte == 7 ||
                                   std::any_of(
                                       kPlainControls.begin(), kPlainControls.end(),
                                       [&c](const PlainControl& p) { return p.byte == c.byte; });
                          }));

bool IsDigit(std::uint8_t ch) {
  return ch >= '0' && ch <= '9';
}

void Append(Door& door, std::uint8_t ch) {
  if (door.output.escapeSoFar.size() < kSequenceCapacity)
    door.output.escapeSoFar += static_cast<char>(ch);
}

}  // namespace

void LocalWriteChar(Door& door, std::uint8_t ch) {
  auto& sequence = door.output.escapeSoFar;
  switch (sequence.size()) {
    case 0: {
      const auto* control = std::find_if(kPlainControls.begin(), kPlainControls.end(),
                                         [ch](const PlainControl& c) { return c.byte == ch; });
      if (control != kPlainControls.end())
        control->act(door);
      else
        PutChar(door, ch);
      return;
    }
    case 1:
      if (ch == '[') {
        Append(door, ch);
        return;
      }
      PutChar(door, kEsc);
      if (ch != kEsc) {
        PutChar(door, ch);
        sequence.clear();
      }
      return;
    case 2: {
      if (IsDigit(ch)) {
        Append(door, ch);
        return;
      }
      sequence.clear();
      const auto* command = std::find_if(kBareCommands.begin(), kBareCommands.end(),
                                         [ch](const BareCommand& c) { return c.letter == ch; });
      if (command != kBareCommands.end()) command->act(door);
      return;
    }
    default: {
      if (IsDigit(ch) || ch == ';') {
        Append(door, ch);
        return;
      }
      const std::string parameters = sequence.substr(2);
      sequence.clear();
      const auto* command =
          std::find_if(kParameterCommands.begin(), kParameterCommands.end(),
                       [ch](const ParameterCommand& c) { return c.letter == ch; });
      if (command != kParameterCommands.end()) command->act(door, Parameters{parameters});
      return;
    }
  }
}

void LocalWrite(Door& door, std::string_view text) {
  for (char c : text) LocalWriteChar(door, static_cast<std::uint8_t>(c));
}

}  // namespace door
