/*
 * Plays the caller's side of a door session with libvterm. Receive turns the CP437 bytes a caller
 * would get into UTF-8 for libvterm, and At reads each cell back as a glyph with PC colour
 * numbers. DifferencesFromCaller and DifferencesBetween walk rows 1 to 23 cell by cell, against
 * the local screen or another terminal. TextAt and ShowsAt check text and attributes on the local
 * screen. AnswerWaits hooks the fake clock to snapshot the screen at each key wait and feed keys
 * one at a time.
 */
#include "screen_checks.h"

#include <vterm.h>

#include <functional>
#include <vector>

#include "door/console_output.h"
#include "console/cp437.h"
#include "console/pc_colours.h"

namespace screens_test {

namespace {

constexpr int kRows = 25;
constexpr int kColumns = 80;
// Only rows 1 to 23 are compared or filled; rows 24 and 25 of the 25-row terminal are left out.
constexpr int kWindowRows = 23;

// The C0 bytes that act on an ANSI-BBS terminal; the others show a glyph.
bool ActsAsControl(std::uint8_t byte) {
  switch (byte) {
    case 0:
    case 7:
    case 8:
    case 9:
    case 10:
    case 13:
    case 27:
      return true;
    default:
      return false;
  }
}

int PcColour(const VTermColor& colour, bool bright, bool isForeground) {
  // The constructor turns bold into high brightness, so a default foreground reads as 7, or 15
  // when bold.
  if (isForeground && VTERM_COLOR_IS_DEFAULT_FG(&colour)) return bright ? 15 : 7;
  if (!isForeground && VTERM_COLOR_IS_DEFAULT_BG(&colour)) return 0;
  // Colours that are not palette indices, such as direct RGB, report -1 and so never equal a PC
  // colour.
  if (!VTERM_COLOR_IS_INDEXED(&colour)) return -1;
  const int index = colour.indexed.idx;
  // The low three bits pick the ANSI colour digit, mapped to its PC number through the table, and
  // bit 8 is kept; bold then lifts only a dark result.
  int pc = console::kPcColourOfAnsiDigit[static_cast<std::size_t>(index & 7)] + (index & 8);
  if (bright && pc < 8) pc += 8;
  return pc;
}

char32_t Shown(char32_t glyph) {
  // Empty libvterm cells and no-break spaces both count as blanks.
  return (glyph == 0 || glyph == 0xA0) ? U' ' : glyph;
}

std::string Describe(int column, int row, char32_t glyph, int fg, int bg) {
  return "(" + std::to_string(column) + "," + std::to_string(row) + ") '" +
         console::Utf8Encode(glyph) + "' " + std::to_string(fg) + "/" + std::to_string(bg);
}

}  // namespace

CallerTerminal::CallerTerminal(bool utf8) : vt_(vterm_new(kRows, kColumns)), utf8_(utf8) {
  // libvterm always reads UTF-8 here; Receive does the CP437 translation itself when utf8_ is
  // false.
  vterm_set_utf8(vt_, 1);
  VTermState* state = vterm_obtain_state(vt_);
  vterm_state_set_bold_highbright(state, 1);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_reset(screen_, 1);
}

CallerTerminal::~CallerTerminal() {
  vterm_free(vt_);
}

void CallerTerminal::Receive(std::string_view cp437) {
  std::string utf8;
  for (std::size_t i = 0; i < cp437.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(cp437[i]);
    // A form feed becomes clear-screen plus home in either mode.
    if (byte == 12)
      utf8 += "\x1b[2J\x1b[H";  // a form feed clears the screen and homes the cursor
    else if (utf8_)
      utf8 += static_cast<char>(byte);
    else if (byte >= 128 || byte == 127 || (byte < 32 && !ActsAsControl(byte)))
      utf8 += console::Utf8Encode(console::kCp437ToUnicode[byte]);
    else
      utf8 += static_cast<char>(byte);
    // Tests the input bytes read so far, so right after ESC[2J has been passed the cursor is sent
    // home as an ANSI-BBS terminal does; this applies in both modes.
    if (cp437.substr(0, i + 1).ends_with("\x1b[2J")) utf8 += "\x1b[H";
  }
  vterm_input_write(vt_, utf8.data(), utf8.size());
}

CallerTerminal::Cell CallerTerminal::At(int column, int row) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  const bool bold = cell.attrs.bold != 0;
  int background = PcColour(cell.bg, false, false);
  // A set blink attribute is read as a bright background, adding 8.
  if (cell.attrs.blink) background += 8;
  return {Shown(cell.chars[0]), PcColour(cell.fg, bold, true), background};
}

int CallerTerminal::CursorColumn() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.col + 1;
}

int CallerTerminal::CursorRow() const {
  VTermPos pos;
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  return pos.row + 1;
}

std::string DifferencesFromCaller(const console::ScreenCells& local, std::string_view sent) {
  CallerTerminal caller;
  caller.Receive(sent);
  return DifferencesFromCaller(local, caller);
}

std::string DifferencesFromCaller(const console::ScreenCells& local,
                                  const CallerTerminal& caller) {
  std::string differences;
  int count = 0;
  for (int row = 1; row <= kWindowRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const char32_t glyph = Shown(console::kCp437ToUnicode[local.CharAt(column, row)]);
      // The attribute byte keeps the foreground in its low four bits and the background in its
      // high four.
      const int fg = local.AttrAt(column, row) & 15;
      const int bg = local.AttrAt(column, row) >> 4;
      const CallerTerminal::Cell seen = caller.At(column, row);
      const bool same =
          seen.glyph == glyph && seen.background == bg && (glyph == U' ' || seen.foreground == fg);
      if (same) continue;
      // Only the first eight differing cells are described; with more, a final line gives the
      // total, e.g. ten differences give eight lines and then "10 cells differ".
      if (++count <= 8)
        differences += "local " + Describe(column, row, glyph, fg, bg) + " caller " +
                       Describe(column, row, seen.glyph, seen.foreground, seen.background) + "\n";
    }
  }
  if (count > 8) differences += std::to_string(count) + " cells differ\n";
  return differences;
}

std::string DifferencesBetween(const CallerTerminal& a, const CallerTerminal& b, bool withCursor) {
  std::string differences;
  for (int row = 1; row <= 23; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const auto x = a.At(column, row);
      const auto y = b.At(column, row);
      const bool same = x.glyph == y.glyph && x.background == y.background &&
                        (x.glyph == U' ' || x.foreground == y.foreground);
      // Lines stop being added once the report reaches 400 characters, checked before each append,
      // and no total is given.
      if (!same && differences.size() < 400)
        differences += "(" + std::to_string(column) + "," + std::to_string(row) + ") '" +
                       console::Utf8Encode(x.glyph) + "' " + std::to_string(x.foreground) + "/" +
                       std::to_string(x.background) + " vs '" + console::Utf8Encode(y.glyph) +
                       "' " + std::to_string(y.foreground) + "/" + std::to_string(y.background) +
                       "\n";
    }
  }
  if (withCursor && (a.CursorColumn() != b.CursorColumn() || a.CursorRow() != b.CursorRow()))
    differences += "cursor (" + std::to_string(a.CursorColumn()) + "," +
                   std::to_string(a.CursorRow()) + ") vs (" + std::to_string(b.CursorColumn()) +
                   "," + std::to_string(b.CursorRow()) + ")\n";
  return differences;
}

::testing::AssertionResult TextAt(const console::ScreenCells& screen, int column, int row,
                                  std::string_view utf8) {
  const std::string expected = console::Cp437(utf8);
  // Cp437 gives one byte per cell, so a multi-byte UTF-8 glyph such as █ spans one column.
  const std::string shown =
      screen.RowText(row, column, column + static_cast<int>(expected.size()) - 1);
  if (shown == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "at (" << column << "," << row << ") expected \"" << utf8
         << "\" but the screen shows \"" << console::Utf8FromCp437(shown) << "\"";
}

::testing::AssertionResult ShowsAt(const console::ScreenCells& screen, int column, int row,
                                   std::string_view utf8, int foreground, int background) {
  auto text = TextAt(screen, column, row, utf8);
  if (!text) return text;
  const int width = static_cast<int>(console::Cp437(utf8).size());
  // Same packing as the screen attribute: yellow on black is 14 + 16 × 0 = 14.
  const int expected = foreground + 16 * background;
  for (int c = column; c < column + width; ++c) {
    const int attr = screen.AttrAt(c, row);
    if (attr != expected)
      return ::testing::AssertionFailure()
             << "\"" << utf8 << "\" at (" << column << "," << row << "): cell (" << c << "," << row
             << ") has colours " << (attr & 15) << " on " << (attr >> 4) << ", expected "
             << foreground << " on " << background;
  }
  return ::testing::AssertionSuccess();
}

std::vector<WaitSnapshot> AnswerWaits(testing_support::DoorFixture& fixture, std::string keys,
                                      const std::function<void()>& show) {
  std::vector<WaitSnapshot> snapshots;
  std::size_t next = 0;
  fixture.clock.beforeWait = [&] {
    // With no line, as on a local door, the snapshot's sent bytes are empty.
    snapshots.push_back({fixture.door.screen, fixture.line ? fixture.line->AllSent() : ""});
  };
  fixture.clock.onWait = [&] {
    // Types only when nothing is waiting, one key per wait, so keys are not queued ahead of the
    // wait that should read them.
    if (next < keys.size() && !fixture.console.KeyWaiting())
      fixture.console.Type(keys.substr(next++, 1));
  };
  show();
  // The hooks capture this function's locals by reference, so they are cleared before returning,
  // leaving no hook that points at them.
  fixture.clock.beforeWait = nullptr;
  fixture.clock.onWait = nullptr;
  return snapshots;
}

void FillBoard(testing_support::DoorFixture& fixture) {
  for (int row = 1; row <= kWindowRows; ++row) {
    door::MoveCursor(fixture.door, 1, row);
    door::SetColour(fixture.door, 10, 0);
    door::WriteText(fixture.door, std::string(kColumns - 1, '#'));
  }
}

}  // namespace screens_test
