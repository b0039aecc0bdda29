#include "editor/maze_load_save.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "editor/editor_console.h"
#include "editor_fixture.h"
#include "maze/maze_file.h"
#include "support/temp_dir.h"

namespace {

using editor_testing::EditorFixture;
using editor_testing::Glyphs;
using editor_testing::Special;
using testing_support::TempWorkDir;

const std::string kBlockLine(40, static_cast<char>(176));

std::string DefaultMazeText() {
  return maze::MazeFileText(maze::DefaultMazeLines());
}

class LoadSave : public ::testing::Test, public EditorFixture {
 protected:
  void SetUp() override {
    Start();
    RecordPromptAtPauses();
  }
  std::string Area(int row) const { return Row(row, 21, 60); }

  TempWorkDir dir;
};

TEST(MazeFileName, FromTheAnswer) {
  const std::pair<const char*, const char*> cases[] = {
      {"7", "MAZE.7"},   {"007", "MAZE.7"},  {"999", "MAZE.999"}, {"", "MAZE.0"},
      {"abc", "MAZE.0"}, {"12x", "MAZE.12"}, {"-5", "MAZE.-5"},
  };
  for (const auto& [answer, name] : cases) EXPECT_EQ(editor::MazeFileName(answer), name) << answer;
}

TEST_F(LoadSave, SavingAFreshScreenWrites23LinesOf40Blocks) {
  Press("D1\r");
  std::string expected;
  for (int i = 0; i < 23; ++i) expected += kBlockLine + "\r\n";
  EXPECT_EQ(dir.Read("MAZE.1"), expected);
  EXPECT_EQ(expected.size(), 966u);
  EXPECT_EQ(promptsAtPauses, (std::vector<std::string>{"Saving maze...", "Done!"}));
  EXPECT_EQ(clock.sleeps, (std::vector<int>{500, 500}));
  EXPECT_EQ(Row(24), std::string(80, ' '));
  EXPECT_EQ(Cursor(), std::make_pair(21, 1));
  EXPECT_EQ(editor::Foreground(editor), 7);
}

TEST_F(LoadSave, TheMazeNumberPrompt) {
  std::vector<std::uint8_t> attrs;
  std::string prompt;
  std::pair<int, int> cursor;
  onKeyWait = [&] {
    prompt = TrimmedRow(24);
    cursor = Cursor();
    for (int column : {1, 18, 19, 20, 21}) attrs.push_back(Attr(column, 24));
    console.Type("\r");
  };
  editor::MoveTo(editor, 33, 3);
  Press(Special(console::scan::kF10) + "4\b5");
  EXPECT_EQ(prompt, "Enter maze number : 5");
  EXPECT_EQ(cursor, std::make_pair(22, 24));
  // The words cyan, ": " white, the answer light blue.
  EXPECT_EQ(attrs, (std::vector<std::uint8_t>{0x03, 0x03, 0x0F, 0x0F, 0x09}));
  EXPECT_TRUE(std::filesystem::exists("MAZE.5"));
  EXPECT_FALSE(std::filesystem::exists("MAZE.4"));
}

TEST_F(LoadSave, AnswersWithLeadingZerosOrNothing) {
  Press("D007\r");
  EXPECT_TRUE(std::filesystem::exists("MAZE.7"));
  Press("D\r");
  EXPECT_TRUE(std::filesystem::exists("MAZE.0"));
  // The fourth digit is not taken.
  Press("D1234\r");
  EXPECT_TRUE(std::filesystem::exists("MAZE.123"));
}

TEST_F(LoadSave, SaveThenLoadGivesTheSameFileByteForByte) {
  dir.Write("MAZE.3", DefaultMazeText());
  Press("L3\r");
  for (int row = 1; row <= 23; ++row)
    EXPECT_EQ(Area(row), maze::DefaultMazeLines()[static_cast<std::size_t>(row - 1)]) << row;
  EXPECT_EQ(promptsAtPauses, (std::vector<std::string>{"Loading MAZE.3...", "Done!"}));
  EXPECT_EQ(Cursor(), std::make_pair(21, 1));
  Press("D4\r");
  EXPECT_EQ(dir.Read("MAZE.4"), DefaultMazeText());
  // And back over a cleared area, then saved over the first file.
  Press(".YL4\rD3\ry");
  EXPECT_EQ(dir.Read("MAZE.3"), DefaultMazeText());
  EXPECT_EQ(dir.Read("MAZE.3").size(), 966u);
}

TEST_F(LoadSave, DrawnGlyphsAreSavedAsTheirBytes) {
  Press("  ;<=x");
  Press("D2\r");
  const std::string text = dir.Read("MAZE.2");
  EXPECT_EQ(text.substr(0, 42), Glyphs("  ►Ω■░") + kBlockLine.substr(6) + "\r\n");
}

TEST_F(LoadSave, ShortLinesChangeOnlyTheirOwnCells) {
  std::string file;
  for (int i = 0; i < 23; ++i) file += "  ab  cd  \r\n";
  dir.Write("MAZE.2", file);
  editor::PutGlyph(editor, 45, 4, 'Q');
  Press("L2\r");
  for (int row = 1; row <= 23; ++row) {
    EXPECT_EQ(Area(row).substr(0, 10), "  ab  cd  ") << row;
    EXPECT_EQ(Area(row).substr(10), row == 4
                                        ? kBlockLine.substr(10, 14) + "Q" + kBlockLine.substr(25)
                                        : kBlockLine.substr(10))
        << row;
  }
}

TEST_F(LoadSave, AShortFileAndEmptyLinesLeaveTheirRowsAlone) {
  dir.Write("MAZE.2", "abc\r\n\r\ndef\r\n");
  Press("L2\r");
  EXPECT_EQ(Area(1), "abc" + kBlockLine.substr(3));
  EXPECT_EQ(Area(2), kBlockLine);
  EXPECT_EQ(Area(3), "def" + kBlockLine.substr(3));
  EXPECT_EQ(Area(4), kBlockLine);
}

TEST_F(LoadSave, WhatDoesNotFitTheMazeAreaIsCut) {
  std::string file;
  for (int i = 0; i < 30; ++i)
    file += std::string(40, static_cast<char>('a' + i % 26)) + "OVERFLOW\r\n";
  dir.Write("MAZE.2", file);
  const auto before = editor.screen.bytes;
  Press("L2\r");
  for (int row = 1; row <= 23; ++row)
    EXPECT_EQ(Area(row), std::string(40, static_cast<char>('a' + (row - 1) % 26))) << row;
  // Nothing beyond column 60 or below row 23 changed.
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) {
      if (row <= 23 && column >= 21 && column <= 60) continue;
      const int offset = console::ScreenCells::Offset(column, row);
      ASSERT_EQ(Char(column, row), before[offset]) << column << "," << row;
    }
}

TEST_F(LoadSave, NamesAreFoundWithoutRegardToCase) {
  dir.Write("maze.12", "xyz\r\n");
  Press("L12\r");
  EXPECT_EQ(Area(1).substr(0, 3), "xyz");
  Press("D12\rY");
  EXPECT_EQ(dir.Read("maze.12").size(), 966u);
  EXPECT_FALSE(std::filesystem::exists("MAZE.12") &&
               !std::filesystem::equivalent("MAZE.12", "maze.12"));
}

TEST_F(LoadSave, LoadingAMissingFileSaysSoAndChangesNothing) {
  Press("  ");
  editor::MoveTo(editor, 40, 12);
  const auto before = editor.screen.bytes;
  Press("L9\r");
  EXPECT_EQ(promptsAtPauses, std::vector<std::string>{"MAZE.9 does not exist!"});
  EXPECT_EQ(clock.sleeps, std::vector<int>{500});
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(Area(row), Row(row, 21, 60)) << row;
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + console::ScreenCells::Offset(1, 24),
                         editor.screen.bytes.begin()));
  EXPECT_EQ(Row(24), std::string(80, ' '));
  EXPECT_EQ(Cursor(), std::make_pair(21, 1));
}

struct OverwriteCase {
  std::string answer;
  bool replaced;
  std::vector<std::string> prompts;
};

TEST_F(LoadSave, TheOverwriteQuestion) {
  const std::string question = "MAZE.2 exists, overwrite [y/N] : ";
  const OverwriteCase cases[] = {
      {"\r", false, {question + "No"}},
      {"\n", false, {question + "No"}},
      {"n", false, {question + "No"}},
      {"Zq" + Special(console::scan::kUp) + "N", false, {question + "No"}},
      {"y", true, {question + "Yes", "Saving maze...", "Done!"}},
  };
  for (const OverwriteCase& c : cases) {
    dir.Write("MAZE.2", "old maze\r\n");
    promptsAtPauses.clear();
    Press("D2\r" + c.answer);
    EXPECT_EQ(promptsAtPauses, c.prompts) << c.answer;
    EXPECT_EQ(dir.Read("MAZE.2"), c.replaced
                                      ? maze::MazeFileText(std::vector<std::string>(23, kBlockLine))
                                      : "old maze\r\n")
        << c.answer;
    EXPECT_EQ(Cursor(), std::make_pair(21, 1));
    EXPECT_EQ(Row(24), std::string(80, ' '));
  }
}

TEST_F(LoadSave, AFileThatCannotBeReadOrWrittenKeepsTheMazeOnScreen) {
  std::filesystem::create_directory("MAZE.6");
  Press(" ;");
  const auto before = editor.screen.bytes;
  std::vector<std::string> shown;
  onKeyWait = [&] {
    shown.push_back(TrimmedRow(24));
    console.Type("x");  // any key after the message
  };
  Press("L6\r");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "Cannot read MAZE.6: Is a directory (error 21). Press a key.");
  EXPECT_TRUE(std::equal(before.begin(), before.begin() + console::ScreenCells::Offset(1, 24),
                         editor.screen.bytes.begin()));
  shown.clear();
  Press("D6\ry");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].rfind("Cannot write MAZE.6: Is a directory", 0), 0u) << shown[0];
  EXPECT_EQ(Area(1).substr(0, 2), Glyphs(" ►"));
  EXPECT_EQ(Row(24), std::string(80, ' '));
  EXPECT_EQ(Cursor(), std::make_pair(21, 1));
  // The editor goes on: the maze still saves elsewhere.
  Press("D8\r");
  EXPECT_EQ(dir.Read("MAZE.8").substr(0, 2), Glyphs(" ►"));
}

struct KeptCase {
  std::string keys;  // after a glyph was drawn at the top left corner
  bool changed;      // Esc then asks before leaving
};

// A maze counts as kept once it was loaded or saved; a failed or refused
// save, a missing file and anything drawn afterwards leave it changed.
TEST_F(LoadSave, WhatEscWouldLoseIsWhatDiffersFromTheMazeLastLoadedOrSaved) {
  std::filesystem::create_directory("MAZE.6");
  const KeptCase cases[] = {
      {"", true},
      {"D1\r", false},
      {"D1\r ", true},
      {"L3\r", false},
      {"L3\r ", true},
      {"L9\r", true},           // no such file
      {"D6\ryx", true},         // cannot write: a key after the message
      {"D3\rn", true},          // overwrite refused
      {"D3\ry", false},         // overwrite accepted
      {"D1\rL3\rL1\r", false},  // the first maze back
      {"D1\r" + Special(console::scan::kDel) + "y", true},  // cleared after saving
  };
  for (const KeptCase& c : cases) {
    SCOPED_TRACE(c.keys);
    Start();
    dir.Write("MAZE.3", DefaultMazeText());
    std::filesystem::remove("MAZE.1");
    Press(";" + c.keys);
    EXPECT_EQ(editor::MazeChanged(editor), c.changed);
    // Unchanged, Esc leaves without a question; changed, it asks (here: no).
    if (c.changed) console.Type("n");
    EXPECT_EQ(editor::LeaveQuestion(editor), !c.changed);
    EXPECT_TRUE(console.keys.empty());
  }
}

}  // namespace
