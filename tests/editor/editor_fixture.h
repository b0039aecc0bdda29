// An editor on the fake clock and keyboard. A key wait with no key left
// fails the test instead of waiting for ever.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

#include "editor/edit_loop.h"
#include "editor/editor.h"
#include "console/cp437.h"
#include "console/local_console.h"
#include "support/fakes.h"

namespace editor_testing {

struct OutOfKeys : std::runtime_error {
  OutOfKeys() : std::runtime_error("the editor waited for a key that never came") {}
};

// A special key as the local keyboard gives it: 0, then the scan code.
inline std::string Special(std::uint8_t scanCode) {
  return {'\0', static_cast<char>(scanCode)};
}

struct EditorFixture {
  EditorFixture() {
    // Sleeps are the editor's pauses; a wait for input with no key queued
    // would never end.
    clock.onWait = [this] {
      const bool keyWait = clock.sleeps.size() == sleepsSeen;
      sleepsSeen = clock.sleeps.size();
      if (keyWait && console.keys.empty()) {
        if (!onKeyWait) throw OutOfKeys();
        onKeyWait();
      }
    };
  }

  void Start() { editor::StartEditor(editor); }
  // Types the keys and runs the edit loop until every one has been read.
  void Press(const std::string& keys) {
    console.Type(keys);
    while (!console.keys.empty()) editor::EditStep(editor);
  }
  std::pair<int, int> Cursor() const {
    return {editor.screen.cursorColumn, editor.screen.cursorRow};
  }
  std::string Row(int row, int first = 1, int last = 80) const {
    return editor.screen.RowText(row, first, last);
  }
  std::uint8_t Char(int column, int row) const { return editor.screen.CharAt(column, row); }
  std::uint8_t Attr(int column, int row) const { return editor.screen.AttrAt(column, row); }
  // The prompt row as it stands each time the editor pauses.
  void RecordPromptAtPauses() {
    clock.beforeWait = [this] {
      if (clock.sleeps.size() > promptsAtPauses.size()) promptsAtPauses.push_back(TrimmedRow(24));
    };
  }
  std::string TrimmedRow(int row) const {
    std::string text = Row(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  testing_support::FakeClock clock;
  testing_support::FakeConsole console;
  editor::Editor editor{clock, console};
  std::size_t sleepsSeen = 0;
  // Called when the editor waits for a key and none is queued; it may queue one.
  std::function<void()> onKeyWait;
  std::vector<std::string> promptsAtPauses;
};

inline std::string Glyphs(std::string_view utf8) {
  return console::Cp437(utf8);
}

}  // namespace editor_testing
