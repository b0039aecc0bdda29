// The editor's way to the local screen and keyboard: writes land in the
// screen cells as on the PC console (CR, LF and Backspace move the cursor),
// keys come straight from the local keyboard, and every wait goes through
// the clock with the screen shown first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "editor/editor.h"

namespace editor {

void SetForeground(Editor& editor, int colour);
int Foreground(const Editor& editor);
void MoveTo(Editor& editor, int column, int row);
// Writes at the cursor in the current colour.
void Write(Editor& editor, std::string_view text);
void WriteIn(Editor& editor, int colour, std::string_view text);
// Puts one glyph in a cell, in the current colour, whatever its byte; the
// cursor does not move.
void PutGlyph(Editor& editor, int column, int row, std::uint8_t glyph);
// Blanks the whole screen in the current colour; cursor to (1, 1).
void ClearEditorScreen(Editor& editor);
// 79 blanks from (1, 24) in the current colour, then back to (1, 24).
void BlankPromptLine(Editor& editor);
// Writes "[y/N] : " in the colours of the editor's questions.
void WriteYesNo(Editor& editor);
// Shows the screen and waits `ms` milliseconds.
void Pause(Editor& editor, int ms);

// The next byte from the local keyboard (a special key is 0, then its scan
// code); shows the screen and blocks until one comes. Ends the program
// (os::ProgramEnd) when a termination signal arrives.
std::uint8_t NextLocalKey(Editor& editor);
// A key of the edit loop: a typed character, or the scan code of a special
// key (which the letters and signs double as).
struct EditKey {
  std::uint8_t code = 0;
  bool special = false;
};

// A key of `allowed`, upper-cased (a to z only); other keys are ignored. The
// 0 before a special key's scan code is ignored and the scan code counts as a
// key, marked special, so letters and signs also stand for the special keys
// whose scan codes they are.
EditKey ReadEditKey(Editor& editor, std::string_view allowed);

// The answers every yes-or-no question of the editor takes: Y, and N, Enter
// or Esc for no.
inline constexpr std::string_view kYesNoAnswers = "YN\n\r\x1b";
// Any ordinary key; special keys are ignored whole.
std::uint8_t ReadAnyKey(Editor& editor);
// An answer of `allowed`, upper-cased; special keys are ignored whole.
std::uint8_t ReadAnswer(Editor& editor, std::string_view allowed);
// A line of at most `maxLength` characters typed on the local keyboard and
// echoed as typed: Backspace erases one, Ctrl-U and Ctrl-X the whole line,
// Enter (or Ctrl-N) ends it with a line end. Special keys are ignored whole.
std::string ReadLocalText(Editor& editor, int maxLength);

}  // namespace editor
