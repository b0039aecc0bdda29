#include "door/text_file_reader.h"

#include <limits>

namespace door {
namespace {
constexpr std::size_t kTextCapacity = 255;
}

std::string TextFileReader::ReadText() {
  std::string line;
  while (pos_ < text_.size() && text_[pos_] != '\n') {
    if (text_[pos_] != '\r' && line.size() < kTextCapacity) line += text_[pos_];
    ++pos_;
  }
  if (pos_ < text_.size()) ++pos_;
  return line;
}

void TextFileReader::SkipLine() {
  ReadText();
}

bool TextFileReader::ReadNumber(std::int32_t& value) {
  while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) <= ' ') ++pos_;
  if (pos_ >= text_.size()) {
    value = 0;
    return true;
  }
  const std::size_t begin = pos_;
  while (pos_ < text_.size() && text_[pos_] != ' ' && text_[pos_] != '\t' && text_[pos_] != '\r' &&
         text_[pos_] != '\n')
    ++pos_;
  const bool ok = ParseWholeNumber(std::string_view(text_).substr(begin, pos_ - begin), value);
  SkipLine();
  return ok;
}

bool ParseWholeNumber(std::string_view token, std::int32_t& value) {
  std::size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) negative = token[i++] == '-';
  int base = 10;
  if (i < token.size() && token[i] == '$') {
    base = 16;
    ++i;
  }
  if (i >= token.size()) return false;
  std::int64_t magnitude = 0;
  for (; i < token.size(); ++i) {
    const char c = token[i];
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      return false;
    magnitude = magnitude * base + digit;
    if (magnitude > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return false;
  }
  const std::int64_t signedValue = negative ? -magnitude : magnitude;
  if (signedValue > std::numeric_limits<std::int32_t>::max()) return false;
  value = static_cast<std::int32_t>(signedValue);
  return true;
}

}  // namespace door
