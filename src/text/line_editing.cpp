#include "text/line_editing.h"

#include <algorithm>
#include <cstddef>

#include "console/pc_keys.h"
#include "text/text_rules.h"

namespace text {
namespace {

constexpr std::uint8_t kBackspace = 8;
constexpr std::uint8_t kDelete = 127;  // what most terminals send for Backspace
constexpr std::uint8_t kCtrlU = 21;
constexpr std::uint8_t kCtrlX = 24;
constexpr std::uint8_t kEnter = 13;
constexpr std::uint8_t kCtrlN = 14;
constexpr std::string_view kRubOut = "\b \b";

std::optional<std::string> Edit(int maxLength, bool keepCase, bool escapeGivesUp,
                                const std::function<std::uint8_t()>& nextKey,
                                const std::function<void(std::string_view)>& echo) {
  const auto limit = static_cast<std::size_t>(std::clamp(maxLength, 0, int{kTextCapacity}));
  std::string line;
  for (;;) {
    std::uint8_t key = nextKey();
    if (!keepCase && key >= 'a' && key <= 'z') key = static_cast<std::uint8_t>(key - 'a' + 'A');
    if (key >= 32 && key <= 126) {
      if (line.size() < limit) {
        line += static_cast<char>(key);
        echo(line.substr(line.size() - 1));
      }
    } else if (key == kBackspace || key == kDelete) {
      if (!line.empty()) {
        echo(kRubOut);
        line.pop_back();
      }
    } else if (key == kCtrlU || key == kCtrlX) {
      while (!line.empty()) {
        line.pop_back();
        echo(kRubOut);
      }
    } else if (key == kEnter || key == kCtrlN) {
      return line;
    } else if (key == console::kEsc && escapeGivesUp) {
      return std::nullopt;
    }
  }
}

}  // namespace

std::string EditLine(int maxLength, bool keepCase, const std::function<std::uint8_t()>& nextKey,
                     const std::function<void(std::string_view)>& echo) {
  return *Edit(maxLength, keepCase, false, nextKey, echo);
}

std::optional<std::string> EditLineOrEscape(int maxLength, bool keepCase,
                                            const std::function<std::uint8_t()>& nextKey,
                                            const std::function<void(std::string_view)>& echo) {
  return Edit(maxLength, keepCase, true, nextKey, echo);
}

}  // namespace text
