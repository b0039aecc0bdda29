// The bevelled panel: the framed magenta box in which nearly every screen
// shows its text. A light magenta edge on the top and left, a dark grey
// shadow on the right and bottom, and inside a single-line box lit from
// the top left.
#pragma once

#include "door/door.h"

namespace screens {

// Left and right columns, top and bottom rows, from 1.
struct Panel {
  int left;
  int top;
  int right;
  int bottom;
};

// Draws the panel: every cell from left to right and top to bottom on
// magenta, the edge and shadow, the inner box, and a blank interior.
void DrawPanel(door::Door& door, const Panel& panel);

// The "■" marks inside the four corners of the inner box.
void DrawCornerMarks(door::Door& door, const Panel& panel);

// A short rule "─" in black across `row` from column `first` to `last`.
void DrawRule(door::Door& door, int row, int first, int last);

// A divider crossing the inner box from side to side on `row`.
void DrawDivider(door::Door& door, const Panel& panel, int row);

}  // namespace screens
