// Appending to a shared file and taking its lock without waiting.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>

#include "os/file_lock.h"
#include "os/files.h"
#include "support/temp_dir.h"

namespace {

using testing_support::TempWorkDir;

TEST(AppendToFile, CreatesThenAddsAtTheEnd) {
  TempWorkDir work;
  ASSERT_EQ(os::AppendToFile("log.txt", "one\n"), 0);
  ASSERT_EQ(os::AppendToFile("LOG.TXT", "two\n"), 0);  // found without regard to case
  EXPECT_EQ(work.Read("log.txt"), "one\ntwo\n");
}

TEST(AppendToFile, ReportsWhatStopsIt) {
  TempWorkDir work;
  EXPECT_EQ(os::AppendToFile("missing/log.txt", "x\n"), ENOENT);
  std::filesystem::create_directory("log.txt");
  EXPECT_EQ(os::AppendToFile("log.txt", "x\n"), EISDIR);
}

// A file-size limit lets the first bytes of a write through and refuses the
// rest, as a full disk does: the piece written must not stay behind.
TEST(AppendToFile, AWriteThatFailsPartWayLeavesNothing) {
  TempWorkDir work;
  work.Write("log.txt", "kept\n");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{10, 10};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(2);
    const int error = os::AppendToFile("log.txt", std::string(100, 'x') + "\n");
    _exit(error == EFBIG ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(work.Read("log.txt"), "kept\n");
}

TEST(FileLock, TryAcquireGivesWayToAHolderAndWorksOnceItLetsGo) {
  TempWorkDir work;
  int error = 0;
  auto held = os::FileLock::TryAcquire("shared.lck", error);
  ASSERT_TRUE(held.has_value()) << error;
  EXPECT_FALSE(os::FileLock::TryAcquire("shared.lck", error).has_value());
  EXPECT_EQ(error, 0);  // held by another: no error, just not taken
  held.reset();
  error = 0;
  EXPECT_TRUE(os::FileLock::TryAcquire("shared.lck", error).has_value());
  EXPECT_EQ(error, 0);
}

TEST(FileLock, TryAcquireReportsAnUnopenableFile) {
  TempWorkDir work;
  int error = 0;
  EXPECT_FALSE(os::FileLock::TryAcquire("missing/shared.lck", error).has_value());
  EXPECT_EQ(error, ENOENT);
}

}  // namespace
