#include "prompts/line_input.h"

#include <string_view>

#include "prompts/colour_writer.h"
#include "sysop/key_wait.h"
#include "sysop/supervision.h"
#include "text/line_editing.h"

namespace prompts {

std::string ReadLine(door::Door& door, int maxLength, bool keepCase) {
  std::string line = text::EditLine(
      maxLength, keepCase, [&] { return sysop::WaitKey(door); },
      [&](std::string_view echo) { WriteCoded(door, echo); });
  NewLine(door);
  return line;
}

std::string ReadText(door::Door& door, int maxLength) {
  return ReadLine(door, maxLength, true);
}

std::optional<std::string> ReadTextOrEscape(door::Door& door, int maxLength) {
  std::optional<std::string> line = text::EditLineOrEscape(
      maxLength, true, [&] { return sysop::WaitKey(door); },
      [&](std::string_view echo) { WriteCoded(door, echo); });
  NewLine(door);
  return line;
}

}  // namespace prompts
