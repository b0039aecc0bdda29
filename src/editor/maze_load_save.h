// Loading a maze file onto the maze area and saving the maze area into a
// maze file, with their questions and messages on row 24.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor.h"
#include "maze/maze_file.h"

namespace editor {

// "MAZE." and the number the answer gives: leading zeros vanish, and an
// empty or non-numeric answer gives MAZE.0.
std::string MazeFileName(std::string_view answer);
// The characters the maze area shows, one text of 40 per row.
std::array<std::string, maze::kMazeRows> MazeAreaRows(const Editor& editor);
// Notes the maze area as it stands as the maze last loaded or saved.
void KeepMaze(Editor& editor);
// True when the maze area differs from the maze last loaded or saved.
bool MazeChanged(const Editor& editor);
// Draws maze lines onto the maze area from its top left corner in light
// grey: only what fits (40 characters of each of the first 23 lines); the
// rest of the area stays as it was.
void DrawMazeLines(Editor& editor, const std::vector<std::string>& lines);

// Key L: asks for a maze number and draws that file onto the maze area.
void EditorLoad(Editor& editor);
// Key D (F10): asks for a maze number and writes the maze area into that
// file, asking before it replaces one.
void EditorSave(Editor& editor);

}  // namespace editor
