#include "editor/editor_console.h"

#include <array>

#include "os/program_end.h"
#include "os/signals.h"
#include "text/line_editing.h"

namespace editor {
namespace {

constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kBell = 7;
// The longest single block while waiting for a key; the wait ends at once
// when a key or a termination signal arrives.
constexpr int kKeyWaitMs = 60000;

std::uint8_t UpperCase(std::uint8_t key) {
  return key >= 'a' && key <= 'z' ? static_cast<std::uint8_t>(key - 'a' + 'A') : key;
}

void EndOnSignal() {
  if (os::TerminationSignal() != 0) throw os::ProgramEnd{0};
}

}  // namespace

std::uint8_t ReadAnyKey(Editor& editor) {
  for (;;) {
    const std::uint8_t key = NextLocalKey(editor);
    if (key != 0) return key;
    NextLocalKey(editor);  // the scan code of a special key
  }
}

void SetForeground(Editor& editor, int colour) {
  editor.textAttribute = static_cast<std::uint8_t>((editor.textAttribute & 0x70) | (colour & 0x0F));
}

int Foreground(const Editor& editor) {
  return editor.textAttribute & 0x0F;
}

void MoveTo(Editor& editor, int column, int row) {
  editor.screen.cursorColumn = column;
  editor.screen.cursorRow = row;
}

void Write(Editor& editor, std::string_view text) {
  for (const char c : text) {
    const auto ch = static_cast<std::uint8_t>(c);
    if (ch == kBackspace) {
      if (editor.screen.cursorColumn > 1) --editor.screen.cursorColumn;
    } else if (ch == kBell) {
      editor.console.Beep();
    } else {
      console::ConsolePutChar(editor.screen, ch, editor.textAttribute);
    }
  }
}

void WriteIn(Editor& editor, int colour, std::string_view text) {
  SetForeground(editor, colour);
  Write(editor, text);
}

void PutGlyph(Editor& editor, int column, int row, std::uint8_t glyph) {
  editor.screen.Set(column, row, glyph, editor.textAttribute);
}

void ClearEditorScreen(Editor& editor) {
  console::SetWindow(editor.screen, 1, console::kScreenRows);
  console::ClearWindow(editor.screen, editor.textAttribute);
}

void BlankPromptLine(Editor& editor) {
  MoveTo(editor, 1, kPromptRow);
  Write(editor, std::string(console::kScreenColumns - 1, ' '));
  MoveTo(editor, 1, kPromptRow);
}

void WriteYesNo(Editor& editor) {
  WriteIn(editor, kWhite, "[");
  WriteIn(editor, kLightBlue, "y");
  WriteIn(editor, kWhite, "/");
  WriteIn(editor, kLightBlue, "N");
  WriteIn(editor, kWhite, "] : ");
}

void Pause(Editor& editor, int ms) {
  editor.console.Present(editor.screen);
  editor.clock.Sleep(ms);
  EndOnSignal();
}

std::uint8_t NextLocalKey(Editor& editor) {
  for (;;) {
    EndOnSignal();
    if (editor.console.KeyWaiting()) {
      const int key = editor.console.ReadKey();
      if (key >= 0) return static_cast<std::uint8_t>(key);
    }
    editor.console.Present(editor.screen);
    const std::array<int, 2> fds = {editor.console.InputFd(), os::SignalWakeFd()};
    editor.clock.WaitForInput(fds, kKeyWaitMs);
  }
}

EditKey ReadEditKey(Editor& editor, std::string_view allowed) {
  for (;;) {
    EditKey key;
    key.code = NextLocalKey(editor);
    if (key.code == 0) {
      key.code = NextLocalKey(editor);
      key.special = true;
    }
    key.code = UpperCase(key.code);
    if (key.code != 0 && allowed.find(static_cast<char>(key.code)) != std::string_view::npos)
      return key;
  }
}

std::uint8_t ReadAnswer(Editor& editor, std::string_view allowed) {
  for (;;) {
    const std::uint8_t key = UpperCase(ReadAnyKey(editor));
    if (allowed.find(static_cast<char>(key)) != std::string_view::npos) return key;
  }
}

std::string ReadLocalText(Editor& editor, int maxLength) {
  std::string line = text::EditLine(
      maxLength, true, [&] { return ReadAnyKey(editor); },
      [&](std::string_view echo) { Write(editor, echo); });
  Write(editor, "\r\n");
  return line;
}

}  // namespace editor
