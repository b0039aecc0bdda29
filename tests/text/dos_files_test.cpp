#include "text/dos_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "os/files.h"
#include "os/program_end.h"

namespace {

using namespace text;

class FileQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("nibblet-text-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
            "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "Data");
    std::ofstream(dir_ / "BUSY.$$$") << "x";
    std::ofstream(dir_ / "plain") << "x";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string Name(const std::string& name) const { return (dir_ / name).string(); }

  std::filesystem::path dir_;
};

TEST_F(FileQueries, FileExistsIgnoresCaseAndCountsDirectoriesAndPatterns) {
  EXPECT_TRUE(os::FileExists(Name("busy.$$$")));
  EXPECT_TRUE(os::FileExists(Name("DATA")));
  EXPECT_TRUE(os::FileExists(Name("*.$$$")));
  EXPECT_TRUE(os::FileExists(Name("pl?in")));
  EXPECT_FALSE(os::FileExists(Name("*.dat")));
  EXPECT_FALSE(os::FileExists(Name("missing")));
  EXPECT_FALSE(os::FileExists(""));
}

TEST_F(FileQueries, DirExistsOnlyForDirectories) {
  EXPECT_TRUE(os::DirExists(Name("data")));
  EXPECT_FALSE(os::DirExists(Name("plain")));
  EXPECT_FALSE(os::DirExists(Name("missing")));
}

TEST_F(FileQueries, DeleteIfExists) {
  DeleteIfExists(Name("Busy.$$$"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "BUSY.$$$"));
  DeleteIfExists(Name("busy.$$$"));  // already gone: nothing happens
  EXPECT_TRUE(std::filesystem::exists(dir_ / "plain"));
}

TEST_F(FileQueries, FailedDeletionIsFatal) {
  // The name exists (a directory counts) but cannot be deleted as a file.
  try {
    DeleteIfExists(Name("data"));
    FAIL() << "no fatal error";
  } catch (const os::FatalError& error) {
    EXPECT_NE(error.exitCode, 0);
    EXPECT_NE(error.message.find("data"), std::string::npos);
  }
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "Data"));
}

}  // namespace
