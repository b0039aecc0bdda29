#include "door/text_file_reader.h"

#include <string_view>

#include "door/dos_text.h"

namespace door {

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
  const auto number = ParseWholeNumber(std::string_view(text_).substr(begin, pos_ - begin));
  value = number.value_or(0);
  SkipLine();
  return number.has_value();
}

}  // namespace door
