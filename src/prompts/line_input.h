// Line input: a short field read key by key through WaitKey, echoed through
// the colour-code writer, with the editing rules of text::EditLine.
#pragma once

#include <optional>
#include <string>

#include "door/door.h"

namespace prompts {

std::string ReadLine(door::Door& door, int maxLength, bool keepCase);
std::string ReadText(door::Door& door, int maxLength);
// ReadText where Esc gives the question up: nothing is given then.
std::optional<std::string> ReadTextOrEscape(door::Door& door, int maxLength);

}  // namespace prompts
