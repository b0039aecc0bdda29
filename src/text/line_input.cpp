#include "text/line_input.h"

#include <string_view>

#include "door/line_editing.h"
#include "door/supervision.h"
#include "text/colour_writer.h"

namespace text {

std::string ReadLine(door::Door& door, int maxLength, bool keepCase) {
  std::string line = door::EditLine(
      maxLength, keepCase, [&] { return door::WaitKey(door); },
      [&](std::string_view echo) { WriteCoded(door, echo); });
  NewLine(door);
  return line;
}

std::string ReadText(door::Door& door, int maxLength) {
  return ReadLine(door, maxLength, true);
}

}  // namespace text
