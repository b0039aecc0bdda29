// The shared data directory made at the start of a call, when two nodes
// start on a new door directory at the same moment.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "call/call_flow.h"
#include "os/files.h"
#include "os/program_end.h"
#include "support/fakes.h"
#include "support/file_faults.h"
#include "support/temp_dir.h"

namespace {

// The other node makes `data` (as a directory, or something else of that
// name) just after this node looked for it and before its own mkdir runs.
class OtherNodeFirst {
 public:
  explicit OtherNodeFirst(bool asDirectory) {
    previous_ = os::SetFileFaultHook(
        [asDirectory](os::FileStep step, const std::string& hostPath) -> os::FileFault {
          if (step != os::FileStep::kMakeDirectory) return {};
          if (asDirectory)
            std::filesystem::create_directory(hostPath);
          else
            std::ofstream(hostPath) << "not a directory";
          return {EEXIST, 0};
        });
  }
  ~OtherNodeFirst() { os::SetFileFaultHook(std::move(previous_)); }
  OtherNodeFirst(const OtherNodeFirst&) = delete;
  OtherNodeFirst& operator=(const OtherNodeFirst&) = delete;

 private:
  os::FileFaultHook previous_;
};

TEST(EnsureDataDirectory, ADirectoryAnotherNodeMadeMeanwhileIsUsed) {
  testing_support::TempWorkDir dir;
  OtherNodeFirst other(true);
  testing_support::DoorFixture f;
  EXPECT_NO_THROW(call::EnsureDataDirectory(f.door));
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "data"));
}

TEST(EnsureDataDirectory, AFileInItsPlaceIsStillAnError) {
  testing_support::TempWorkDir dir;
  OtherNodeFirst other(false);
  testing_support::DoorFixture f;
  EXPECT_THROW(call::EnsureDataDirectory(f.door), os::FatalError);
}

std::string ThisUser() {
  const passwd* entry = getpwuid(geteuid());
  return entry != nullptr ? entry->pw_name : std::to_string(geteuid());
}

// Whatever the door may not write in its data directory (here refused
// through the file-fault seam, as a directory of another user refuses it)
// ends the start as a failure that names the path, its owner, the user the
// door runs as and the command that puts it right; nothing is written.
TEST(DataWritable, AnEntryTheDoorMayNotWriteIsNamedWithTheFix) {
  struct Case {
    const char* refused;  // the name the seam refuses
    const char* path;     // the path the message names, below the door directory
    int error;
    bool chownFix;
  };
  const Case cases[] = {
      {"data", "data", EACCES, true},
      {"NIBBLET.DAT", "data/NIBBLET.DAT", EACCES, true},
      {"NIBBLET.LOG", "data/NIBBLET.LOG", EPERM, true},
      // A read-only disk is no matter of owners: no chown is offered.
      {"Stats.Dat", "data/Stats.Dat", EROFS, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refused);
    testing_support::TempWorkDir dir;
    dir.Write("data/NIBBLET.DAT", std::string(164, '\0'));
    dir.Write("data/NIBBLET.LOG", "");
    dir.Write("data/Stats.Dat", "");
    const std::string door = std::filesystem::current_path().string();
    testing_support::DoorFixture f;
    f.console.interactive = false;
    ::testing::internal::CaptureStderr();
    {
      testing_support::ScopedFileFaults refused(testing_support::FaultPlan{
          .error = c.error,
          .steps = {
              os::FileStep::kOpenForWriting}}.On(c.refused));
      EXPECT_THROW(call::CheckDataWritable(f.door), os::ProgramEnd);
    }
    const std::string stderrText = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(f.door.summary.end, door::CallEnd::kStartUpFailed);
    const std::string& problem = f.door.startUpProblem;
    EXPECT_NE(problem.find("cannot write " + door + "/" + c.path + " (" + std::strerror(c.error)),
              std::string::npos)
        << problem;
    EXPECT_NE(problem.find("it belongs to " + ThisUser() + " and the door runs as " + ThisUser()),
              std::string::npos)
        << problem;
    const std::string fix = "sudo chown -R " + ThisUser() + ": " + door + "/data";
    EXPECT_EQ(problem.find(fix) != std::string::npos, c.chownFix) << problem;
    // On standard error for the BBS's log, and on the local screen.
    EXPECT_EQ(stderrText, "nibblet: " + problem + "\n");
    bool onScreen = false;
    for (int row = 1; row <= 23; ++row)
      onScreen = onScreen || f.Row(row).find("ERROR: The door cannot write") != std::string::npos;
    EXPECT_TRUE(onScreen);
  }
}

TEST(DataWritable, AWritableDirectoryPasses) {
  testing_support::TempWorkDir dir;
  dir.Write("data/NIBBLET.DAT", "");
  testing_support::DoorFixture f;
  EXPECT_NO_THROW(call::CheckDataWritable(f.door));
}

TEST(DataWritable, ADoorDirectoryThatCannotTakeTheDataDirectoryIsNamedWithTheFix) {
  testing_support::TempWorkDir dir;
  const std::string door = std::filesystem::current_path().string();
  testing_support::DoorFixture f;
  f.console.interactive = false;
  ::testing::internal::CaptureStderr();
  {
    testing_support::ScopedFileFaults refused(
        testing_support::FaultPlan{.error = EACCES, .steps = {os::FileStep::kMakeDirectory}});
    EXPECT_THROW(call::EnsureDataDirectory(f.door), os::ProgramEnd);
  }
  ::testing::internal::GetCapturedStderr();
  const std::string& problem = f.door.startUpProblem;
  EXPECT_NE(problem.find("cannot write " + door + " (Permission denied)"), std::string::npos)
      << problem;
  EXPECT_NE(problem.find("sudo install -d -o " + ThisUser() + " " + door + "/data"),
            std::string::npos)
      << problem;
}

}  // namespace
