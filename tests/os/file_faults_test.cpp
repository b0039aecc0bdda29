// The file layer when the disk fails it: a write that fails part-way leaves
// the file as it was, a whole file that cannot be written is not left in
// pieces, a replaced file survives a failed replacement, and a directory is
// never taken for a file.
#include "support/file_faults.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "os/files.h"
#include "os/owned_descriptor.h"
#include "support/temp_dir.h"

namespace {

using os::OpenFile;
using testing_support::FaultPlan;
using testing_support::ScopedFileFaults;
using testing_support::TempWorkDir;

std::span<const std::uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(FileFaults, AWriteThatFailsPartWayLeavesTheFileAsItWas) {
  const struct {
    const char* what;
    std::int64_t offset;
    std::string record;
    std::size_t bytesFirst;
  } cases[] = {
      {"a record rewritten in the middle", 10, std::string(10, 'N'), 4},
      {"a record rewritten at the start", 0, std::string(10, 'N'), 9},
      {"a record running past the end", 25, std::string(10, 'N'), 7},
      {"a record added at the end", 30, std::string(10, 'N'), 5},
      {"a record past a gap", 40, std::string(10, 'N'), 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempWorkDir work;
    const std::string old = "0123456789abcdefghijABCDEFGHIJ";  // three records of 10
    work.Write("RECORDS.DAT", old);
    int error = 0;
    auto file = OpenFile::Open("records.dat", OpenFile::Mode::kReadWrite, error);
    ASSERT_TRUE(file.has_value()) << error;
    {
      const ScopedFileFaults faults(FaultPlan::DiskFullInside(c.bytesFirst));
      EXPECT_EQ(file->WriteAt(c.offset, Bytes(c.record)), ENOSPC);
      EXPECT_EQ(faults.FaultsGiven(), 1);
    }
    ASSERT_EQ(file->Close(), 0);
    EXPECT_EQ(work.Read("RECORDS.DAT"), old);
  }
}

// A file-size limit refuses the rest of a write for real, as a full disk
// does: the piece of the record written must go again.
TEST(FileFaults, ARealShortWriteIsCutOffAgain) {
  TempWorkDir work;
  work.Write("RECORDS.DAT", std::string(8, 'o'));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{12, 12};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    int error = 0;
    auto file = OpenFile::Open("RECORDS.DAT", OpenFile::Mode::kReadWrite, error);
    if (!file) _exit(3);
    error = file->WriteAt(8, Bytes(std::string(8, 'N')));
    _exit(error == EFBIG ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(work.Read("RECORDS.DAT"), std::string(8, 'o'));
}

TEST(FileFaults, AWholeFileThatCannotBeWrittenIsNotLeftInPieces) {
  TempWorkDir work;
  work.Write("BUSY.$$$", "old");
  const ScopedFileFaults faults(FaultPlan::DiskFullInside(2));
  EXPECT_EQ(os::WriteWholeFile("busy.$$$", "BUSY BUSY BUSY\r\n"), ENOSPC);
  EXPECT_FALSE(std::filesystem::exists("BUSY.$$$"));
}

TEST(FileFaults, AFailedReplacementKeepsTheOldFileAndLeavesNoScratchFile) {
  const struct {
    const char* what;
    FaultPlan fault;
  } cases[] = {
      {"disk full in the new file", FaultPlan::DiskFullInside(3)},
      {"disk full before the first byte", FaultPlan::DiskFull()},
      {"read-only", FaultPlan::ReadOnly()},
      {"the rename refused", FaultPlan{.error = EIO, .steps = {os::FileStep::kRename}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempWorkDir work;
    work.Write("BULLETIN.ANS", "last week's");
    {
      const ScopedFileFaults faults(c.fault);
      EXPECT_EQ(os::ReplaceWholeFile("bulletin.ans", "this week's"), c.fault.error);
    }
    EXPECT_EQ(work.Read("BULLETIN.ANS"), "last week's");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("."))
      names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"BULLETIN.ANS"});
  }
}

TEST(FileFaults, AReplacementGoesWhereALinkPoints) {
  TempWorkDir work;
  std::filesystem::create_directory("bbs");
  work.Write("bbs/TOPTEN.ANS", "old");
  std::filesystem::create_symlink("bbs/TOPTEN.ANS", "TOPTEN.ANS");
  ASSERT_EQ(os::ReplaceWholeFile("TOPTEN.ANS", "new"), 0);
  EXPECT_TRUE(std::filesystem::is_symlink("TOPTEN.ANS"));
  EXPECT_EQ(work.Read("bbs/TOPTEN.ANS"), "new");
}

// A sysop who made the data files readable by the BBS's group only (or
// writable by it, for several BBS users) keeps that after every replacement;
// the new file is flushed to the disk before it is renamed in, synced or not
// as asked.
TEST(FileFaults, AReplacementKeepsThePermissionsAndIsFlushedFirstWhenSynced) {
  for (const auto sync : {os::ReplaceSync::kSynced, os::ReplaceSync::kUnsynced}) {
    for (const auto mode : {std::filesystem::perms{0640}, std::filesystem::perms{0664}}) {
      TempWorkDir work;
      work.Write("Stats.Dat", "old");
      std::filesystem::permissions("Stats.Dat", mode);
      std::vector<os::FileStep> steps;
      auto previous = os::SetFileFaultHook(
          [&steps](os::FileStep step, const std::string&) -> os::FileFault {
            steps.push_back(step);
            return {};
          });
      ASSERT_EQ(os::ReplaceWholeFile("stats.dat", "new", sync), 0);
      os::SetFileFaultHook(std::move(previous));
      EXPECT_EQ(work.Read("Stats.Dat"), "new");
      EXPECT_EQ(std::filesystem::status("Stats.Dat").permissions(), mode);
      using os::FileStep;
      const std::vector<FileStep> synced = {FileStep::kOpenForWriting, FileStep::kWrite,
                                            FileStep::kSync, FileStep::kRename, FileStep::kSync};
      const std::vector<FileStep> unsynced = {FileStep::kOpenForWriting, FileStep::kWrite,
                                              FileStep::kRename};
      EXPECT_EQ(steps, sync == os::ReplaceSync::kSynced ? synced : unsynced);
    }
  }
}

TEST(FileFaults, ADirectoryIsNeverOpenedAsAFile) {
  TempWorkDir work;
  std::filesystem::create_directory("STATS.DAT");
  for (const auto mode :
       {OpenFile::Mode::kReadOnly, OpenFile::Mode::kReadWrite, OpenFile::Mode::kReadWriteCreate}) {
    int error = 0;
    EXPECT_FALSE(OpenFile::Open("stats.dat", mode, error).has_value());
    EXPECT_EQ(error, EISDIR);
  }
  int error = 0;
  EXPECT_FALSE(os::ReadWholeFile("STATS.DAT", error).has_value());
  EXPECT_EQ(error, EISDIR);
}

TEST(OwnedDescriptor, ClosesOnceAndMovesItsOwnership) {
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  close(pipeEnds[1]);
  os::OwnedDescriptor first(pipeEnds[0]);
  os::OwnedDescriptor second(std::move(first));
  EXPECT_FALSE(first.Valid());
  EXPECT_EQ(second.Get(), pipeEnds[0]);
  os::OwnedDescriptor third;
  third = std::move(second);
  EXPECT_FALSE(second.Valid());
  EXPECT_EQ(third.Close(), 0);
  EXPECT_EQ(third.Close(), 0);                 // a second close does nothing
  EXPECT_EQ(fcntl(pipeEnds[0], F_GETFD), -1);  // the descriptor is gone
}

}  // namespace
