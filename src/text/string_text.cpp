#include "text/string_text.h"

#include <cstddef>
#include <utility>

namespace text {

std::string CutText(std::string text) {
  if (text.size() > kTextCapacity) text.resize(kTextCapacity);
  return text;
}

std::string PadLeft(std::string_view text, int width) {
  std::string result;
  if (width > 0 && text.size() < static_cast<std::size_t>(width))
    result.assign(static_cast<std::size_t>(width) - text.size(), ' ');
  result += text;
  return CutText(std::move(result));
}

std::string UpperText(std::string_view text) {
  return CutText(text::UpperAscii(text));
}

std::string RepeatText(std::string_view text, int count) {
  std::string result;
  for (int i = 0; i < count && !text.empty() && result.size() < kTextCapacity; ++i) result += text;
  return CutText(std::move(result));
}

std::string TwoDigits(std::string_view text) {
  if (text.size() > 2) return std::string(text.substr(text.size() - 2));
  if (text.size() == 1) return "0" + std::string(text);
  return std::string(text);
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace text
