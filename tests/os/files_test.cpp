#include <gtest/gtest.h>

#include <vector>

#include "os/file_lock.h"
#include "os/files.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempWorkDir;

TEST(Files, NamesAreFoundWithoutRegardToCase) {
  TempWorkDir dir;
  dir.Write("DATA/HIGHSCOR.DAT", "x");
  dir.Write("maze.12", "m");
  EXPECT_EQ(os::HostPath("data\\HighScor.Dat"), "DATA/HIGHSCOR.DAT");
  EXPECT_EQ(os::HostPath("data\\NEW.DAT"), "DATA/NEW.DAT");
  EXPECT_EQ(os::HostPath("brand/new.dat"), "brand/new.dat");
  EXPECT_TRUE(os::FileExists("MAZE.12"));
  EXPECT_TRUE(os::FileExists("MAZE.*"));
  EXPECT_FALSE(os::FileExists("MAZE.13"));
  EXPECT_TRUE(os::FileExists("data"));
  EXPECT_TRUE(os::DirExists("data"));
  EXPECT_FALSE(os::DirExists("maze.12"));
  EXPECT_EQ(os::ListMatching("", "MAZE.*"), std::vector<std::string>{"maze.12"});
}

TEST(Files, OpenFileReadsAndWritesAtOffsets) {
  TempWorkDir dir;
  int error = -1;
  {
    auto file =
        os::OpenFile::Open("rec.dat", os::OpenFile::Mode::kCreateTruncate, error);
    ASSERT_TRUE(file);
    const std::uint8_t bytes[3] = {1, 2, 3};
    EXPECT_EQ(file->WriteAt(5, bytes), 0);
    EXPECT_EQ(file->Size(), 8);
  }
  auto file = os::OpenFile::Open("REC.DAT", os::OpenFile::Mode::kReadOnly, error);
  ASSERT_TRUE(file);
  std::uint8_t got[3];
  EXPECT_EQ(file->ReadAt(5, got), 0);
  EXPECT_EQ(got[2], 3);
  EXPECT_NE(file->ReadAt(7, got), 0);  // short read at the end
  EXPECT_FALSE(os::OpenFile::Open("none.dat", os::OpenFile::Mode::kReadWrite, error));
  EXPECT_EQ(error, ENOENT);
}

TEST(FileLock, OneHolderAtATimeAndNoWaiting) {
  TempWorkDir dir;
  int error = -1;
  auto first = os::FileLock::TryAcquire("node.lck", error);
  ASSERT_TRUE(first);
  EXPECT_EQ(error, 0);
  // Held: another try gives nothing at once, and no error.
  error = -1;
  EXPECT_FALSE(os::FileLock::TryAcquire("node.lck", error));
  EXPECT_EQ(error, 0);
  first.reset();  // released
  EXPECT_TRUE(os::FileLock::TryAcquire("node.lck", error));
  // A lock file that cannot be made is an error, not a wait.
  EXPECT_FALSE(os::FileLock::TryAcquire("no-such-dir/node.lck", error));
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
  for (const auto& c : cases)
    EXPECT_EQ(os::LockingUnsupported(c.error), c.unsupported) << c.error;
}

}  // namespace
