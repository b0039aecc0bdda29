/*
 * Tests the monthly top-ten bulletin. TopTenBulletin turns a high-score table into ANSI text, and
 * WriteTopTenBulletin stores that text as NIBBLET.ANS in the working directory. The layout tests
 * feed the text to CallerTerminal and read glyphs and colours cell by cell through Shown and
 * ExpectColours. The write tests cover replacing an older file, a directory in the file's place,
 * injected disk faults, and a write cut short after each of its steps. Throughout, the file on
 * disk must be either the previous bulletin or the complete new one.
 */
#include "screens/top_ten_bulletin.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <iterator>
#include <string>

#include "console/cp437.h"
#include "os/program_end.h"
#include "screen_checks.h"
#include "support/cut_short.h"
#include "support/file_faults.h"
#include "support/temp_dir.h"

namespace {

using screens_test::CallerTerminal;

constexpr int kBlack = 0, kBlue = 1, kLightGrey = 7, kDarkGrey = 8, kLightBlue = 9, kWhite = 15;

// Gives a table of defaults only, which the empty-month test shows to be ten No-One entries at 0.
formats::HighScoreTable EmptyMonth() {
  formats::HighScoreTable table;
  formats::DefaultHighScores(table);
  return table;
}

// The text of columns first..last of a row as the terminal shows it (UTF-8).
std::string Shown(const CallerTerminal& t, int row, int first, int last) {
  // Columns are inclusive at both ends. Each glyph is encoded to UTF-8 so that expectations can be
  // written as UTF-8 literals.
  std::string text;
  for (int column = first; column <= last; ++column)
    text += console::Utf8Encode(t.At(column, row).glyph);
  return text;
}

// The background is checked on every cell. The foreground is checked only where something other
// than a blank is drawn, because a blank's text colour never shows.
void ExpectColours(const CallerTerminal& t, int row, int first, int last, int fg, int bg) {
  for (int column = first; column <= last; ++column) {
    EXPECT_EQ(t.At(column, row).background, bg) << column << "," << row;
    if (t.At(column, row).glyph != U' ') {
      EXPECT_EQ(t.At(column, row).foreground, fg) << column;
    }
  }
}

TEST(TopTenBulletin, FrameAndTitleBlock) {
  CallerTerminal t;
  t.Receive(screens::TopTenBulletin(EmptyMonth()));
  // On each of rows 1 to 20: columns 1 to 8 are blank on black, the grey frame covers columns 9 to
  // 67, and column 68 is black again.
  for (int row = 1; row <= 20; ++row) {
    EXPECT_EQ(Shown(t, row, 1, 8), std::string(8, ' ')) << row;
    ExpectColours(t, row, 1, 8, kLightGrey, kBlack);
    EXPECT_EQ(t.At(9, row).background, kLightGrey) << row;
    EXPECT_EQ(t.At(67, row).background, kLightGrey) << row;
    EXPECT_EQ(t.At(68, row).background, kBlack) << row;
  }
  // Rows 1 and 7 are lines of lower half blocks across the 57 columns from 10 to 66.
  for (const int row : {1, 7}) {
    EXPECT_EQ(Shown(t, row, 10, 66), [] {
      std::string s;
      for (int i = 0; i < 57; ++i) s += "▄";
      return s;
    }()) << row;
    ExpectColours(t, row, 10, 66, kDarkGrey, kLightGrey);
  }
  for (int i = 10; i <= 66; ++i) EXPECT_EQ(t.At(i, 20).glyph, U'▀');
  for (const int row : {2, 3, 4, 5, 6, 8, 9, 18, 19}) {
    EXPECT_EQ(Shown(t, row, 10, 10), "▌") << row;
    EXPECT_EQ(Shown(t, row, 66, 66), "▐") << row;
    ExpectColours(t, row, 10, 10, kDarkGrey, kLightGrey);
    ExpectColours(t, row, 66, 66, kDarkGrey, kLightGrey);
  }
  // The light blue block, its blue shadow, and the grey plate with the title.
  ExpectColours(t, 2, 11, 64, kLightBlue, kBlack);
  EXPECT_EQ(t.At(65, 4).foreground, kBlue);
  EXPECT_EQ(t.At(40, 6).background, kBlue);
  EXPECT_EQ(Shown(t, 3, 14, 14), "┌");
  EXPECT_EQ(Shown(t, 3, 62, 62), "┐");
  EXPECT_EQ(Shown(t, 5, 14, 14), "└");
  EXPECT_EQ(Shown(t, 5, 62, 62), "┘");
  EXPECT_EQ(t.At(14, 3).foreground, kWhite);
  EXPECT_EQ(t.At(14, 4).foreground, kWhite);
  EXPECT_EQ(t.At(62, 4).foreground, kBlack);
  EXPECT_EQ(t.At(40, 5).foreground, kBlack);
  ExpectColours(t, 4, 15, 61, kWhite, kLightGrey);
  // The 15-character title fills columns 30 to 44 on the grey plate.
  EXPECT_EQ(Shown(t, 4, 30, 44), "Nibblet Top Ten");
  ExpectColours(t, 8, 11, 65, kWhite, kBlack);
  EXPECT_EQ(Shown(t, 8, 11, 65), std::string(55, ' '));
}

TEST(TopTenBulletin, EmptyMonthListsTenNoOnes) {
  CallerTerminal t;
  t.Receive(screens::TopTenBulletin(EmptyMonth()));
  // Rank k sits on row 8 + k, right-aligned to end at column 13. From column 15 the line is
  // No-One, then 41 blanks, then the score 0 at column 62 and three blanks to column 65: 6 + 41 +
  // 1 + 3 = 51 columns.
  for (int k = 1; k <= 10; ++k) {
    const int row = 8 + k;
    const std::string rank = std::to_string(k);
    EXPECT_EQ(Shown(t, row, 14 - static_cast<int>(rank.size()), 13), rank);
    ExpectColours(t, row, 11, 13, kWhite, kBlack);
    EXPECT_EQ(Shown(t, row, 15, 65), "No-One" + std::string(23 + 3 + 15, ' ') + "0   ");
    // Only rank 1 is white. Unlike the high-score screen, the bulletin never shows No-One in
    // black.
    ExpectColours(t, row, 15, 62, k == 1 ? kWhite : kLightBlue, kBlack);
  }
}

TEST(TopTenBulletin, LongNameAndLargeScore) {
  formats::HighScoreTable table = EmptyMonth();
  table.names[0] = "Jane Caller";
  table.scores[0] = 1234567;
  table.names[1] = std::string(30, 'N');
  table.scores[1] = 1000;
  table.names[2] = std::string(29, 'M');
  table.scores[2] = 100;
  CallerTerminal t;
  t.Receive(screens::TopTenBulletin(table));

  // Names are padded with blanks. Any name up to 29 characters ends by column 43 and leaves the
  // score ending at column 62.
  EXPECT_EQ(Shown(t, 9, 15, 29), "Jane Caller    ");
  EXPECT_EQ(Shown(t, 9, 53, 62), " 1,234,567");
  EXPECT_EQ(Shown(t, 9, 63, 66), "   ▐");
  ExpectColours(t, 9, 15, 62, kWhite, kBlack);
  // A 30-character name pushes the rest of its line one column right.
  EXPECT_EQ(Shown(t, 10, 15, 44), std::string(30, 'N'));
  // The 30-character name moves everything after it one column right: 1,000 now ends at 63, and
  // the right border moves from 66 to 67.
  EXPECT_EQ(Shown(t, 10, 59, 63), "1,000");
  EXPECT_EQ(Shown(t, 10, 67, 67), "▐");
  ExpectColours(t, 10, 15, 63, kLightBlue, kBlack);
  // 29 characters need no padding and keep the columns.
  EXPECT_EQ(Shown(t, 11, 60, 62), "100");
  EXPECT_EQ(Shown(t, 11, 66, 66), "▐");
}

// Every LF must follow a CR and every CR must precede an LF, so the file uses only CR LF line
// ends. The final escapes reset attributes and move the cursor far left, which leaves it at column
// 1 of row 21, just below the 20-row frame.
TEST(TopTenBulletin, LinesEndInCrLfAndTheLastResetsTheTerminal) {
  const std::string file = screens::TopTenBulletin(EmptyMonth());
  ASSERT_TRUE(file.ends_with("\x1b[0m\x1b[255D\r\n"));
  int lines = 0;
  for (std::size_t i = 0; i < file.size(); ++i) {
    if (file[i] == '\n') {
      ++lines;
      EXPECT_EQ(file[i - 1], '\r') << i;
    } else if (file[i] == '\r') {
      EXPECT_EQ(file[i + 1], '\n') << i;
    }
  }
  EXPECT_GE(lines, 20);
  CallerTerminal t;
  t.Receive(file);
  EXPECT_EQ(t.CursorColumn(), 1);
  EXPECT_EQ(t.CursorRow(), 21);
}

// The older file is much longer than any bulletin, so an exact match shows that the write replaces
// the whole file rather than overwriting its start.
TEST(WriteTopTenBulletin, WritesTheFileInTheWorkingDirectoryReplacingAnOldOne) {
  testing_support::TempWorkDir work;
  work.Write("NIBBLET.ANS", std::string(10000, 'x'));
  formats::HighScoreTable table = EmptyMonth();
  table.names[0] = "Jane Caller";
  screens::WriteTopTenBulletin(table);
  EXPECT_EQ(work.Read("NIBBLET.ANS"), screens::TopTenBulletin(table));
  // Written again at the next call, even when nothing changed.
  std::filesystem::remove(work.path() / "NIBBLET.ANS");
  screens::WriteTopTenBulletin(table);
  EXPECT_EQ(work.Read("NIBBLET.ANS"), screens::TopTenBulletin(table));
}

TEST(WriteTopTenBulletin, AFailureToCreateTheFileIsFatal) {
  testing_support::TempWorkDir work;
  // A directory in the file's place makes creating the file fail with EISDIR. That value becomes
  // the fatal error's exit code, and the message names the file.
  std::filesystem::create_directory(work.path() / "NIBBLET.ANS");
  try {
    screens::WriteTopTenBulletin(EmptyMonth());
    FAIL() << "no fatal error";
  } catch (const os::FatalError& error) {
    EXPECT_EQ(error.exitCode, EISDIR);
    EXPECT_NE(error.message.find("NIBBLET.ANS"), std::string::npos);
  }
}

TEST(WriteTopTenBulletin, AFullDiskOrReadOnlyDirectoryIsFatalAndKeepsTheLastBulletin) {
  using testing_support::FaultPlan;
  // For each fault, the exit code is the fault's errno. The message reads "Runtime error", the
  // number, then the text given for the case.
  const struct {
    FaultPlan fault;
    const char* message;
  } cases[] = {
      {FaultPlan::DiskFullInside(500), "cannot write 'NIBBLET.ANS': No space left on device"},
      {FaultPlan::DiskFull(), "cannot write 'NIBBLET.ANS': No space left on device"},
      {FaultPlan::ReadOnly(), "cannot write 'NIBBLET.ANS': Read-only file system"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    testing_support::TempWorkDir work;
    work.Write("NIBBLET.ANS", "last month's bulletin");
    const testing_support::ScopedFileFaults faults(c.fault);
    try {
      screens::WriteTopTenBulletin(EmptyMonth());
      FAIL() << "no fatal error";
    } catch (const os::FatalError& error) {
      EXPECT_EQ(error.exitCode, c.fault.error);
      EXPECT_EQ(error.message, "Runtime error " + std::to_string(c.fault.error) + ": " + c.message);
    }
    // After a failure the old bulletin is untouched, and the directory holds exactly one entry, so
    // no partly written copy remains.
    EXPECT_EQ(work.Read("NIBBLET.ANS"), "last month's bulletin");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(work.path()),
                            std::filesystem::directory_iterator()),
              1);
  }
}

// A BBS may show the bulletin while a node writes it, and a node may be
// stopped while it writes: after each step of the write the file is the last
// bulletin or the new one, whole, and the next call writes it again.
TEST(WriteTopTenBulletin, StoppedAfterAnyStepItLeavesTheLastBulletinOrTheNewOne) {
  using testing_support::CutBy;
  testing_support::TempWorkDir work;
  formats::HighScoreTable table = EmptyMonth();
  table.names[0] = "Jane Caller";
  const std::string last = "last call's bulletin";
  const std::string next = screens::TopTenBulletin(table);
  const auto write = [&table] { screens::WriteTopTenBulletin(table); };
  work.Write("NIBBLET.ANS", last);
  // StepsOf counts the write's steps. The loop then stops the write after every count from 0,
  // before anything happens, to `steps`, after the last step, once by killing it and once by
  // making it fail.
  const int steps = testing_support::StepsOf(write);
  ASSERT_GE(steps, 4);  // the new copy opened, written, flushed, renamed
  for (const CutBy cut : {CutBy::kKill, CutBy::kFailure}) {
    for (int k = 0; k <= steps; ++k) {
      SCOPED_TRACE(std::string(testing_support::CutName(cut)) + " after step " + std::to_string(k));
      work.Write("NIBBLET.ANS", last);
      testing_support::RunCutShort(write, k, cut);
      const std::string shown = work.Read("NIBBLET.ANS");
      // Part way through, either bulletin is acceptable. Only after every step has run must the
      // new one be in place.
      EXPECT_TRUE(shown == last || shown == next);
      if (k == steps) {
        EXPECT_EQ(shown, next);
      }
      // A full call afterwards must always leave the new bulletin, whatever the cut-short run left
      // behind.
      screens::WriteTopTenBulletin(table);
      EXPECT_EQ(work.Read("NIBBLET.ANS"), next);
    }
  }
}

}  // namespace
