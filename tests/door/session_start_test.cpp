#include "door/session_start.h"

#include <gtest/gtest.h>

#include <optional>

#include "door/supervision.h"
#include "platform/cp437.h"
#include "platform/program_end.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace {

using testing_support::DoorFixture;
using testing_support::TempWorkDir;

const std::string kBullet = platform::Cp437("■");

// Runs the start-up; gives the exit code when it ended the program.
std::optional<int> StartUp(DoorFixture& f, std::vector<std::string> words) {
  try {
    door::DoorStartUp(f.door, door::ParseCommandLine(words), nullptr);
    return std::nullopt;
  } catch (const platform::ProgramEnd& end) {
    return end.exitCode;
  }
}

bool ScreenShows(const DoorFixture& f, const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (f.Row(row).find(text) != std::string::npos) return true;
  return false;
}

struct FailureCase {
  const char* name;
  std::string configContents;  // empty: no file is written
  std::vector<std::string> arguments;
  std::string message;
};

class StartUpFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(StartUpFailures, BeepTwiceShowTheMessageAndEndWithZero) {
  const auto& c = GetParam();
  TempWorkDir dir;
  if (!c.configContents.empty()) dir.Write("door.cfg", c.configContents);
  DoorFixture f;
  EXPECT_EQ(StartUp(f, c.arguments), 0);
  EXPECT_EQ(f.console.beeps, 2);
  EXPECT_TRUE(ScreenShows(f, c.message)) << f.Row(1) << "\n" << f.Row(2);
  // Kept for standard error, where it outlasts the screen.
  EXPECT_EQ(f.door.lastMessage.rfind(c.message, 0), 0u) << f.door.lastMessage;
}

const FailureCase kFailures[] = {
    {"no_argument", "", {}, kBullet + " ERROR: Config file name not specified on command line!"},
    {"missing_file", "", {"nothere.cfg"}, kBullet + " ERROR: Unable to open file 'nothere.cfg'!"},
    {"line5_not_a_number",
     "GAP\r\nC:\\BBS\r\n\r\n\r\nfast\r\n",
     {"door.cfg", "/L"},
     kBullet + " Error in configuration file 'door.cfg'!"},
    {"binary_file",
     std::string("\x7f"
                 "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x03\0>\0\x01\0\0\0",
                 24),
     {"door.cfg"},
     kBullet + " Error in configuration"},
    {"leading_blank_type",
     " GAP\r\nC:\\BBS\r\n\r\n\r\n0\r\n",
     {"door.cfg"},
     kBullet + " Error in configuration--invalid BBS type ' GAP'!"},
    {"unknown_type_upper_cased",
     "maximus\r\n\r\n\r\n\r\n0\r\n",
     {"door.cfg"},
     kBullet + " Error in configuration--invalid BBS type 'MAXIMUS'!"},
};

INSTANTIATE_TEST_SUITE_P(Cases, StartUpFailures, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LocalLogon, AsksUntilANameIsGivenAndStartsALocalSession) {
  TempWorkDir dir;
  dir.Write("door.cfg", "GAP\nC:\\BBS\n\n\n0\n");
  DoorFixture f;
  f.clock.SetNow({1996, 10, 5, 21, 30, 15});
  f.console.Type("\r");
  f.console.Type("Jo");
  f.console.keys.push_back(8);  // Backspace
  f.console.Type("e Bloggs\r");
  EXPECT_EQ(StartUp(f, {"door.cfg", "/l"}), std::nullopt);
  const auto& s = f.door.session;
  EXPECT_EQ(s.callerName, "Je Bloggs");
  EXPECT_EQ(s.baudRate, 0);
  EXPECT_EQ(s.comPort, 0);
  EXPECT_EQ(s.timeLimit, 60);
  EXPECT_EQ(s.securityLevel, 0);
  EXPECT_TRUE(s.ansiEnabled);
  EXPECT_EQ(s.startHour, 21);
  EXPECT_EQ(s.startMinute, 30);
  EXPECT_EQ(s.startSecond, 15);
  // The logon dialogue is wiped; the window is rows 1-23 above the status line.
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(f.RowTrimmed(row), "") << row;
  EXPECT_EQ(f.door.screen.windowTop, 1);
  EXPECT_EQ(f.door.screen.windowBottom, 23);
  EXPECT_NE(f.Row(25).find("(LOCAL)"), std::string::npos);
  EXPECT_NE(f.Row(24).find("Je Bloggs"), std::string::npos);
}

TEST(LocalLogon, ShowsTheDialogueOnTheLocalScreen) {
  TempWorkDir dir;
  dir.Write("door.cfg", "GAP\n\n\n\n0\n");
  DoorFixture f;
  bool checked = false;
  f.clock.onWait = [&] {
    EXPECT_EQ(f.RowTrimmed(1), kBullet + " Local Logon");
    EXPECT_EQ(f.RowTrimmed(2), kBullet + " Please enter your name:");
    checked = true;
    f.console.Type("Ann\r");
  };
  EXPECT_EQ(StartUp(f, {"door.cfg", "/L"}), std::nullopt);
  EXPECT_TRUE(checked);
}

TEST(LocalLogon, WithoutAKeyboardFailsInsteadOfHanging) {
  TempWorkDir dir;
  dir.Write("door.cfg", "GAP\n\n\n\n0\n");
  DoorFixture f;
  f.console.interactive = false;
  EXPECT_EQ(StartUp(f, {"door.cfg", "/L"}), 0);
  EXPECT_EQ(f.console.beeps, 2);
}

TEST(ReadDoorConfig, KeepsTheLockedRateAndTheDropPath) {
  TempWorkDir dir;
  dir.Write("door.cfg", "wwiv\r\nC:\\BBS\r\nx\r\ny\r\n19200\r\n");
  DoorFixture f;
  StartUp(f, {"door.cfg"});
  EXPECT_EQ(f.door.session.lockedRate, 19200);
  EXPECT_EQ(f.door.session.dropPath, "C:\\BBS\\");
  EXPECT_EQ(f.door.session.bbsType, "WWIV");
}

TEST(ReadDoorConfig, EmptyDropPathBecomesTheRoot) {
  TempWorkDir dir;
  dir.Write("door.cfg", "GAP\n\n\n\n0\n");
  DoorFixture f;
  StartUp(f, {"door.cfg"});
  EXPECT_EQ(f.door.session.dropPath, "\\");
}

TEST(CommandLine, OptionsComeOffBeforeTheArguments) {
  const auto parsed =
      door::ParseCommandLine({"--line", "stdio", "--charset=utf8", "door.cfg", "/L"});
  EXPECT_EQ(parsed.line.kind, door::LineKind::kStdio);
  EXPECT_EQ(parsed.charset, door::Charset::kUtf8);
  EXPECT_EQ(parsed.arguments, (std::vector<std::string>{"door.cfg", "/L"}));
  EXPECT_TRUE(parsed.error.empty());
}

TEST(CommandLine, BadOptionsAreReported) {
  EXPECT_FALSE(door::ParseCommandLine({"--line"}).error.empty());
  EXPECT_FALSE(door::ParseCommandLine({"--charset", "latin1", "x"}).error.empty());
  EXPECT_FALSE(door::ParseCommandLine({"--colour"}).error.empty());
  EXPECT_FALSE(door::ParseCommandLine({"--output", "fast", "x"}).error.empty());
  EXPECT_TRUE(door::ParseCommandLine({"--help"}).help);
  EXPECT_TRUE(door::ParseCommandLine({"--version"}).version);
}

TEST(CommandLine, LineSpecifications) {
  struct Case {
    const char* text;
    bool valid;
    door::LineKind kind;
    int fd;
    const char* device;
  };
  const Case cases[] = {
      {"stdio", true, door::LineKind::kStdio, -1, ""},
      {"socket:7", true, door::LineKind::kSocket, 7, ""},
      {"/dev/ttyS1", true, door::LineKind::kDevice, -1, "/dev/ttyS1"},
      {"socket:", false, {}, 0, ""},
      {"socket:-3", false, {}, 0, ""},
      {"socket:12x", false, {}, 0, ""},
      {"socket:99999999999", false, {}, 0, ""},
      {"STDIO", false, {}, 0, ""},
      {"ttyS0", false, {}, 0, ""},
      {"", false, {}, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto spec = door::ParseLineSpec(c.text);
    ASSERT_EQ(spec.has_value(), c.valid);
    if (!c.valid) continue;
    EXPECT_EQ(spec->kind, c.kind);
    EXPECT_EQ(spec->socketFd, c.fd);
    EXPECT_EQ(spec->device, c.device);
  }
  EXPECT_EQ(door::ParseCommandLine({"--output", "literal", "x"}).output, door::OutputMode::kLiteral);
  EXPECT_EQ(door::ParseCommandLine({"x"}).output, door::OutputMode::kLean);
}

}  // namespace
