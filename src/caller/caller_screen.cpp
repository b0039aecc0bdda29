#include "caller/caller_screen.h"

#include <algorithm>
#include <cstddef>
#include <span>

#include "caller/ansi_sequences.h"
#include "caller/interpreter_controls.h"
#include "console/cp437.h"
#include "console/pc_colours.h"

namespace caller {
namespace {

constexpr std::uint8_t kBlank = ' ';
// Rows a CR followed by line feeds may go down before a cursor-down sequence
// is always shorter.
constexpr int kMostLineFeeds = 4;

std::uint8_t CharOf(std::uint32_t cell) {
  return static_cast<std::uint8_t>(cell & 0xFF);
}
std::uint8_t AttrOf(std::uint32_t cell) {
  return static_cast<std::uint8_t>((cell >> 8) & 0xFF);
}
std::uint32_t ScreenCell(const console::ScreenCells& screen, int column, int row) {
  const int offset = console::ScreenCells::Offset(column, row);
  return screen.bytes[offset] | (static_cast<std::uint32_t>(screen.bytes[offset + 1]) << 8);
}

bool IsBlank(std::uint32_t cell) {
  return CharOf(cell) == kBlank;
}

// Whether the caller's cell looks like the wanted one: the same glyph in the
// same colours, where a blank shows only its background and blink.
bool LooksSame(std::uint32_t shown, std::uint32_t wanted) {
  if (shown == wanted) return true;
  if (shown == CallerScreen::kUnknownCell) return false;
  return IsBlank(shown) && IsBlank(wanted) && (AttrOf(shown) & 0xF0) == (AttrOf(wanted) & 0xF0);
}

// What a cell asks of the caller's colour; a blank cares for neither bold
// nor the foreground.
struct PenNeed {
  bool blink;
  bool careForeground;
  bool bold;
  int foreground;
  int background;
};

PenNeed NeedOf(std::uint32_t cell) {
  const std::uint8_t attr = AttrOf(cell);
  return {(attr & 0x80) != 0, !IsBlank(cell), (attr & 0x08) != 0, attr & 7, (attr >> 4) & 7};
}

bool PenMeets(const CallerPen& pen, const PenNeed& need) {
  if (!pen.known || pen.blink != need.blink || pen.background != need.background) return false;
  return !need.careForeground || (pen.bold == need.bold && pen.foreground == need.foreground);
}

// Changes the caller's colour as little as the need allows. A terminal
// turns bold and blink off only with a reset (0), after which its colours
// are its defaults, so both colours are then given again.
void SetPen(CallerPen& pen, const PenNeed& need, std::string& out) {
  if (PenMeets(pen, need)) return;
  int parameters[5];
  std::size_t count = 0;
  if (!pen.known || (pen.blink && !need.blink) || (need.careForeground && pen.bold && !need.bold)) {
    pen = CallerPen{true, false, false, -1, -1};
    parameters[count++] = 0;
  }
  if (need.blink && !pen.blink) parameters[count++] = 5;
  if (need.careForeground && need.bold && !pen.bold) parameters[count++] = 1;
  if (need.careForeground && pen.foreground != need.foreground)
    parameters[count++] =
        30 + console::kAnsiDigitOfPcColour[static_cast<std::size_t>(need.foreground)];
  if (pen.background != need.background)
    parameters[count++] =
        40 + console::kAnsiDigitOfPcColour[static_cast<std::size_t>(need.background)];
  if (count == 0) return;
  AppendAnsiRendition(out, std::span<const int>(parameters, count));
  pen.blink = pen.blink || need.blink;
  if (need.careForeground) {
    pen.bold = pen.bold || need.bold;
    pen.foreground = need.foreground;
  }
  pen.background = need.background;
}

// Going left a few columns, backspaces are as short as a move sequence or
// shorter; the door's own line editing relies on these terminals moving the
// cursor back on BS without erasing.
constexpr int kMostBackspaces = 4;

void AppendColumnMove(std::string& out, int from, int to) {
  if (to > from) AppendAnsiMove(out, to - from, 'C');
  if (to < from && from - to <= kMostBackspaces)
    out.append(static_cast<std::size_t>(from - to), '\b');
  else if (to < from)
    AppendAnsiMove(out, from - to, 'D');
}

// The state one row's output works on: the cursor and colour, and the
// model of that row.
struct RowWork {
  const std::array<std::string, 256>* glyphs;
  CallerCursor cursor;
  CallerPen pen;
  std::array<std::uint32_t, kCallerColumns> shown;
  int row;
};

// Rewriting the cells between the cursor and `column` moves the cursor as
// well when they show the same with the present colour; that is often
// shorter than a move sequence. Gives false when they do not.
bool AppendRewrite(const RowWork& work, int column, std::string& out) {
  for (int c = work.cursor.column; c < column; ++c) {
    const std::uint32_t cell = work.shown[static_cast<std::size_t>(c - 1)];
    if (cell == CallerScreen::kUnknownCell || !PenMeets(work.pen, NeedOf(cell))) return false;
    out += (*work.glyphs)[CharOf(cell)];
  }
  return true;
}

// Appends the shortest way the cursor gets from where it is to the cell.
// Rewriting is only tried within the row the work holds. Past the end of a
// row the next glyph goes on to the row below without a move, but only a
// glyph: on many terminals the cursor still stands in column 80 until then.
void MoveCursorTo(RowWork& work, int column, int row, std::string& out, bool glyphFollows) {
  CallerCursor& cursor = work.cursor;
  if (glyphFollows && cursor.state == CallerCursorState::kPastRowEnd && column == 1 &&
      row == cursor.row + 1) {
    cursor = {CallerCursorState::kKnown, column, row};
    return;
  }
  if (cursor.state == CallerCursorState::kKnown && cursor.column == column && cursor.row == row)
    return;
  std::string best;
  AppendShortAnsiPosition(best, column, row);
  if (cursor.state == CallerCursorState::kKnown) {
    std::string candidate;
    const auto consider = [&] {
      if (candidate.size() < best.size()) best = candidate;
      candidate.clear();
    };
    if (cursor.row == row) {
      AppendColumnMove(candidate, cursor.column, column);
      consider();
      if (column > cursor.column && row == work.row) {
        if (AppendRewrite(work, column, candidate)) consider();
        candidate.clear();
      }
      if (column < cursor.column) {
        candidate += '\r';
        AppendColumnMove(candidate, 1, column);
        consider();
      }
    } else {
      AppendAnsiMove(candidate, row > cursor.row ? row - cursor.row : cursor.row - row,
                 row > cursor.row ? 'B' : 'A');
      AppendColumnMove(candidate, cursor.column, column);
      consider();
      if (row > cursor.row && row - cursor.row <= kMostLineFeeds) {
        candidate += '\r';
        candidate.append(static_cast<std::size_t>(row - cursor.row), '\n');
        AppendColumnMove(candidate, 1, column);
        consider();
      }
    }
  }
  out += best;
  cursor = {CallerCursorState::kKnown, column, row};
}

void WriteCell(RowWork& work, int column, std::uint32_t wanted, std::string& out) {
  MoveCursorTo(work, column, work.row, out, true);
  SetPen(work.pen, NeedOf(wanted), out);
  out += (*work.glyphs)[CharOf(wanted)];
  work.shown[static_cast<std::size_t>(column - 1)] = wanted;
  if (column < kCallerColumns)
    work.cursor = {CallerCursorState::kKnown, column + 1, work.row};
  else if (work.row < kCallerRows)
    work.cursor = {CallerCursorState::kPastRowEnd, column, work.row};
  else
    // Column 80 of the last row: whether the terminal waits at the edge or
    // went on to row 24, the cursor is placed afresh before anything else.
    work.cursor = {CallerCursorState::kUnknown, 1, 1};
}

void WriteChangedCells(RowWork& work, const console::ScreenCells& screen, int from,
                       std::string& out) {
  for (int column = from; column <= kCallerColumns; ++column) {
    const std::uint32_t wanted = ScreenCell(screen, column, work.row);
    if (!LooksSame(work.shown[static_cast<std::size_t>(column - 1)], wanted))
      WriteCell(work, column, wanted, out);
  }
}

// The blank an erase to the end of the row leaves: it takes the present
// background (as the door's own screen clears rely on), never blink.
std::uint32_t ErasedCell(int background) {
  return kBlank | (static_cast<std::uint32_t>(background << 4 | 7) << 8);
}

// Blanks the row from `from` to its end in one erase sequence in the
// background, then writes what is not such a blank there.
void EraseThenWrite(RowWork& work, const console::ScreenCells& screen, int from, int background,
                    std::string& out) {
  MoveCursorTo(work, from, work.row, out, false);
  SetPen(work.pen, PenNeed{false, false, false, 0, background}, out);
  out += kAnsiEraseToLineEnd;
  for (int column = from; column <= kCallerColumns; ++column)
    work.shown[static_cast<std::size_t>(column - 1)] = ErasedCell(background);
  WriteChangedCells(work, screen, from, out);
}

// Fewer changed cells than this that an erase could blank, and writing the
// row cell by cell is as short as erasing it.
constexpr int kFewestBlanksForErase = 4;

}  // namespace

void Cp437Glyph(std::uint8_t glyph, std::string& out) {
  for (const auto& control : kInterpreterControls) {
    if (control.byte == glyph) {
      out += static_cast<char>(control.cp437StandIn);
      return;
    }
  }
  out += static_cast<char>(glyph);
}

void Utf8Glyph(std::uint8_t glyph, std::string& out) {
  out += glyph == 0 ? std::string(1, ' ') : console::Utf8Encode(console::kCp437ToUnicode[glyph]);
}

CallerScreen::CallerScreen(const GlyphEncoder& encoder) {
  cells.fill(kUnknownCell);
  for (int glyph = 0; glyph < 256; ++glyph)
    encoder(static_cast<std::uint8_t>(glyph), glyphs[static_cast<std::size_t>(glyph)]);
}

void ForgetCallerScreen(CallerScreen& caller) {
  caller.cells.fill(CallerScreen::kUnknownCell);
  caller.cursor = CallerCursor{};
  caller.pen = CallerPen{};
}

void ClearCallerScreen(CallerScreen& caller, std::string& out) {
  // The plain pen, whatever the door's colour: a terminal with iCE colours
  // (SyncTERM's default) keeps the pen's blink in every blank of a clear and
  // shows it as a bright background. What the door's screen holds that is no
  // plain blank is drawn over it next.
  SetCallerColour(caller, kPlainAttribute, out);
  out += kAnsiClearAndHome;
  caller.cells.fill(ErasedCell(0));
  caller.cursor = {CallerCursorState::kKnown, 1, 1};
}

void SendScreenChanges(CallerScreen& caller, const console::ScreenCells& screen, std::string& out,
                       CursorPlacement placement) {
  RowWork work{&caller.glyphs, caller.cursor, caller.pen, {}, 1};
  std::string cellByCell;
  std::string erasing;
  for (int row = 1; row <= kCallerRows; ++row) {
    auto* shown = &caller.Cell(1, row);
    // An erase is worth trying in the background the row ends in.
    const std::uint32_t rowEnd = ScreenCell(screen, kCallerColumns, row);
    const int background = (AttrOf(rowEnd) >> 4) & 7;
    const bool erasable = IsBlank(rowEnd) && (AttrOf(rowEnd) & 0x80) == 0;
    int firstChange = 0;
    int blanksToErase = 0;
    for (int column = 1; column <= kCallerColumns; ++column) {
      const std::uint32_t wanted = ScreenCell(screen, column, row);
      if (LooksSame(shown[column - 1], wanted)) continue;
      if (firstChange == 0) firstChange = column;
      if (erasable && LooksSame(ErasedCell(background), wanted)) ++blanksToErase;
    }
    if (firstChange == 0) continue;

    work.row = row;
    std::copy_n(shown, kCallerColumns, work.shown.begin());
    RowWork erased = work;
    cellByCell.clear();
    WriteChangedCells(work, screen, firstChange, cellByCell);
    if (blanksToErase >= kFewestBlanksForErase) {
      erasing.clear();
      EraseThenWrite(erased, screen, firstChange, background, erasing);
      if (erasing.size() < cellByCell.size()) {
        work = erased;
        cellByCell.swap(erasing);
      }
    }
    out += cellByCell;
    std::copy_n(work.shown.begin(), kCallerColumns, shown);
  }

  const int column = screen.cursorColumn;
  const int row = screen.cursorRow;
  if (placement == CursorPlacement::kFollowLocal && row >= 1 && row <= kCallerRows && column >= 1 &&
      column <= kCallerColumns) {
    work.row = row;
    std::copy_n(&caller.Cell(1, row), kCallerColumns, work.shown.begin());
    MoveCursorTo(work, column, row, out, false);
  }
  caller.cursor = work.cursor;
  caller.pen = work.pen;
}

void SetCallerColour(CallerScreen& caller, std::uint8_t attribute, std::string& out) {
  caller.pen = CallerPen{};
  SetPen(caller.pen,
         PenNeed{(attribute & 0x80) != 0, true, (attribute & 0x08) != 0, attribute & 7,
                 (attribute >> 4) & 7},
         out);
}

}  // namespace caller
