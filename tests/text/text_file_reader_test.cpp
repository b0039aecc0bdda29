// The reading rules of the configuration file and the text drop files: a
// text field keeps at most 255 characters of its line; a number field skips
// blanks, tabs, other control characters and line ends before it, runs to
// the next blank, tab or line end, and the rest of its line is skipped.
#include "text/text_file_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextFileReader, ATextFieldKeeps255CharactersAndTheNextFieldIsTheNextLine) {
  const std::string longLine = std::string(255, 'a') + "bcd";
  text::TextFileReader file(longLine + "\r\nnext\r\n");
  EXPECT_EQ(file.ReadText(), std::string(255, 'a'));
  EXPECT_EQ(file.ReadText(), "next");
}

TEST(TextFileReader, NumberFields) {
  struct Case {
    const char* name;
    std::string text;
    bool read;            // false: a read error
    std::int32_t first;   // the number read
    std::int32_t second;  // the number of the field after it
  };
  const Case cases[] = {
      {"a tab ends the number", "12\t34\r\n56\r\n", true, 12, 56},
      {"a blank ends the number", "12 34\r\n56\r\n", true, 12, 56},
      {"tabs before the number are skipped", "\t\t9\r\n3\r\n", true, 9, 3},
      {"other control characters before it are skipped", "\x01\x02\x1b 7\r\n3\r\n", true, 7, 3},
      {"empty lines before it are skipped", "\r\n\r\n  8\r\n4\r\n", true, 8, 4},
      {"a control character inside the number is no number", "5\x01\r\n3\r\n", false, 0, 3},
      {"letters are no number", "12a\r\n3\r\n", false, 0, 3},
      {"end of file gives 0", "", true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    text::TextFileReader file(c.text);
    std::int32_t value = -1;
    EXPECT_EQ(file.ReadNumber(value), c.read);
    EXPECT_EQ(value, c.first);
    std::int32_t next = -1;
    EXPECT_TRUE(file.ReadNumber(next));
    EXPECT_EQ(next, c.second);
  }
}

}  // namespace
