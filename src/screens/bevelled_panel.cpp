/*
 * Draws the bevelled magenta panels row by row: each row becomes one coded text of colour codes
 * and CP437 glyphs, written with a single WriteAt. DrawPanel lays down the whole frame, and
 * DrawCornerMarks, DrawRule and DrawDivider then write over cells inside it, so they belong after
 * it with the same Panel. Every width is derived from the Panel's columns, and every stroke sits
 * on a magenta background.
 */
#include "screens/bevelled_panel.h"

#include <initializer_list>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "prompts/colour_writer.h"
#include "screens/screen_writing.h"

namespace screens {

namespace {

// Pieces of a panel row: a glyph repeated `count` times in one colour, on
// magenta. A row of the panel is written as one coded text.
struct Stroke {
  std::string_view utf8;
  int count;
  Colour foreground;
};

// Each stroke gets its own colour code even when the colour repeats. A stroke whose count is zero
// or less adds nothing, so a panel too narrow for its inner box just loses that run.
void DrawStrokes(door::Door& door, int column, int row, std::initializer_list<Stroke> strokes) {
  std::string coded;
  for (const Stroke& stroke : strokes) {
    if (stroke.count <= 0) continue;
    coded += ColourCode(stroke.foreground, kMagenta);
    const std::string glyph = console::Cp437(stroke.utf8);
    for (int i = 0; i < stroke.count; ++i) coded += glyph;
  }
  WriteAt(door, column, row, coded);
}

}  // namespace

void DrawPanel(door::Door& door, const Panel& p) {
  const int width = p.right - p.left + 1;
  // For {22, 7, 59, 18}, width is 38 and boxInside is 32, so a middle row is 1+1+1+32+1+1+1 = 38
  // cells.
  const int boxInside = width - 6;  // columns between the inner box's sides
  DrawStrokes(door, p.left, p.top,
              {{"█", 1, kLightMagenta}, {"▀", width - 2, kLightMagenta}, {"▄", 1, kDarkGrey}});
  DrawStrokes(door, p.left, p.top + 1,
              {{"█", 1, kLightMagenta},
               {" ", 1, kLightMagenta},
               {"┌", 1, kLightMagenta},
               {"─", boxInside, kLightMagenta},
               {"┐", 1, kBlack},
               {" ", 1, kBlack},
               {"█", 1, kDarkGrey}});
  for (int row = p.top + 2; row <= p.bottom - 2; ++row)
    DrawStrokes(door, p.left, row,
                {{"█", 1, kLightMagenta},
                 {" ", 1, kLightMagenta},
                 {"│", 1, kLightMagenta},
                 {" ", boxInside, kLightMagenta},
                 {"│", 1, kBlack},
                 {" ", 1, kBlack},
                 {"█", 1, kDarkGrey}});
  DrawStrokes(door, p.left, p.bottom - 1,
              {{"█", 1, kLightMagenta},
               {" ", 1, kLightMagenta},
               {"└", 1, kLightMagenta},
               {"─", boxInside, kBlack},
               {"┘", 1, kBlack},
               {" ", 1, kBlack},
               {"█", 1, kDarkGrey}});
  DrawStrokes(door, p.left, p.bottom,
              {{"▀", 1, kLightMagenta}, {"▄", width - 2, kDarkGrey}, {"█", 1, kDarkGrey}});
}

void DrawCornerMarks(door::Door& door, const Panel& p) {
  const std::string mark = console::Cp437("■");
  // The marks sit in the second column inside each side of the inner box, on its first and last
  // interior rows. They are light magenta on the lit left and black on the shadowed right.
  for (const int row : {p.top + 2, p.bottom - 2}) {
    WriteAt(door, p.left + 4, row, ColourCode(kLightMagenta, kMagenta) + mark);
    WriteAt(door, p.right - 4, row, ColourCode(kBlack, kMagenta) + mark);
  }
}

void DrawRule(door::Door& door, int row, int first, int last) {
  DrawRun(door, first, row, last - first + 1, "─", kBlack, kMagenta);
}

void DrawDivider(door::Door& door, const Panel& p, int row) {
  DrawStrokes(door, p.left + 2, row,
              {{"├", 1, kLightMagenta}, {"─", p.right - p.left - 5, kBlack}, {"┤", 1, kBlack}});
}

}  // namespace screens
