// The shared data directory made at the start of a call, when two nodes
// start on a new door directory at the same moment.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "call/call_flow.h"
#include "platform/files.h"
#include "platform/program_end.h"
#include "support/temp_dir.h"

namespace {

// The other node makes `data` (as a directory, or something else of that
// name) just after this node looked for it and before its own mkdir runs.
class OtherNodeFirst {
 public:
  explicit OtherNodeFirst(bool asDirectory) {
    previous_ = platform::SetFileFaultHook(
        [asDirectory](platform::FileStep step, const std::string& hostPath) -> platform::FileFault {
          if (step != platform::FileStep::kMakeDirectory) return {};
          if (asDirectory)
            std::filesystem::create_directory(hostPath);
          else
            std::ofstream(hostPath) << "not a directory";
          return {EEXIST, 0};
        });
  }
  ~OtherNodeFirst() { platform::SetFileFaultHook(std::move(previous_)); }
  OtherNodeFirst(const OtherNodeFirst&) = delete;
  OtherNodeFirst& operator=(const OtherNodeFirst&) = delete;

 private:
  platform::FileFaultHook previous_;
};

TEST(EnsureDataDirectory, ADirectoryAnotherNodeMadeMeanwhileIsUsed) {
  testing_support::TempWorkDir dir;
  OtherNodeFirst other(true);
  EXPECT_NO_THROW(call::EnsureDataDirectory());
  EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "data"));
}

TEST(EnsureDataDirectory, AFileInItsPlaceIsStillAnError) {
  testing_support::TempWorkDir dir;
  OtherNodeFirst other(false);
  EXPECT_THROW(call::EnsureDataDirectory(), platform::FatalError);
}

}  // namespace
