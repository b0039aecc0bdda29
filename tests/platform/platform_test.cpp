/*
 * Checks the platform layer: code-page 437 conversion between single bytes and Unicode, an 80x25
 * grid of character and attribute byte pairs whose window confines console writes, host path
 * lookup and wildcard matching without regard to case, file reads and writes at offsets, and a
 * lock file that is taken without waiting. Each file test runs in its own TempWorkDir, so relative
 * names resolve inside it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/cp437.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/screen_cells.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempWorkDir;

TEST(Cp437, EveryByteRoundTripsThroughUnicode) {
  // Byte 0 is never checked; the loop covers 1 to 255.
  for (int b = 1; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string utf8 = platform::Utf8FromCp437(byte);
    // Controls pass through as themselves; every glyph maps back to its byte.
    if (b >= 32 && b != 127) {
      EXPECT_EQ(platform::Cp437(utf8), byte) << b;
    }
    // A negative result would mean the code point has no byte, so every table entry must map back
    // to some byte.
    EXPECT_GE(platform::Cp437FromUnicode(platform::kCp437ToUnicode[b]), 0) << b;
  }
}

TEST(Cp437, GlyphsOfTheGame) {
  // Each UTF-8 character becomes exactly one byte, so ten glyphs give ten bytes.
  EXPECT_EQ(platform::Cp437("■░█∙·Ω►◄═─"), "\xFE\xB0\xDB\xF9\xFA\xEA\x10\x11\xCD\xC4");
  EXPECT_EQ(platform::kCp437ToUnicode[16], U'►');
  EXPECT_EQ(platform::kCp437ToUnicode[24], U'↑');
  EXPECT_EQ(platform::kCp437ToUnicode[30], U'▲');
  EXPECT_EQ(platform::kCp437ToUnicode[31], U'▼');
  EXPECT_EQ(platform::Cp437("€"), "?");  // no glyph in the code page
}

TEST(ScreenCells, FourThousandBytesOfBlankGrey) {
  platform::ScreenCells screen;
  // 80 columns times 25 rows times 2 bytes per cell (character, attribute) gives 4000.
  EXPECT_EQ(screen.bytes.size(), 4000u);
  // Coordinates are column then row, both from 1, so (80, 25) is the last cell.
  EXPECT_EQ(screen.CharAt(80, 25), ' ');
  EXPECT_EQ(screen.AttrAt(1, 1), 7);
  screen.Set(3, 2, 'x', 0x1E);
  // Offset is (row-1)*160 + (column-1)*2: column 3, row 2 gives 160 + 4 = 164, with the attribute
  // at 165.
  EXPECT_EQ(screen.bytes[(2 - 1) * 160 + (3 - 1) * 2], 'x');
  EXPECT_EQ(screen.bytes[(2 - 1) * 160 + (3 - 1) * 2 + 1], 0x1E);
}

TEST(ScreenCells, WindowKeepsWritesInsideItsRows) {
  platform::ScreenCells screen;
  platform::SetWindow(screen, 24, 25);
  // 170 characters are more than the 160 that rows 24 and 25 hold, so the text scrolls inside the
  // window; row 23 stays blank and the cursor stays on row 25.
  platform::ConsoleWrite(screen, std::string(170, 'a'), 0x70);
  EXPECT_EQ(screen.CharAt(1, 23), ' ');
  EXPECT_EQ(screen.cursorRow, 25);
}

TEST(Files, NamesAreFoundWithoutRegardToCase) {
  TempWorkDir dir;
  dir.Write("DATA/HIGHSCOR.DAT", "x");
  dir.Write("maze.12", "m");
  // Existing entries come back in their on-disk spelling, with backslashes turned into slashes.
  EXPECT_EQ(platform::HostPath("data\\HighScor.Dat"), "DATA/HIGHSCOR.DAT");
  // The directory takes its disk spelling even though the file is absent; the absent name keeps
  // its spelling.
  EXPECT_EQ(platform::HostPath("data\\NEW.DAT"), "DATA/NEW.DAT");
  EXPECT_EQ(platform::HostPath("brand/new.dat"), "brand/new.dat");
  EXPECT_TRUE(platform::FileExists("MAZE.12"));
  EXPECT_TRUE(platform::FileExists("MAZE.*"));
  EXPECT_FALSE(platform::FileExists("MAZE.13"));
  // FileExists is also true for a directory, while DirExists is false for a plain file.
  EXPECT_TRUE(platform::FileExists("data"));
  EXPECT_TRUE(platform::DirExists("data"));
  EXPECT_FALSE(platform::DirExists("maze.12"));
  EXPECT_EQ(platform::ListMatching("", "MAZE.*"), std::vector<std::string>{"maze.12"});
}

TEST(Files, OpenFileReadsAndWritesAtOffsets) {
  TempWorkDir dir;
  int error = -1;
  {
    auto file =
        platform::OpenFile::Open("rec.dat", platform::OpenFile::Mode::kCreateTruncate, error);
    ASSERT_TRUE(file);
    const std::uint8_t bytes[3] = {1, 2, 3};
    // Three bytes at offset 5 in an empty file make it 8 bytes long; 0 means success.
    EXPECT_EQ(file->WriteAt(5, bytes), 0);
    EXPECT_EQ(file->Size(), 8);
  }
  auto file = platform::OpenFile::Open("REC.DAT", platform::OpenFile::Mode::kReadOnly, error);
  ASSERT_TRUE(file);
  std::uint8_t got[3];
  EXPECT_EQ(file->ReadAt(5, got), 0);
  EXPECT_EQ(got[2], 3);
  // Only one byte remains at offset 7, and a short read counts as a failure.
  EXPECT_NE(file->ReadAt(7, got), 0);  // short read at the end
  EXPECT_FALSE(platform::OpenFile::Open("none.dat", platform::OpenFile::Mode::kReadWrite, error));
  EXPECT_EQ(error, ENOENT);
}

TEST(FileLock, OneHolderAtATimeAndNoWaiting) {
  TempWorkDir dir;
  int error = -1;
  auto first = platform::FileLock::TryAcquire("node.lck", error);
  ASSERT_TRUE(first);
  EXPECT_EQ(error, 0);
  // Held: another try gives nothing at once, and no error.
  error = -1;
  EXPECT_FALSE(platform::FileLock::TryAcquire("node.lck", error));
  EXPECT_EQ(error, 0);
  // The lock lasts as long as its handle does.
  first.reset();  // released
  EXPECT_TRUE(platform::FileLock::TryAcquire("node.lck", error));
  // A lock file that cannot be made is an error, not a wait.
  EXPECT_FALSE(platform::FileLock::TryAcquire("no-such-dir/node.lck", error));
  EXPECT_EQ(error, ENOENT);
}

TEST(FileLock, FileSystemsWithoutLocksAreToldApartFromFailures) {
  const struct {
    int error;
    bool unsupported;
  } cases[] = {
      {ENOLCK, true},  {EOPNOTSUPP, true}, {ENOSYS, true}, {EINVAL, true},
      {EAGAIN, false}, {EACCES, false},    {EIO, false},   {EBADF, false},
  };
  // Codes that mean the file system cannot lock are set apart from contention and I/O failures.
  for (const auto& c : cases)
    EXPECT_EQ(platform::LockingUnsupported(c.error), c.unsupported) << c.error;
}

}  // namespace
