// What the chat and shell tests share: a screen interrupted in mid-call, a
// script of what the sysop and the caller type while the door waits, and a
// run of WaitKey that gives its key or the program's end.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "door/console_output.h"
#include "os/program_end.h"
#include "support/fakes.h"
#include "sysop/key_wait.h"
#include "sysop/supervision.h"

namespace door_test {

using testing_support::DoorFixture;

// The interrupted screen: rows 1-22 in changing colours with CP437 glyphs,
// row 23 up to column 79, and a prompt in yellow on blue at row 20 with the
// cursor after it, at (18, 20).
inline void PaintInterruptedScreen(DoorFixture& f) {
  for (int row = 1; row <= 22; ++row) {
    door::MoveCursor(f.door, 1, row);
    door::SetColour(f.door, 1 + row % 15, row % 8);
    door::WriteText(f.door, "\x10\x11" + std::string(38, static_cast<char>('a' + row)));
    door::SetColour(f.door, 7, 0);
    door::WriteText(f.door, std::string(40, static_cast<char>(0xB0 + row % 3)));
  }
  door::MoveCursor(f.door, 1, 23);
  door::SetColour(f.door, 10, 0);
  door::WriteText(f.door, std::string(79, '#'));
  door::MoveCursor(f.door, 5, 20);
  door::SetColour(f.door, 14, 1);
  door::WriteText(f.door, "Your choice: ");
}

// Cells of rows 1-23 that differ between two screens, every cell of them.
inline std::string WindowDifferences(const console::ScreenCells& expected,
                                     const console::ScreenCells& shown) {
  std::string differences;
  for (int row = 1; row <= 23; ++row)
    for (int column = 1; column <= 80; ++column)
      if (expected.CharAt(column, row) != shown.CharAt(column, row) ||
          expected.AttrAt(column, row) != shown.AttrAt(column, row))
        differences += "(" + std::to_string(column) + "," + std::to_string(row) + ") ";
  return differences;
}

// One step of what happens while the door waits: keys at the local keyboard
// (a special key as "\0" and its scan code), bytes from the caller, or a
// look at the door at that moment.
struct Step {
  enum class Kind { kSysop, kCaller, kLook } kind;
  std::string bytes;
  std::function<void()> look;
};
inline Step Sysop(std::string keys) {
  return {Step::Kind::kSysop, std::move(keys), {}};
}
inline Step SysopSpecial(std::uint8_t scanCode) {
  return {Step::Kind::kSysop, std::string{'\0', static_cast<char>(scanCode)}, {}};
}
inline Step Caller(std::string bytes) {
  return {Step::Kind::kCaller, std::move(bytes), {}};
}
inline Step Look(std::function<void()> look) {
  return {Step::Kind::kLook, {}, std::move(look)};
}

// Plays the steps one at a time, each when the door waits with nothing left
// to read. When they are used up and the door still waits, the sysop
// presses F9, so a door that should have gone on never hangs a test.
inline void PlayWhenIdle(DoorFixture& f, std::vector<Step> steps) {
  auto next = std::make_shared<std::size_t>(0);
  f.clock.onWait = [&f, steps = std::move(steps), next] {
    if (!f.console.keys.empty() || (f.line != nullptr && !f.line->input.empty())) return;
    if (*next >= steps.size()) {
      f.console.Special(console::scan::kF9);
      return;
    }
    const Step& step = steps[(*next)++];
    switch (step.kind) {
      case Step::Kind::kSysop:
        f.console.Type(step.bytes);
        break;
      case Step::Kind::kCaller:
        f.line->Receive(step.bytes);
        break;
      case Step::Kind::kLook:
        step.look();
        break;
    }
  };
}

struct WaitResult {
  std::optional<std::uint8_t> key;
  std::optional<int> exitCode;
};

inline WaitResult RunWaitKey(DoorFixture& f) {
  try {
    return {sysop::WaitKey(f.door), std::nullopt};
  } catch (const os::ProgramEnd& end) {
    return {std::nullopt, end.exitCode};
  }
}

}  // namespace door_test
