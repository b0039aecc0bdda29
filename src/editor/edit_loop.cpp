#include "editor/edit_loop.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <string_view>

#include "editor/editor_console.h"
#include "editor/help_panels.h"
#include "editor/maze_load_save.h"
#include "maze/maze_file.h"

namespace editor {
namespace {

enum class Action {
  kUp,
  kDown,
  kLeft,
  kRight,
  kRowStart,
  kRowEnd,
  kTopRow,
  kBottomRow,
  kNextLine,
  kPlaceBlock,
  kPlaceSpace,
  kPlacePlayer,
  kPlaceGhost,
  kPlaceSquare,
  kClear,
  kLoad,
  kSave,
  kQuit,
};

struct KeyBinding {
  console::PcKey key;
  Action action;
};

using console::SpecialKey;
using console::TypedKey;
namespace scan = console::scan;

// The keypad digits (Num Lock on), the special keys and the typed keys. A
// key answers to its own row; failing that, to the row whose key has its
// code, the PC's way: a letter or sign that is a special key's scan code does
// what that key does (P is Down, ; is F1), and a special key whose scan code
// is a row's letter does what the letter does. Q does not double: typed it
// quits, as the help panel offers, while PgDn (its scan code) keeps its move.
constexpr KeyBinding kKeyTable[] = {
    {TypedKey('8'), Action::kUp},
    {SpecialKey(scan::kUp), Action::kUp},
    {TypedKey('2'), Action::kDown},
    {SpecialKey(scan::kDown), Action::kDown},
    {TypedKey('4'), Action::kLeft},
    {SpecialKey(scan::kLeft), Action::kLeft},
    {TypedKey('6'), Action::kRight},
    {SpecialKey(scan::kRight), Action::kRight},
    {TypedKey('7'), Action::kRowStart},
    {SpecialKey(scan::kHome), Action::kRowStart},
    {TypedKey('1'), Action::kRowEnd},
    {SpecialKey(scan::kEnd), Action::kRowEnd},
    {TypedKey('9'), Action::kTopRow},
    {SpecialKey(scan::kPgUp), Action::kTopRow},
    {TypedKey('3'), Action::kBottomRow},
    {SpecialKey(scan::kPgDn), Action::kBottomRow},
    {TypedKey('Q'), Action::kQuit},
    {TypedKey('\r'), Action::kNextLine},
    {TypedKey('\n'), Action::kNextLine},
    {TypedKey('X'), Action::kPlaceBlock},
    {TypedKey('B'), Action::kPlaceBlock},
    {TypedKey(' '), Action::kPlaceSpace},
    {SpecialKey(scan::kF1), Action::kPlacePlayer},
    {SpecialKey(scan::kF2), Action::kPlaceGhost},
    {SpecialKey(scan::kF3), Action::kPlaceSquare},
    {TypedKey('.'), Action::kClear},
    {SpecialKey(scan::kDel), Action::kClear},
    {TypedKey('L'), Action::kLoad},
    {SpecialKey(scan::kF10), Action::kSave},
    {TypedKey('\x1b'), Action::kQuit},
};

// A key's code: its character, or a special key's scan code.
constexpr char CodeOf(console::PcKey key) {
  return static_cast<char>(key.character == 0 ? key.scanCode : key.character);
}

// Every key the edit loop answers to by its code, in table order.
constexpr auto kEditKeyChars = [] {
  std::array<char, std::size(kKeyTable)> keys{};
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = CodeOf(kKeyTable[i].key);
  return keys;
}();
constexpr std::string_view kEditKeys(kEditKeyChars.data(), kEditKeyChars.size());

// Enter's move, and where placing a glyph in the last column leads: the
// start of the next row, and from the last row the top left corner.
void ToNextLine(Editor& editor, int row) {
  MoveTo(editor, kAreaLeft, row >= kAreaBottom ? kAreaTop : row + 1);
}

}  // namespace

void FillMazeArea(Editor& editor) {
  SetForeground(editor, kLightGrey);
  for (int row = kAreaTop; row <= kAreaBottom; ++row)
    for (int column = kAreaLeft; column <= kAreaRight; ++column)
      PutGlyph(editor, column, row, maze::kWallMark);
}

namespace {

constexpr int kAnswerMs = 250;

// A yes-or-no question on row 24 in the editor's colours; the answer is
// echoed and shown for a moment. True for yes; N, Enter and Esc are no.
bool AskYesNo(Editor& editor, std::string_view question) {
  MoveTo(editor, 1, kPromptRow);
  WriteIn(editor, kLightGrey, question);
  WriteYesNo(editor);
  const bool yes = ReadAnswer(editor, kYesNoAnswers) == 'Y';
  SetForeground(editor, kLightBlue);
  Write(editor, yes ? "Yes" : "No");
  Pause(editor, kAnswerMs);
  return yes;
}

}  // namespace

void StartEditor(Editor& editor) {
  // Glyphs go on the background the screen had under the cursor at start.
  editor.textAttribute = editor.screen.AttrAt(editor.screen.cursorColumn, editor.screen.cursorRow);
  ClearEditorScreen(editor);
  const auto& image = HelpPanelImage();
  std::copy(image.begin(), image.end(), editor.screen.bytes.begin());
  FillMazeArea(editor);
  KeepMaze(editor);
  MoveTo(editor, kAreaLeft, kAreaTop);
}

void PlaceGlyph(Editor& editor, std::uint8_t glyph) {
  const int column = editor.screen.cursorColumn;
  const int row = editor.screen.cursorRow;
  SetForeground(editor, kLightGrey);
  PutGlyph(editor, column, row, glyph);
  if (column < kAreaRight)
    MoveTo(editor, column + 1, row);
  else
    ToNextLine(editor, row);
}

void ClearQuestion(Editor& editor) {
  const int column = editor.screen.cursorColumn;
  const int row = editor.screen.cursorRow;
  const int colour = Foreground(editor);
  if (AskYesNo(editor, "Clear Maze ")) {
    FillMazeArea(editor);
    BlankPromptLine(editor);
    MoveTo(editor, kAreaLeft, kAreaTop);
  } else {
    SetForeground(editor, colour);
    BlankPromptLine(editor);
    MoveTo(editor, column, row);
  }
}

bool LeaveQuestion(Editor& editor) {
  if (!MazeChanged(editor)) return true;
  const int column = editor.screen.cursorColumn;
  const int row = editor.screen.cursorRow;
  const int colour = Foreground(editor);
  // Esc again, like Enter, keeps the maze: only Y drops it.
  if (AskYesNo(editor, "Maze not saved, quit anyway ")) return true;
  SetForeground(editor, colour);
  BlankPromptLine(editor);
  MoveTo(editor, column, row);
  return false;
}

bool ActOnKey(Editor& editor, EditKey key) {
  const console::PcKey pcKey =
      key.special ? SpecialKey(key.code) : console::PcKey{key.code, 0};
  const auto* binding = std::find_if(std::begin(kKeyTable), std::end(kKeyTable),
                                     [pcKey](const KeyBinding& b) { return b.key == pcKey; });
  if (binding == std::end(kKeyTable))
    binding = std::find_if(std::begin(kKeyTable), std::end(kKeyTable), [key](const KeyBinding& b) {
      return CodeOf(b.key) == static_cast<char>(key.code);
    });
  if (binding == std::end(kKeyTable)) return true;
  const int x = editor.screen.cursorColumn;
  const int y = editor.screen.cursorRow;
  switch (binding->action) {
    case Action::kUp:
      MoveTo(editor, x, y > kAreaTop ? y - 1 : kAreaBottom);
      break;
    case Action::kDown:
      MoveTo(editor, x, y < kAreaBottom ? y + 1 : kAreaTop);
      break;
    case Action::kLeft:
      MoveTo(editor, x > kAreaLeft ? x - 1 : kAreaRight, y);
      break;
    case Action::kRight:
      MoveTo(editor, x < kAreaRight ? x + 1 : kAreaLeft, y);
      break;
    case Action::kRowStart:
      MoveTo(editor, kAreaLeft, y);
      break;
    case Action::kRowEnd:
      MoveTo(editor, kAreaRight, y);
      break;
    case Action::kTopRow:
      MoveTo(editor, x, kAreaTop);
      break;
    case Action::kBottomRow:
      MoveTo(editor, x, kAreaBottom);
      break;
    case Action::kNextLine:
      ToNextLine(editor, y);
      break;
    case Action::kPlaceBlock:
      PlaceGlyph(editor, maze::kWallMark);
      break;
    case Action::kPlaceSpace:
      PlaceGlyph(editor, ' ');
      break;
    case Action::kPlacePlayer:
      PlaceGlyph(editor, maze::kPlayerMark);
      break;
    case Action::kPlaceGhost:
      PlaceGlyph(editor, maze::kGhostMark);
      break;
    case Action::kPlaceSquare:
      PlaceGlyph(editor, maze::kSquareMark);
      break;
    case Action::kClear:
      ClearQuestion(editor);
      break;
    case Action::kLoad:
      EditorLoad(editor);
      break;
    case Action::kSave:
      EditorSave(editor);
      break;
    case Action::kQuit:
      return !LeaveQuestion(editor);
  }
  return true;
}

bool EditStep(Editor& editor) {
  const EditKey key = ReadEditKey(editor, kEditKeys);
  SetForeground(editor, kLightGrey);
  return ActOnKey(editor, key);
}

void RunEditor(Editor& editor) {
  StartEditor(editor);
  while (EditStep(editor)) {
  }
  ClearEditorScreen(editor);
  editor.console.Present(editor.screen);
}

}  // namespace editor
