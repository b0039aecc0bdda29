// The editor's screen and keys: start-up, the edit loop and its key table,
// placing glyphs and the clear question.
#pragma once

#include <cstdint>

#include "editor/editor.h"
#include "editor/editor_console.h"

namespace editor {

// Clears the screen, copies the help panels onto it, fills the maze area
// with blocks and puts the cursor in its top left corner.
void StartEditor(Editor& editor);
// Fills the maze area with blocks in light grey.
void FillMazeArea(Editor& editor);
// Acts on one key of the key table; false once Esc (or a typed Q) ends the
// edit loop. Any other key is passed over.
bool ActOnKey(Editor& editor, EditKey key);
// Reads one key of the edit loop and acts on it; false once Esc ends it.
bool EditStep(Editor& editor);
// Writes a glyph at the cursor and moves the cursor on to the next cell.
void PlaceGlyph(Editor& editor, std::uint8_t glyph);
// Asks on row 24 whether to clear the maze area, and clears it on Y.
void ClearQuestion(Editor& editor);
// Asks on row 24 before Esc drops a maze changed since it was last loaded or
// saved; true to leave (at once when nothing changed). On no, the prompt row
// is blanked and the cursor and colour are as they were.
bool LeaveQuestion(Editor& editor);
// The whole editor: start-up, keys until Esc, and a clear screen at the end.
void RunEditor(Editor& editor);

}  // namespace editor
