// What the screens tests look at: the caller's terminal (libvterm fed with
// the bytes the caller received, playing an ANSI-BBS terminal in CP437),
// its comparison with the local screen, texts and colours at a place, and
// the screen as it stood when the program began to wait for a key.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen_cells.h"
#include "support/fakes.h"

struct VTerm;
struct VTermScreen;

namespace screens_test {

// A terminal 80 x 25 as the caller's: bytes are CP437, the graphic
// characters below 32 show their glyphs, "ESC[2J" homes the cursor and a
// form feed clears the screen, as ANSI.SYS-style BBS terminals do.
class CallerTerminal {
 public:
  // `utf8` plays a UTF-8 terminal instead: the bytes go in as they are.
  explicit CallerTerminal(bool utf8 = false);
  ~CallerTerminal();
  CallerTerminal(const CallerTerminal&) = delete;
  CallerTerminal& operator=(const CallerTerminal&) = delete;

  void Receive(std::string_view cp437);

  struct Cell {
    char32_t glyph;
    int foreground;  // PC colour 0-15
    int background;  // PC colour 0-7, 8 and up when blinking
  };
  Cell At(int column, int row) const;
  int CursorColumn() const;
  int CursorRow() const;

 private:
  VTerm* vt_;
  VTermScreen* screen_;
  bool utf8_;
};

// Where the caller's picture (after receiving `sent`) differs from the
// local screen in rows 1 to 23; empty when they agree. Blanks compare by
// background only: their foreground shows nowhere.
std::string DifferencesFromCaller(const console::ScreenCells& local, std::string_view sent);
// The same against a caller terminal that has already received the bytes.
std::string DifferencesFromCaller(const console::ScreenCells& local, const CallerTerminal& caller);

// Where two caller terminals differ in rows 1 to 23 and (unless left out)
// in the cursor; empty when they agree. Blanks compare by background only.
std::string DifferencesBetween(const CallerTerminal& a, const CallerTerminal& b,
                               bool withCursor = true);

// Checks that `utf8` stands at (column, row) with every cell in `foreground`
// on `background`.
::testing::AssertionResult ShowsAt(const console::ScreenCells& screen, int column, int row,
                                   std::string_view utf8, int foreground, int background);
// Checks only the text at (column, row).
::testing::AssertionResult TextAt(const console::ScreenCells& screen, int column, int row,
                                  std::string_view utf8);

// The local screen, the caller's bytes and the cursor at the moment a wait
// for a key began.
struct WaitSnapshot {
  console::ScreenCells screen;
  std::string sent;
};

// Runs `show` on a remote door, answering each key wait with the next key
// of `keys` (typed at the local keyboard); gives the snapshots taken as
// each key wait began.
std::vector<WaitSnapshot> AnswerWaits(testing_support::DoorFixture& fixture, std::string keys,
                                      const std::function<void()>& show);

// Draws a recognisable board over the window (rows 1-23, columns 1-79):
// "#" in light green on black, the way a maze lies below an overlay.
void FillBoard(testing_support::DoorFixture& fixture);

// A door with a remote ANSI caller, the stage the screens are drawn on.
struct RemoteDoor : testing_support::DoorFixture {
  RemoteDoor() { MakeRemote(); }
};

// `glyph` (one character in UTF-8) `count` times over.
inline std::string Repeat(std::string_view glyph, int count) {
  std::string run;
  for (int i = 0; i < count; ++i) run += glyph;
  return run;
}

}  // namespace screens_test
