#include "text/text_file_reader.h"

#include <string_view>

#include "text/text_rules.h"

namespace text {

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

bool TextFileReader::ReadNumber(std::int32_t& value, Fraction fraction) {
  while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) <= ' ') ++pos_;
  if (pos_ >= text_.size()) {
    value = 0;
    return true;
  }
  const std::size_t begin = pos_;
  while (pos_ < text_.size() && text_[pos_] != ' ' && text_[pos_] != '\t' && text_[pos_] != '\r' &&
         text_[pos_] != '\n')
    ++pos_;
  std::string_view token = std::string_view(text_).substr(begin, pos_ - begin);
  if (fraction == Fraction::kDropped) {
    const std::size_t point = token.find('.');
    if (point != std::string_view::npos && point > 0 &&
        token.find_first_not_of("0123456789", point + 1) == std::string_view::npos)
      token = token.substr(0, point);
  }
  const auto number = ParseWholeNumber(token);
  value = number.value_or(0);
  SkipLine();
  return number.has_value();
}

}  // namespace text
