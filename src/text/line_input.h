// Line input: a short field read key by key through WaitKey, echoed through
// the colour-code writer, with Backspace (and DEL), Ctrl-U and Ctrl-X.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "door/door.h"

namespace text {

// The editing rules of line input for any key source and echo: printable
// keys up to `maxLength`, Backspace (and DEL) rub out one, Ctrl-U and Ctrl-X
// the whole line; Enter or Ctrl-N end it, without writing the line end.
std::string EditLine(int maxLength, bool keepCase, const std::function<std::uint8_t()>& nextKey,
                     const std::function<void(std::string_view)>& echo);

std::string ReadLine(door::Door& door, int maxLength, bool keepCase);
std::string ReadText(door::Door& door, int maxLength);

}  // namespace text
