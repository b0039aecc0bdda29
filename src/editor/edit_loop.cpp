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

// Whether a row answers to the key typed, to the special key whose scan
// code it is, or to both.
enum class From { kEither, kTyped, kSpecial };

struct KeyBinding {
  char key;
  Action action;
  From from = From::kEither;
};

// The keypad digits (Num Lock on), the letters and signs that are also the
// scan codes of the special keys named beside them, and the typed keys.
// Q is the one letter that does not double: the help panel offers it for
// Quit, so typed it leaves, while PgDn (its scan code) keeps its move.
constexpr KeyBinding kKeyTable[] = {
    {'8', Action::kUp},
    {'H', Action::kUp},  // Up
    {'2', Action::kDown},
    {'P', Action::kDown},  // Down
    {'4', Action::kLeft},
    {'K', Action::kLeft},  // Left
    {'6', Action::kRight},
    {'M', Action::kRight},  // Right
    {'7', Action::kRowStart},
    {'G', Action::kRowStart},  // Home
    {'1', Action::kRowEnd},
    {'O', Action::kRowEnd},  // End
    {'9', Action::kTopRow},
    {'I', Action::kTopRow},                     // PgUp
    {'3', Action::kBottomRow},                  //
    {'Q', Action::kBottomRow, From::kSpecial},  // PgDn
    {'Q', Action::kQuit, From::kTyped},         //
    {'\r', Action::kNextLine},
    {'\n', Action::kNextLine},  // Enter
    {'X', Action::kPlaceBlock},
    {'B', Action::kPlaceBlock},   //
    {' ', Action::kPlaceSpace},   //
    {';', Action::kPlacePlayer},  // F1
    {'<', Action::kPlaceGhost},   // F2
    {'=', Action::kPlaceSquare},  // F3
    {'.', Action::kClear},
    {'S', Action::kClear},    // Del
    {'L', Action::kLoad},     //
    {'D', Action::kSave},     // F10
    {'\x1b', Action::kQuit},  // Esc
};

// Every key the edit loop answers to, as typed characters, in table order.
constexpr auto kEditKeyChars = [] {
  std::array<char, std::size(kKeyTable)> keys{};
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i] = kKeyTable[i].key;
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
  const auto* binding =
      std::find_if(std::begin(kKeyTable), std::end(kKeyTable), [key](const KeyBinding& b) {
        return b.key == static_cast<char>(key.code) &&
               (b.from == From::kEither || (b.from == From::kSpecial) == key.special);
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
