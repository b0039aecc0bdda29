// Drop files as BBS packages on Linux write them (tests/session/fixtures):
// WWIV's chain.txt with its seconds as a decimal and its dorinfo1.def with an
// alias and an empty last-name line, and the door32.sys ENiGMA½ writes for a
// door it runs on standard I/O (comm type 2, handle -1). And a drop file
// that cannot be read, told on standard error in plain text.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "console/cp437.h"
#include "os/program_end.h"
#include "session/drop_files.h"
#include "session/session_start.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace {

using session::DropFile;
using testing_support::DoorFixture;
using testing_support::TempWorkDir;

const std::string kFixtures = NIBBLET_SOURCE_DIR "/tests/session/fixtures/";

DropFile Load(const char* word, const std::string& directory) {
  auto loaded = session::LoadDropFile(*session::FindBbsType(word), kFixtures + directory);
  if (const auto* problem = std::get_if<session::DropFileProblem>(&loaded)) {
    ADD_FAILURE() << problem->message;
    return {};
  }
  return std::get<DropFile>(loaded);
}

TEST(PackageDropFiles, WwivChainTxtWithItsSecondsAsADecimal) {
  const DropFile drop = Load("WWIV", "wwiv/");
  EXPECT_EQ(drop.callerName, "Ann Tester");
  EXPECT_EQ(drop.timeLimit, 9);  // 595 seconds
  EXPECT_EQ(drop.securityLevel, 10);
  EXPECT_TRUE(drop.ansiEnabled);
  EXPECT_EQ(drop.baudRate, 38400);
  EXPECT_EQ(drop.comPort, 0);
}

TEST(PackageDropFiles, WwivDorinfoWithAnAliasAndNoLastName) {
  const DropFile drop = Load("RBBS", "wwiv/");
  EXPECT_EQ(drop.callerName, "ANNWWIV6");  // no blank after it
  EXPECT_EQ(drop.timeLimit, 9);
  EXPECT_TRUE(drop.ansiEnabled);
}

TEST(PackageDropFiles, EnigmaDoor32ForADoorOnStandardIo) {
  const DropFile drop = Load("DOOR32", "enigma/");
  EXPECT_EQ(drop.callerName, "Ann Tester");
  EXPECT_EQ(drop.commType, 2);
  EXPECT_EQ(drop.commHandle, -1);
  EXPECT_EQ(drop.timeLimit, 240);
}

// Starts the door on ENiGMA½'s door32.sys with `options`; gives the line
// the door asked for (or none) and what reached standard error.
struct EnigmaStart {
  bool lineOpened = false;
  std::optional<int> exitCode;
  std::string errors;
  door::Connection connection = door::Connection::kLocal;
  std::string message;
};

EnigmaStart StartOnEnigmaDoor32(std::vector<std::string> options) {
  TempWorkDir dir;
  dir.Write("door.cfg", "DOOR32\r\n" + kFixtures + "enigma/\r\n\r\n\r\n0\r\n");
  DoorFixture f;
  f.console.interactive = false;
  options.push_back("door.cfg");
  EnigmaStart result;
  ::testing::internal::CaptureStderr();
  try {
    session::DoorStartUp(f.door, session::ParseCommandLine(options), [&](door::Door&) {
      result.lineOpened = true;
      return std::make_unique<testing_support::FakeLine>();
    });
  } catch (const os::ProgramEnd& end) {
    result.exitCode = end.exitCode;
  }
  result.errors = ::testing::internal::GetCapturedStderr();
  result.connection = f.door.session.connection;
  result.message = f.door.lastMessage;
  return result;
}

TEST(PackageDropFiles, LineStdioSaysWhereTheCallerIsWhateverTheCommTypeSays) {
  const EnigmaStart started = StartOnEnigmaDoor32({"--line", "stdio"});
  EXPECT_EQ(started.exitCode, std::nullopt) << started.message;
  EXPECT_TRUE(started.lineOpened);
  EXPECT_EQ(started.connection, door::Connection::kStdio);
  EXPECT_EQ(started.errors, "");
}

TEST(PackageDropFiles, WithoutALineTheMissingSocketIsToldPlainly) {
  const EnigmaStart started = StartOnEnigmaDoor32({});
  EXPECT_EQ(started.exitCode, 0);
  EXPECT_FALSE(started.lineOpened);
  EXPECT_EQ(started.errors,
            "nibblet: ERROR: DOOR32.SYS gives no telnet socket (handle -1); use --line!\n");
}

// A start-up failure over a drop file, headless as under a BBS.
struct FailedStart {
  std::string errors;
  std::string screen;   // rows 1-3 of the local screen
  std::string problem;  // for the call log
  door::CallEnd end = door::CallEnd::kUnnoted;
};

FailedStart StartOn(const std::string& config) {
  DoorFixture f;
  f.console.interactive = false;
  FailedStart result;
  ::testing::internal::CaptureStderr();
  os::RunUntilEnd(
      [&] { session::DoorStartUp(f.door, session::ParseCommandLine({config}), nullptr); });
  result.errors = ::testing::internal::GetCapturedStderr();
  for (int row = 1; row <= 3; ++row) result.screen += f.Row(row) + "\n";
  result.problem = f.door.startUpProblem;
  result.end = f.door.summary.end;
  return result;
}

TEST(StartUpFailureText, StandardErrorAndTheLogGetThePathOnDiskInPlainText) {
  TempWorkDir dir;
  // The drop file WWIV wrote, in lower case, and a seconds line the reader
  // refuses.
  dir.Write("Node1/chain.txt",
            "1\nANN\nAnn Tester\n\n30\nF\n0\n12/14/26\n80\n25\n10\n0\n0\n1\n"
            "1\nlots\n");
  dir.Write("door.cfg", "WWIV\r\nnode1\r\n\r\n\r\n0\r\n");
  const FailedStart failed = StartOn("door.cfg");
  const std::string onDisk = "Node1/chain.txt";
  EXPECT_EQ(failed.errors, "nibblet: ERROR reading from file: " + onDisk + "!\n");
  // The local screen keeps the DOS-style text.
  EXPECT_NE(
      failed.screen.find(console::Cp437("■") + " ERROR reading from file: NODE1\\CHAIN.TXT!"),
      std::string::npos)
      << failed.screen;
  EXPECT_EQ(failed.end, door::CallEnd::kStartUpFailed);
  EXPECT_EQ(failed.problem, "ERROR reading from file: " + onDisk + "!");
}

TEST(StartUpFailureText, AMissingDropFileIsNamedWhereItWasLookedFor) {
  TempWorkDir dir;
  std::filesystem::create_directory(dir.path() / "Node1");
  dir.Write("door.cfg", "WWIV\r\nnode1\r\n\r\n\r\n0\r\n");
  const FailedStart failed = StartOn("door.cfg");
  EXPECT_EQ(failed.errors, "nibblet: ERROR: Node1/CHAIN.TXT not found!\n");
  for (const char c : failed.errors) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
}

}  // namespace
