// Reads the small text files a BBS writes (the door configuration file and
// the text drop files) by the shared rules: a text field is a line up to its
// line end, at most 255 characters kept; a number field skips blanks,
// control characters and line ends, runs to the next blank, tab or line end,
// and the rest of its line is skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace text {

class TextFileReader {
 public:
  explicit TextFileReader(std::string contents) : text_(std::move(contents)) {}

  // The next line's text; at the end of the file an empty text.
  std::string ReadText();
  // Whether a number may carry a decimal fraction, which is then dropped.
  enum class Fraction { kRefused, kDropped };
  // The next number; 0 at the end of the file. False when the token is not a
  // whole number that fits in 32 bits (a read error); with kDropped a token
  // such as "595.00" gives its whole part.
  bool ReadNumber(std::int32_t& value, Fraction fraction = Fraction::kRefused);
  void SkipLine();
  bool AtEnd() const { return pos_ >= text_.size(); }

 private:
  std::string text_;
  std::size_t pos_ = 0;
};

}  // namespace text
