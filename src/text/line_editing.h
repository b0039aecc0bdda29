// The one set of line-editing rules, for any key source and echo: the
// door's line input, the local logon and the maze editor all use it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace text {

// Printable keys (32-126) up to `maxLength` (at most a counted string's
// capacity); Backspace (and DEL) rub out one, Ctrl-U and Ctrl-X the whole
// line; Enter or Ctrl-N end it, without writing the line end. Without
// `keepCase` a to z are upper-cased. Every other key is ignored.
std::string EditLine(int maxLength, bool keepCase, const std::function<std::uint8_t()>& nextKey,
                     const std::function<void(std::string_view)>& echo);
// The same rules, where Esc gives the question up: nothing is given then.
std::optional<std::string> EditLineOrEscape(int maxLength, bool keepCase,
                                            const std::function<std::uint8_t()>& nextKey,
                                            const std::function<void(std::string_view)>& echo);

}  // namespace text
