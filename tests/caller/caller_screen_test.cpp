// Lean output: the bytes that bring the caller's terminal from its model to
// the screen. A terminal fed those bytes must show what a terminal fed the
// door's own bytes shows, and what the local screen shows.
#include "caller/caller_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "door/console_output.h"
#include "console/cp437.h"
#include "screens/screen_checks.h"
#include "support/fakes.h"
#include "sysop/supervision.h"

namespace {

using screens_test::CallerTerminal;
using screens_test::DifferencesBetween;
using screens_test::DifferencesFromCaller;
using testing_support::DoorFixture;

void WriteAt(door::Door& door, int column, int row, int foreground, int background,
             std::string_view utf8) {
  door::MoveCursor(door, column, row);
  door::SetColour(door, foreground, background);
  door::WriteText(door, console::Cp437(utf8));
}

// A picture with something in every row: what most changes start from.
void Busy(door::Door& door) {
  sysop::ClearScreen(door);
  for (int row = 1; row <= 23; ++row)
    WriteAt(door, 1 + (row * 7) % 40, row, 1 + row % 15, row % 8,
            "Row " + std::to_string(row) + " ░▒▓ text ∙∙∙");
  door::MoveCursor(door, 10, 12);
}

struct Change {
  const char* name;
  std::function<void(door::Door&)> before;
  std::function<void(door::Door&)> after;
  // The most bytes the lean output may take for the change.
  std::size_t mostBytes;
};

void Nothing(door::Door&) {}

const Change kChanges[] = {
    {"EmptyToFullScreen", Nothing,
     [](door::Door& d) {
       for (int row = 1; row <= 23; ++row)
         WriteAt(d, 1, row, row % 16, (row / 3) % 8,
                 std::string(row < 23 ? 80 : 79, static_cast<char>('A' + row)));
     },
     23 * 80 + 23 * 20},
    {"EmptyToBusy", Nothing, Busy, 1400},
    {"OneChangedCell", Busy, [](door::Door& d) { WriteAt(d, 30, 9, 14, 1, "X"); }, 20},
    {"ColourOnlyChange", Busy,
     [](door::Door& d) {
       door::MoveCursor(d, 1 + (5 * 7) % 40, 5);
       door::SetColour(d, 12, 0);
       door::WriteText(d, "Row 5");
     },
     30},
    {"CursorOnlyMove", Busy, [](door::Door& d) { door::MoveCursor(d, 70, 20); }, 10},
    {"CursorOneColumnOn", Busy, [](door::Door& d) { door::MoveCursor(d, 11, 12); }, 3},
    {"BoldOff", [](door::Door& d) { WriteAt(d, 5, 5, 14, 1, "bold"); },
     [](door::Door& d) { WriteAt(d, 5, 5, 6, 1, "dim!"); }, 30},
    {"BlinkOnAndOff",
     [](door::Door& d) {
       WriteAt(d, 5, 6, 12, 8, "blinks");
       WriteAt(d, 5, 7, 12, 0, "steady");
     },
     [](door::Door& d) {
       WriteAt(d, 5, 6, 12, 0, "steady");
       WriteAt(d, 5, 7, 12, 8, "blinks");
     },
     60},
    {"BlinkingBlanks", [](door::Door& d) { WriteAt(d, 1, 3, 7, 0, std::string(20, ' ')); },
     [](door::Door& d) { WriteAt(d, 1, 3, 7, 9, std::string(20, ' ')); }, 40},
    {"WrapAtColumnEighty", Nothing,
     [](door::Door& d) {
       WriteAt(d, 75, 4, 11, 0, "0123456789abcdef");
       WriteAt(d, 71, 22, 10, 0, "0123456789abcdef");
     },
     60},
    {"LastCellsOfTheLastRow", Busy, [](door::Door& d) { WriteAt(d, 70, 23, 15, 4, "last row."); },
     30},
    {"ClearedScreen", Busy, [](door::Door& d) { sysop::ClearScreen(d); }, 400},
    {"GameArrowsAreGlyphs", Busy,
     [](door::Door& d) { WriteAt(d, 20, 10, 14, 0, "\x10\x11\x1e\x1f"); }, 20},
    {"Panel", Busy,
     [](door::Door& d) {
       for (int row = 8; row <= 15; ++row) WriteAt(d, 20, row, 13, 5, std::string(40, ' '));
       WriteAt(d, 25, 11, 15, 5, "Level Completed!");
     },
     600},
};

class LeanOutputTest : public ::testing::TestWithParam<Change> {};

// The door writes in literal output; the lean bytes are made from the
// screen cells at two moments (after `before`, after `after`).
TEST_P(LeanOutputTest, ShowsWhatTheDoorsOwnBytesShow) {
  const Change& change = GetParam();
  DoorFixture f;
  auto& line = f.MakeRemote();
  f.UseOutput(caller::OutputMode::kLiteral);
  caller::CallerScreen model;
  std::string lean;

  change.before(f.door);
  caller::SendScreenChanges(model, f.door.screen, lean);
  EXPECT_EQ(DifferencesFromCaller(f.door.screen, lean), "");
  const std::size_t before = lean.size();

  change.after(f.door);
  caller::SendScreenChanges(model, f.door.screen, lean);
  EXPECT_EQ(DifferencesFromCaller(f.door.screen, lean), "");
  EXPECT_LE(lean.size() - before, change.mostBytes);

  CallerTerminal literalTerminal;
  literalTerminal.Receive(line.AllSent());
  CallerTerminal leanTerminal;
  leanTerminal.Receive(lean);
  EXPECT_EQ(DifferencesBetween(literalTerminal, leanTerminal), "");
  EXPECT_EQ(leanTerminal.CursorColumn(), f.door.screen.cursorColumn);
  EXPECT_EQ(leanTerminal.CursorRow(), f.door.screen.cursorRow);

  // The model now matches the screen: nothing more to send.
  std::string again;
  caller::SendScreenChanges(model, f.door.screen, again);
  EXPECT_EQ(again, "");
}

INSTANTIATE_TEST_SUITE_P(Changes, LeanOutputTest, ::testing::ValuesIn(kChanges),
                         [](const auto& test) { return std::string(test.param.name); });

// Cells put on the screen directly (as a restored screen puts them): the
// last cell of row 23 is written without scrolling, rows 24 and 25 are never
// touched, and a forgotten model repaints whatever the caller showed.
TEST(LeanOutput, LastCellOfTheWindowNeverScrolls) {
  console::ScreenCells screen;
  for (int column = 1; column <= 80; ++column) {
    screen.Set(column, 1, 'T', 0x1F);
    screen.Set(column, 23, 'B', 0x4E);
  }
  screen.cursorColumn = 80;
  screen.cursorRow = 23;
  caller::CallerScreen model;
  std::string lean;
  caller::SendScreenChanges(model, screen, lean);

  CallerTerminal caller;
  caller.Receive("\x1b[24;1Hstatus row 24\x1b[25;1Hstatus row 25");
  caller.Receive(lean);
  EXPECT_EQ(DifferencesFromCaller(screen, lean), "");
  EXPECT_EQ(caller.At(1, 1).glyph, U'T');
  EXPECT_EQ(caller.At(80, 23).glyph, U'B');
  EXPECT_EQ(caller.At(1, 24).glyph, U's');
  EXPECT_EQ(caller.At(1, 25).glyph, U's');
  EXPECT_EQ(caller.CursorColumn(), 80);
  EXPECT_EQ(caller.CursorRow(), 23);
}

TEST(LeanOutput, ForgottenModelRepaintsWhateverTheCallerShowed) {
  DoorFixture f;
  Busy(f.door);
  caller::CallerScreen model;
  std::string lean;
  caller::SendScreenChanges(model, f.door.screen, lean);

  CallerTerminal caller;
  // Something else drew on the caller's terminal meanwhile.
  std::string scribble = "\x1b[0;1;5;31;46m";
  for (int row = 1; row <= 23; ++row)
    scribble += "\x1b[" + std::to_string(row) + ";1H" + std::string(80, '%');
  caller.Receive(lean + scribble);
  caller::ForgetCallerScreen(model);
  std::string repaint;
  caller::SendScreenChanges(model, f.door.screen, repaint);
  caller.Receive(repaint);

  CallerTerminal fresh;
  fresh.Receive(lean);
  EXPECT_EQ(DifferencesBetween(fresh, caller), "");
}

// Glyphs whose bytes a CP437 terminal acts on are shown by a stand-in, never
// sent as the control itself; a UTF-8 terminal gets every glyph as it is.
TEST(LeanOutput, GlyphsThatAreControlsForTheCaller) {
  const std::string glyphs{'\x07', '\x08', '\x09', '\x0a', '\x0c', '\x0d', '\x1b', '\x01', '\x10'};
  console::ScreenCells screen;
  for (std::size_t i = 0; i < glyphs.size(); ++i)
    screen.Set(static_cast<int>(10 + 2 * i), 5, static_cast<std::uint8_t>(glyphs[i]), 0x0E);

  caller::CallerScreen cp437;
  std::string cp437Bytes;
  caller::SendScreenChanges(cp437, screen, cp437Bytes);
  // (CR and LF may move the cursor; the picture shows they did nothing else.)
  for (char control : {'\x07', '\x08', '\x09', '\x0c'})
    EXPECT_EQ(cp437Bytes.find(control), std::string::npos) << int(control);
  CallerTerminal cp437Caller;
  cp437Caller.Receive(cp437Bytes);
  const std::u32string shown = U"∙█o█+♫<☺►";
  for (std::size_t i = 0; i < glyphs.size(); ++i)
    EXPECT_EQ(cp437Caller.At(static_cast<int>(10 + 2 * i), 5).glyph, shown[i]) << i;

  caller::CallerScreen utf8(caller::Utf8Glyph);
  std::string utf8Bytes;
  caller::SendScreenChanges(utf8, screen, utf8Bytes);
  CallerTerminal utf8Caller(true);
  utf8Caller.Receive(utf8Bytes);
  for (std::size_t i = 0; i < glyphs.size(); ++i)
    EXPECT_EQ(utf8Caller.At(static_cast<int>(10 + 2 * i), 5).glyph,
              console::kCp437ToUnicode[static_cast<std::uint8_t>(glyphs[i])])
        << i;
  EXPECT_EQ(utf8Caller.At(10, 5).foreground, 14);
}

// The exact bytes of small changes: the shortest moves and only the parts
// of the colour that change.
struct SmallChange {
  const char* name;
  std::function<void(console::ScreenCells&)> change;
  std::string bytes;
};

const SmallChange kSmallChanges[] = {
    {"BrightThenDimNeedsAReset",
     [](console::ScreenCells& s) {
       s.Set(5, 3, 'A', 0x0E);
       s.Set(6, 3, 'B', 0x06);
     },
     "\x1b[3;5H\x1b[1;33mA\x1b[0;33;40mB\x1b[H"},
    {"ForegroundOnlyChanges",
     [](console::ScreenCells& s) {
       s.Set(1, 1, 'A', 0x1E);
       s.Set(2, 1, 'B', 0x1B);
     },
     "\x1b[1;33;44mA\x1b[36mB\r"},
    {"ShortGapIsRewritten",
     [](console::ScreenCells& s) {
       s.Set(1, 2, 'A', 0x07);
       s.Set(3, 2, 'B', 0x07);
     },
     "\r\n\x1b[37mA B\x1b[H"},
    {"LongGapIsSkipped",
     [](console::ScreenCells& s) {
       s.Set(1, 2, 'A', 0x07);
       s.Set(30, 2, 'B', 0x07);
     },
     "\r\n\x1b[37mA\x1b[28CB\x1b[H"},
    {"NextRowByLineEnd",
     [](console::ScreenCells& s) {
       s.Set(1, 2, 'A', 0x07);
       s.Set(1, 3, 'B', 0x07);
     },
     "\r\n\x1b[37mA\r\nB\x1b[H"},
    {"BlinkOn", [](console::ScreenCells& s) { s.Set(1, 1, 'A', 0x87); }, "\x1b[5;37mA\b"},
    {"BlankNeedsOnlyTheBackground", [](console::ScreenCells& s) { s.Set(1, 1, ' ', 0x3E); },
     "\x1b[46m \b"},
    {"FourColumnsLeftByBackspaces",
     [](console::ScreenCells& s) {
       s.Set(10, 3, 'A', 0x07);
       s.cursorColumn = 7;
       s.cursorRow = 3;
     },
     "\x1b[3;10H\x1b[37mA\b\b\b\b"},
    {"FiveColumnsLeftByAMove",
     [](console::ScreenCells& s) {
       s.Set(10, 3, 'A', 0x07);
       s.cursorColumn = 6;
       s.cursorRow = 3;
     },
     "\x1b[3;10H\x1b[37mA\x1b[5D"},
    {"RowAboveAndOneLeft",
     [](console::ScreenCells& s) {
       s.Set(10, 3, 'A', 0x07);
       s.cursorColumn = 10;
       s.cursorRow = 2;
     },
     "\x1b[3;10H\x1b[37mA\x1b[A\b"},
    {"RowBelowAndTwoLeft",
     [](console::ScreenCells& s) {
       s.Set(10, 3, 'A', 0x07);
       s.Set(9, 4, 'B', 0x07);
     },
     "\x1b[3;10H\x1b[37mA\x1b[B\b\bB\x1b[H"},
    {"FarLeftByCarriageReturn",
     [](console::ScreenCells& s) {
       s.Set(40, 3, 'A', 0x07);
       s.cursorColumn = 2;
       s.cursorRow = 3;
     },
     "\x1b[3;40H\x1b[37mA\r\x1b[C"},
    {"CursorOnlyRewritesTheBlanksOnItsWay",
     [](console::ScreenCells& s) {
       s.cursorColumn = 4;
       s.cursorRow = 1;
     },
     "   "},
};

class SmallChangeTest : public ::testing::TestWithParam<SmallChange> {};

TEST_P(SmallChangeTest, TakesTheShortestBytes) {
  const SmallChange& change = GetParam();
  console::ScreenCells screen;
  caller::CallerScreen model;
  std::string first;
  caller::SendScreenChanges(model, screen, first);  // a blank screen, cursor home
  change.change(screen);
  std::string bytes;
  caller::SendScreenChanges(model, screen, bytes);
  EXPECT_EQ(bytes, change.bytes);
  EXPECT_EQ(DifferencesFromCaller(screen, first + bytes), "");
}

INSTANTIATE_TEST_SUITE_P(Changes, SmallChangeTest, ::testing::ValuesIn(kSmallChanges),
                         [](const auto& test) { return std::string(test.param.name); });

// A tick's picture may leave the caller's cursor where its last change put
// it; the next picture starts from there, and one that places the cursor
// puts it where the local one is.
TEST(CursorPlacement, WhereDrawnLeavesTheCursorAfterTheLastChange) {
  console::ScreenCells screen;
  caller::CallerScreen model;
  std::string first;
  caller::SendScreenChanges(model, screen, first);  // a blank screen, cursor home
  screen.Set(5, 3, 'A', 0x07);
  std::string tick;
  caller::SendScreenChanges(model, screen, tick, caller::CursorPlacement::kWhereDrawn);
  EXPECT_EQ(tick, "\x1b[3;5H\x1b[37mA");
  CallerTerminal caller;
  caller.Receive(first + tick);
  EXPECT_EQ(caller.CursorColumn(), 6);
  EXPECT_EQ(caller.CursorRow(), 3);

  screen.Set(6, 3, 'B', 0x07);
  std::string next;
  caller::SendScreenChanges(model, screen, next, caller::CursorPlacement::kWhereDrawn);
  EXPECT_EQ(next, "B");

  std::string placed;
  caller::SendScreenChanges(model, screen, placed);
  EXPECT_EQ(placed, "\x1b[H");
  EXPECT_EQ(DifferencesFromCaller(screen, first + tick + next + placed), "");
}

}  // namespace
