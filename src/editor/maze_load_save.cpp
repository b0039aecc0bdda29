#include "editor/maze_load_save.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "editor/editor_console.h"
#include "os/files.h"
#include "text/number_text.h"

namespace editor {
namespace {

constexpr int kMessageMs = 500;
constexpr int kAnswerMs = 250;
constexpr int kMazeNumberLength = 3;

// The maze-number question on row 24; gives the file name of the answer.
std::string AskMazeName(Editor& editor) {
  MoveTo(editor, 1, kPromptRow);
  WriteIn(editor, kCyan, "Enter maze number ");
  WriteIn(editor, kWhite, ": ");
  SetForeground(editor, kLightBlue);
  return MazeFileName(ReadLocalText(editor, kMazeNumberLength));
}

void ShowMessage(Editor& editor, std::string_view message) {
  BlankPromptLine(editor);
  WriteIn(editor, kYellow, message);
  Pause(editor, kMessageMs);
}

// A maze file that cannot be read or written leaves the maze on the screen
// as it is, so the sysop can try another number; the message stays until a
// key is pressed.
void ShowFileError(Editor& editor, std::string_view operation, const std::string& name, int error) {
  BlankPromptLine(editor);
  std::string message = "Cannot " + std::string(operation) + " " + name + ": " +
                        std::strerror(error) + " (error " + std::to_string(error) +
                        "). Press a key.";
  message.resize(std::min<std::size_t>(message.size(), console::kScreenColumns - 1));
  WriteIn(editor, kLightRed, message);
  ReadAnyKey(editor);
}

}  // namespace

std::string MazeFileName(std::string_view answer) {
  return "MAZE." + text::LongToText(static_cast<std::int16_t>(text::TextToLong(answer)));
}

std::array<std::string, maze::kMazeRows> MazeAreaRows(const Editor& editor) {
  std::array<std::string, maze::kMazeRows> rows;
  for (int row = kAreaTop; row <= kAreaBottom; ++row)
    rows[static_cast<std::size_t>(row - kAreaTop)] =
        editor.screen.RowText(row, kAreaLeft, kAreaRight);
  return rows;
}

void KeepMaze(Editor& editor) {
  editor.keptMaze = MazeAreaRows(editor);
}

bool MazeChanged(const Editor& editor) {
  return MazeAreaRows(editor) != editor.keptMaze;
}

void DrawMazeLines(Editor& editor, const std::vector<std::string>& lines) {
  SetForeground(editor, kLightGrey);
  const std::size_t rows = std::min<std::size_t>(lines.size(), maze::kMazeRows);
  for (std::size_t r = 0; r < rows; ++r) {
    const std::string& line = lines[r];
    const std::size_t columns = std::min<std::size_t>(line.size(), maze::kMazeColumns);
    for (std::size_t j = 0; j < columns; ++j)
      PutGlyph(editor, kAreaLeft + static_cast<int>(j), kAreaTop + static_cast<int>(r),
               static_cast<std::uint8_t>(line[j]));
  }
}

void EditorLoad(Editor& editor) {
  const int colour = Foreground(editor);
  const std::string name = AskMazeName(editor);
  if (os::FileExists(name)) {
    SetForeground(editor, colour);
    ShowMessage(editor, "Loading " + name + "...");
    int error = 0;
    const auto lines = maze::ReadMazeLines(name, error);
    if (lines) {
      DrawMazeLines(editor, *lines);
      KeepMaze(editor);
      ShowMessage(editor, "Done!");
      BlankPromptLine(editor);
    } else {
      ShowFileError(editor, "read", name, error);
    }
    SetForeground(editor, colour);
  } else {
    ShowMessage(editor, name + " does not exist!");
  }
  BlankPromptLine(editor);
  MoveTo(editor, kAreaLeft, kAreaTop);
  SetForeground(editor, colour);
}

namespace {

void WriteMaze(Editor& editor, const std::string& name) {
  const int colour = Foreground(editor);
  ShowMessage(editor, "Saving maze...");
  const auto rows = MazeAreaRows(editor);
  const int error = maze::WriteMazeFile(name, rows);
  if (error == 0) {
    KeepMaze(editor);
    ShowMessage(editor, "Done!");
  } else {
    ShowFileError(editor, "write", name, error);
  }
  SetForeground(editor, colour);
  BlankPromptLine(editor);
}

}  // namespace

void EditorSave(Editor& editor) {
  const int colour = Foreground(editor);
  const std::string name = AskMazeName(editor);
  if (os::FileExists(name)) {
    BlankPromptLine(editor);
    WriteIn(editor, kCyan, name + " exists, overwrite ");
    WriteYesNo(editor);
    SetForeground(editor, kLightBlue);
    if (ReadAnswer(editor, kYesNoAnswers) == 'Y') {
      Write(editor, "Yes");
      Pause(editor, kAnswerMs);
      SetForeground(editor, colour);
      WriteMaze(editor, name);
    } else {
      Write(editor, "No");
      Pause(editor, kAnswerMs);
    }
  } else {
    WriteMaze(editor, name);
  }
  BlankPromptLine(editor);
  MoveTo(editor, kAreaLeft, kAreaTop);
  SetForeground(editor, colour);
}

}  // namespace editor
