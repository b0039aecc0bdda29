#include "prompts/line_input.h"

#include <string_view>

#include "text/line_editing.h"
#include "sysop/supervision.h"
#include "prompts/colour_writer.h"

namespace prompts {

std::string ReadLine(door::Door& door, int maxLength, bool keepCase) {
  std::string line = text::EditLine(
      maxLength, keepCase, [&] { return door::WaitKey(door); },
      [&](std::string_view echo) { WriteCoded(door, echo); });
  NewLine(door);
  return line;
}

std::string ReadText(door::Door& door, int maxLength) {
  return ReadLine(door, maxLength, true);
}

}  // namespace prompts
