/*
 * Tests the door's start-up: parsing the command line and `--line` requests, reading the five-line
 * configuration and each BBS type's drop file, choosing how the caller is connected, the local
 * logon dialogue, and how each failure is reported. Most tests write files into a `TempWorkDir`,
 * run `DoorStartUp` against a `DoorFixture`, and catch `os::ProgramEnd` to learn the exit code. A
 * failed start is expected to beep twice, show the bulleted message on screen and keep it in
 * `lastMessage`. With no interactive console, it instead writes a plain "nibblet: " line to
 * standard error at once. Connection tests pass a line opener lambda that records whether it was
 * called and hands back a `FakeLine`.
 */
#include "session/session_start.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "caller/caller_screen.h"
#include "console/cp437.h"
#include "os/program_end.h"
#include "lines/serial_line.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "sysop/supervision.h"

namespace {

using testing_support::DoorFixture;
using testing_support::TempWorkDir;

// The square that leads every start-up message on screen, followed by one blank; `PlainOf` and the
// standard error checks strip `kBullet.size() + 1` characters to drop both.
const std::string kBullet = console::Cp437("■");

// Runs the start-up; gives the exit code when it ended the program.
std::optional<int> StartUp(DoorFixture& f, std::vector<std::string> words) {
  try {
    session::DoorStartUp(f.door, session::ParseCommandLine(words), nullptr);
    return std::nullopt;
  } catch (const os::ProgramEnd& end) {
    return end.exitCode;
  }
}

// Looks for the text anywhere in rows 1 to 25, which cover the window and both status rows.
bool ScreenShows(const DoorFixture& f, const std::string& text) {
  for (int row = 1; row <= 25; ++row)
    if (f.Row(row).find(text) != std::string::npos) return true;
  return false;
}

// The port goes on the first line and the speed on the second; the caller's name is the tenth
// line, which `BlankNamed` replaces.
std::string DoorSys(const std::string& port, const std::string& speed) {
  return port + "\r\n" + speed +
         "\r\n8\r\n1\r\n19200\r\nY\r\nY\r\nY\r\nY\r\nJOHN DOE\r\nTOWN\r\n1\r\n2\r\n"
         "PW\r\n100\r\n5\r\n01/01/96\r\n3600\r\n60\r\nGR\r\n";
}

// The lines are the comm type, the handle and the speed, then fixed lines holding the caller's
// name and handle. The tests use comm type 0 as local, 1 as serial and 2 as telnet, with the
// handle becoming the socket.
std::string Door32(const std::string& commType, const std::string& handle,
                   const std::string& speed) {
  return commType + "\n" + handle + "\n" + speed +
         "\nMystic\n12\nJane Caller\nJane\n50\n45\n1\n3\n";
}

// The drop file's text with its caller's name replaced.
std::string BlankNamed(std::string text, const std::string& name, const std::string& blank) {
  // Only the first match is replaced; text without the name comes back unchanged.
  const auto at = text.find(name);
  if (at != std::string::npos) text.replace(at, name.size(), blank);
  return text;
}

// The drop directory is node1 and the two lines the door skips are empty; the rate defaults to 0.
std::string Config(const std::string& type, const std::string& rate = "0") {
  return type + "\r\nnode1\r\n\r\n\r\n" + rate + "\r\n";
}

// A text file of `count` lines, each "0", with some lines replaced.
std::string NumberLines(int count, const std::vector<std::pair<int, std::string>>& changes) {
  std::vector<std::string> lines(static_cast<std::size_t>(count), "0");
  for (const auto& [line, text] : changes) lines[static_cast<std::size_t>(line - 1)] = text;
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

std::string PcboardSys(std::uint16_t record) {
  // The record number is stored low byte first at offsets 23 and 24 of 128 blanks. For example,
  // 258 puts 2 at offset 23 and 1 at offset 24.
  std::string bytes(128, ' ');
  bytes[23] = static_cast<char>(record & 0xFF);
  bytes[24] = static_cast<char>(record >> 8);
  return bytes;
}

struct FailureCase {
  const char* name;
  std::string configContents;  // empty: no file is written
  std::vector<std::string> arguments;
  std::string message;
  std::vector<std::pair<std::string, std::string>> files = {};  // other files: name, contents
  bool wholeMessage = true;  // false: `message` is only how the message begins
};

class StartUpFailures : public ::testing::TestWithParam<FailureCase> {};

// What standard error gets: the message in plain text, without the square,
// and with the drop file's path as it lies on disk rather than upper-cased
// with a DOS separator.
std::string PlainOf(const FailureCase& c) {
  // The message loses the bullet and its blank and gains the program prefix. Only the first
  // "NODE1\" is rewritten, and the name after it takes its on-disk case from `c.files`. For
  // example, "ERROR: Could not read from file: NODE1\DOOR.SYS" with the file node1/door.sys
  // becomes "nibblet: ERROR: Could not read from file: node1/door.sys". With no such file the
  // upper-cased name stays.
  std::string plain = "nibblet: " + c.message.substr(kBullet.size() + 1);
  const std::string shownDirectory = "NODE1\\";
  const auto at = plain.find(shownDirectory);
  if (at == std::string::npos) return plain;
  plain.replace(at, shownDirectory.size(), "node1/");
  const std::size_t nameAt = at + std::string("node1/").size();
  for (const auto& [path, contents] : c.files) {
    // The file's name after its first '/'. Every path in the table lies under node1/.
    const std::string onDisk = path.substr(path.find('/') + 1);
    std::string upper = onDisk;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (plain.compare(nameAt, upper.size(), upper) == 0)
      plain.replace(nameAt, upper.size(), onDisk);
  }
  return plain;
}

// Each case runs twice. First with a terminal: the screen and `lastMessage` hold the message and
// standard error stays empty. Then headless: the plain form reaches standard error at once.
TEST_P(StartUpFailures, BeepTwiceShowTheMessageAndEndWithZero) {
  const auto& c = GetParam();
  TempWorkDir dir;
  // An empty `configContents` writes no configuration, as the cases for no argument and a missing
  // file need.
  if (!c.configContents.empty()) dir.Write("door.cfg", c.configContents);
  for (const auto& [name, contents] : c.files) dir.Write(name, contents);
  DoorFixture f;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(StartUp(f, c.arguments), 0);
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(f.console.beeps, 2);
  EXPECT_TRUE(ScreenShows(f, c.message)) << f.Row(1) << "\n" << f.Row(2);
  // Kept for standard error, where it outlasts the screen: main repeats it
  // there once the terminal is given back.
  EXPECT_EQ(f.door.lastMessage.rfind(c.message, 0), 0u) << f.door.lastMessage;
  EXPECT_EQ(errors, "");
  // Without a terminal it reaches standard error at once, for the BBS's log.
  DoorFixture headless;
  headless.console.interactive = false;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(StartUp(headless, c.arguments), 0);
  const std::string headlessErrors = ::testing::internal::GetCapturedStderr();
  // In plain text, as a BBS that shows standard error to its caller relays
  // it to a terminal that may not read UTF-8.
  const std::string shown = PlainOf(c);
  // Only the binary case sets `wholeMessage` false, since the rest of its message is not fixed by
  // the table.
  if (c.wholeMessage)
    EXPECT_EQ(headlessErrors, shown + "\n");
  else
    EXPECT_EQ(headlessErrors.rfind(shown, 0), 0u) << headlessErrors;
}

// Case notes: the binary case gives its length 24 explicitly so its embedded NULs are kept. A type
// with a leading blank is quoted as given, while an unknown type is shown upper-cased, and "gap"
// in lower case is taken. A missing PCBOARD.SYS is told even though USERS is also missing. Against
// a USERS file of 400 zero bytes, records 0 and 2 both fail. A drop file whose name is only blanks
// or control characters, or a DOOR32.SYS with no name and a blank handle, is refused. An IRQ is
// checked only after the drop file is read.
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
     kBullet + " Error in configuration",
     {},
     false},
    {"leading_blank_type",
     " GAP\r\nC:\\BBS\r\n\r\n\r\n0\r\n",
     {"door.cfg"},
     kBullet + " Error in configuration--invalid BBS type ' GAP'!"},
    {"unknown_type_upper_cased",
     "maximus\r\n\r\n\r\n\r\n0\r\n",
     {"door.cfg"},
     kBullet + " Error in configuration--invalid BBS type 'MAXIMUS'!"},
    {"door_sys_missing",
     Config("gap"),
     {"door.cfg"},
     kBullet + " ERROR: NODE1\\DOOR.SYS not found!"},
    {"door_sys_node_not_a_number",
     Config("GAP"),
     {"door.cfg"},
     kBullet + " ERROR: Could not read from file: NODE1\\DOOR.SYS",
     {{"node1/door.sys", NumberLines(20, {{1, "COM1:"}, {4, "x"}})}}},
    {"dorinfo_unreadable",
     Config("RBBS"),
     {"door.cfg"},
     kBullet + " ERROR reading from file: NODE1\\DORINFO1.DEF",
     {{"node1/DORINFO1.DEF", NumberLines(12, {{12, "x"}})}}},
    {"dorinfo_missing",
     Config("RBBS"),
     {"door.cfg"},
     kBullet + " ERROR: NODE1\\DORINFO1.DEF not found!"},
    {"callinfo_unreadable",
     Config("WC"),
     {"door.cfg"},
     kBullet + " ERROR reading from file: NODE1\\CALLINFO.BBS!",
     {{"node1/callinfo.bbs", NumberLines(35, {{35, "x"}})}}},
    {"callinfo_missing",
     Config("WC"),
     {"door.cfg"},
     kBullet + " ERROR: NODE1\\CALLINFO.BBS not found!"},
    {"sfdoors_unreadable",
     Config("SF"),
     {"door.cfg"},
     kBullet + " ERROR reading from file: NODE1\\SFDOORS.DAT!",
     {{"node1/sfdoors.dat", NumberLines(24, {{24, "x"}})}}},
    {"sfdoors_missing",
     Config("SF"),
     {"door.cfg"},
     kBullet + " ERROR: NODE1\\SFDOORS.DAT not found!"},
    {"chain_unreadable",
     Config("WWIV"),
     {"door.cfg"},
     kBullet + " ERROR reading from file: NODE1\\CHAIN.TXT!",
     {{"node1/chain.txt", NumberLines(21, {{16, "1,5"}})}}},
    {"chain_missing",
     Config("WWIV"),
     {"door.cfg"},
     kBullet + " ERROR: NODE1\\CHAIN.TXT not found!"},
    {"tribbs_unreadable",
     Config("TRIBBS"),
     {"door.cfg"},
     kBullet + " ERROR reading from file: NODE1\\TRIBBS.SYS!",
     {{"node1/TRIBBS.SYS", NumberLines(13, {{11, "x"}})}}},
    {"tribbs_missing",
     Config("TRIBBS"),
     {"door.cfg"},
     kBullet + " ERROR: NODE1\\TRIBBS.SYS not found!"},
    {"pcboard_missing_is_told_before_users",
     Config("PCB"),
     {"door.cfg"},
     kBullet + " ERROR: NODE1\\PCBOARD.SYS not found!"},
    {"users_missing",
     Config("PCB"),
     {"door.cfg"},
     kBullet + " ERROR: NODE1\\USERS not found!",
     {{"node1/pcboard.sys", PcboardSys(1)}}},
    {"users_record_0",
     Config("PCB"),
     {"door.cfg"},
     kBullet + " ERROR reading from file: NODE1\\USERS!",
     {{"node1/PCBOARD.SYS", PcboardSys(0)}, {"node1/users", std::string(400, '\0')}}},
    {"users_record_beyond_the_end",
     Config("PCB"),
     {"door.cfg"},
     kBullet + " ERROR reading from file: NODE1\\USERS!",
     {{"node1/PCBOARD.SYS", PcboardSys(2)}, {"node1/USERS", std::string(400, '\0')}}},
    {"pcboard_too_short",
     Config("PCB"),
     {"door.cfg"},
     kBullet + " ERROR reading from file: NODE1\\PCBOARD.SYS!",
     {{"node1/PCBOARD.SYS", "short"}, {"node1/USERS", std::string(400, '\0')}}},
    {"door32_missing",
     Config("door32"),
     {"door.cfg"},
     kBullet + " ERROR: NODE1\\DOOR32.SYS not found!"},
    {"door32_unreadable",
     Config("DOOR32"),
     {"door.cfg"},
     kBullet + " ERROR reading from file: NODE1\\DOOR32.SYS!",
     {{"node1/door32.sys", Door32("9", "0", "0")}}},
    // A caller without a name would share one player record with every other.
    {"door_sys_name_of_blanks",
     Config("GAP"),
     {"door.cfg"},
     kBullet + " ERROR: The drop file gives no caller name!",
     {{"node1/DOOR.SYS", BlankNamed(DoorSys("COM0:", "0"), "JOHN DOE", "   ")}}},
    {"door_sys_name_of_control_characters",
     Config("GAP"),
     {"door.cfg"},
     kBullet + " ERROR: The drop file gives no caller name!",
     {{"node1/DOOR.SYS", BlankNamed(DoorSys("COM0:", "0"), "JOHN DOE", "\x07\x1b\x08")}}},
    {"door32_no_name_and_no_handle",
     Config("DOOR32"),
     {"door.cfg"},
     kBullet + " ERROR: The drop file gives no caller name!",
     {{"node1/door32.sys",
       BlankNamed(BlankNamed(Door32("0", "0", "0"), "Jane Caller", ""), "\nJane\n", "\n \n")}}},
    {"irq_16_after_the_drop_file",
     Config("GAP"),
     {"door.cfg", "16"},
     kBullet + " ERROR: Invalid Nonstandard IRQ!",
     {{"node1/DOOR.SYS", DoorSys("COM0:", "0")}}},
    {"irq_negative",
     Config("GAP"),
     {"door.cfg", "-1"},
     kBullet + " ERROR: Invalid Nonstandard IRQ!",
     {{"node1/DOOR.SYS", DoorSys("COM0:", "0")}}},
};

// The locked rate is told once the drop file is read; the IRQ failure that
// follows leaves it on the screen.
TEST(StartUp, TellsTheLockedRateAfterTheDropFile) {
  TempWorkDir dir;
  dir.Write("door.cfg", Config("GAP", "19200"));
  dir.Write("node1/DOOR.SYS", DoorSys("COM0:", "0"));
  DoorFixture f;
  ::testing::internal::CaptureStderr();
  // "16" is the IRQ argument, one past the highest accepted. Row 1 keeps the rate that was told
  // before the IRQ failed in row 2.
  EXPECT_EQ(StartUp(f, {"door.cfg", "16"}), 0);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(f.RowTrimmed(1), kBullet + " Serial port locked at: 19200");
  EXPECT_EQ(f.RowTrimmed(2), kBullet + " ERROR: Invalid Nonstandard IRQ!");
}

TEST(StartUp, AnIrqArgumentInRangeIsAccepted) {
  // "X", a leading blank and the bounds 0 and 15 are all accepted, unlike 16 and -1 in the failure
  // table; each start then reads the drop file's caller.
  for (const char* argument : {"5", "X", "0", "15", " 7"}) {
    SCOPED_TRACE(argument);
    TempWorkDir dir;
    dir.Write("door.cfg", Config("GAP"));
    dir.Write("node1/DOOR.SYS", DoorSys("COM0:", "0"));
    DoorFixture f;
    EXPECT_EQ(StartUp(f, {"door.cfg", argument}), std::nullopt);
    EXPECT_EQ(f.door.session.callerName, "JOHN DOE");
  }
}

TEST(StartUp, ADropFileThatCannotBeOpened) {
  TempWorkDir dir;
  dir.Write("door.cfg", Config("GAP"));
  std::filesystem::create_directory(dir.path() / "node1");
  // A link to itself exists but never opens, whoever runs the test.
  std::filesystem::create_symlink("DOOR.SYS", dir.path() / "node1" / "DOOR.SYS");
  DoorFixture f;
  f.console.interactive = false;  // the message then reaches standard error at once
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(StartUp(f, {"door.cfg"}), 0);
  // Standard error names the path as it lies on disk and carries the system's reason; the screen
  // shows it upper-cased with a backslash.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "nibblet: ERROR opening file: node1/DOOR.SYS! Too many levels of symbolic links\n");
  EXPECT_TRUE(ScreenShows(f, kBullet + " ERROR opening file: NODE1\\DOOR.SYS! Too many levels"));
}

INSTANTIATE_TEST_SUITE_P(Cases, StartUpFailures, ::testing::ValuesIn(kFailures),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(LocalLogon, AsksUntilANameIsGivenAndStartsALocalSession) {
  TempWorkDir dir;
  dir.Write("door.cfg", "GAP\nC:\\BBS\n\n\n0\n");
  DoorFixture f;
  // The clock is advanced before the logon so that `startMs` can show the minutes count from the
  // logon, not from the program's start.
  f.clock.Advance(7000);  // the program has been running a while
  f.clock.SetNow({1996, 10, 5, 21, 30, 15});
  // The first Enter gives an empty name, so the name is asked again. The Backspace after "Jo"
  // removes the 'o', giving "Je Bloggs".
  f.console.Type("\r");
  f.console.Type("Jo");
  f.console.Type("\b");  // Backspace
  f.console.Type("e Bloggs\r");
  EXPECT_EQ(StartUp(f, {"door.cfg", "/l"}), std::nullopt);
  const auto& s = f.door.session;
  EXPECT_EQ(s.callerName, "Je Bloggs");
  // A local logon has no speed or port, a 60-minute limit and security 0, and ANSI is on.
  EXPECT_EQ(s.baudRate, 0);
  EXPECT_EQ(s.comPort, 0);
  EXPECT_EQ(s.timeLimit, 60);
  EXPECT_EQ(s.securityLevel, 0);
  EXPECT_TRUE(f.door.caller.Ansi());
  EXPECT_EQ(s.startMs, f.clock.ms);  // the minutes used count from here
  // The logon dialogue is wiped; the window is rows 1-23 above the status line.
  for (int row = 1; row <= 23; ++row) EXPECT_EQ(f.RowTrimmed(row), "") << row;
  EXPECT_EQ(f.door.screen.windowTop, 1);
  EXPECT_EQ(f.door.screen.windowBottom, 23);
  EXPECT_NE(f.Row(25).find("(LOCAL)"), std::string::npos);
  EXPECT_NE(f.Row(24).find("Je Bloggs"), std::string::npos);
}

TEST(LocalLogon, BlanksAloneAreNoNameAndTheEndsLoseTheirBlanks) {
  TempWorkDir dir;
  dir.Write("door.cfg", "GAP\nC:\\BBS\n\n\n0\n");
  DoorFixture f;
  // One answer at each wait for a key; the screen then shows how often the
  // name was asked for.
  std::vector<std::string> answers = {"   \r", " \r", "  Jo  Bloggs \r"};
  std::vector<int> asked;
  f.clock.onWait = [&] {
    if (answers.empty()) return;
    int prompts = 0;
    for (int row = 1; row <= 23; ++row)
      if (f.RowTrimmed(row).ends_with(kBullet + " Please enter your name:")) ++prompts;
    asked.push_back(prompts);
    f.console.Type(answers.front());
    answers.erase(answers.begin());
  };
  EXPECT_EQ(StartUp(f, {"door.cfg", "/L"}), std::nullopt);
  EXPECT_EQ(asked, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(f.door.session.callerName, "Jo  Bloggs");
  EXPECT_NE(f.Row(24).find("Jo  Bloggs"), std::string::npos);
}

TEST(DoorStartUp, TakesTheCharsetFromTheCommandLine) {
  TempWorkDir dir;
  dir.Write("door.cfg", "GAP\n\n\n\n0\n");
  DoorFixture f;
  f.console.Type("Ann\r");
  EXPECT_EQ(StartUp(f, {"--charset", "utf8", "door.cfg", "/L"}), std::nullopt);
  EXPECT_EQ(f.door.caller.CurrentCharset(), caller::Charset::kUtf8);
}

TEST(DoorStartUp, TakesTheOutputModeFromTheCommandLine) {
  const std::pair<std::vector<std::string>, caller::OutputMode> cases[] = {
      {{"door.cfg", "/L"}, caller::OutputMode::kLean},
      {{"--output", "literal", "door.cfg", "/L"}, caller::OutputMode::kLiteral},
      {{"--output", "lean", "door.cfg", "/L"}, caller::OutputMode::kLean},
  };
  for (const auto& [words, mode] : cases) {
    TempWorkDir dir;
    dir.Write("door.cfg", "GAP\n\n\n\n0\n");
    DoorFixture f;
    // The fixture starts in the opposite mode, so each case proves the command line set the mode.
    // With no `--output` the mode is lean.
    f.UseOutput(mode == caller::OutputMode::kLean ? caller::OutputMode::kLiteral
                                                : caller::OutputMode::kLean);
    f.console.Type("Ann\r");
    EXPECT_EQ(StartUp(f, words), std::nullopt);
    EXPECT_EQ(f.door.caller.OutputForAnsi(), mode) << words[0];
  }
}

TEST(LocalLogon, ShowsTheDialogueOnTheLocalScreen) {
  TempWorkDir dir;
  dir.Write("door.cfg", "GAP\n\n\n\n0\n");
  DoorFixture f;
  bool checked = false;
  // The check runs at the first wait for a key, when the dialogue is already drawn but no name has
  // been typed.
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
  // A non-interactive console cannot answer the name prompt, so the local logon fails with two
  // beeps and exit code 0 instead of waiting.
  f.console.interactive = false;
  EXPECT_EQ(StartUp(f, {"door.cfg", "/L"}), 0);
  EXPECT_EQ(f.console.beeps, 2);
}

TEST(ReadDoorConfig, KeepsTheLockedRateAndTheDropPath) {
  TempWorkDir dir;
  dir.Write("door.cfg", "wwiv\r\nC:\\BBS\r\nx\r\ny\r\n19200\r\n");
  DoorFixture f;
  // This start ends early for want of a drop file; its result is ignored because the type, rate
  // and drop path were already kept. The type is upper-cased and a backslash is appended to the
  // path.
  StartUp(f, {"door.cfg"});
  EXPECT_EQ(f.door.session.lockedRate, 19200);
  EXPECT_EQ(f.door.session.dropPath, "C:\\BBS\\");
  EXPECT_EQ(f.door.session.bbsType, "WWIV");
}

TEST(ReadDoorConfig, DropPathSeparators) {
  struct Case {
    const char* line;
    const char* dropPath;
  };
  // A backslash is appended unless the line already ends in one, and a path ending in '/' is kept
  // as it is.
  const Case cases[] = {{"C:\\BBS", "C:\\BBS\\"},
                        {"C:\\BBS\\", "C:\\BBS\\"},
                        {"node1", "node1\\"},
                        // A Linux path keeps its own separator.
                        {"/srv/bbs/node1/", "/srv/bbs/node1/"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    TempWorkDir dir;
    dir.Write("door.cfg", std::string("GAP\n") + c.line + "\n\n\n0\n");
    DoorFixture f;
    ::testing::internal::CaptureStderr();
    StartUp(f, {"door.cfg"});
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(f.door.session.dropPath, c.dropPath);
  }
}

TEST(ReadDoorConfig, LocalLogonLeavesTheDropPath) {
  TempWorkDir dir;
  dir.Write("door.cfg", "GAP\nC:\\BBS\n\n\n0\n");
  DoorFixture f;
  f.console.Type("Ann\r");
  // With /L the drop path is left empty and the connection is local, whatever the configuration's
  // second line says.
  EXPECT_EQ(StartUp(f, {"door.cfg", "/L"}), std::nullopt);
  EXPECT_EQ(f.door.session.dropPath, "");
  EXPECT_EQ(f.door.session.connection, door::Connection::kLocal);
}

TEST(ReadDoorConfig, EmptyDropPathBecomesTheRoot) {
  TempWorkDir dir;
  // An empty second line becomes a lone backslash.
  dir.Write("door.cfg", "GAP\n\n\n\n0\n");
  DoorFixture f;
  StartUp(f, {"door.cfg"});
  EXPECT_EQ(f.door.session.dropPath, "\\");
}

// How the caller is connected, from the drop file and --line. The line
// opener stands in for the real one and records that it was asked.
struct ConnectionCase {
  const char* name;
  const char* bbsType;
  const char* dropFileName;
  std::string dropFile;
  std::vector<std::string> options;
  door::Connection connection;
  int socketHandle;
  const char* lineDevice;
  std::int32_t baudRate;
};

class Connections : public ::testing::TestWithParam<ConnectionCase> {};

TEST_P(Connections, ComeFromTheDropFileAndTheLineOption) {
  const auto& c = GetParam();
  TempWorkDir dir;
  dir.Write("door.cfg", std::string(c.bbsType) + "\r\nnode1\r\n\r\n\r\n0\r\n");
  dir.Write(std::string("node1/") + c.dropFileName, c.dropFile);
  DoorFixture f;
  int opened = 0;
  std::vector<std::string> words = c.options;
  words.push_back("door.cfg");
  // The opener runs only for a remote connection, and by then the connection has already been
  // decided; `opened` counts its calls.
  session::DoorStartUp(f.door, session::ParseCommandLine(words), [&](door::Door& d) {
    ++opened;
    EXPECT_EQ(d.session.connection, c.connection);
    return std::make_unique<testing_support::FakeLine>();
  });
  const auto& s = f.door.session;
  EXPECT_EQ(s.connection, c.connection);
  EXPECT_EQ(opened, c.connection == door::Connection::kLocal ? 0 : 1);
  EXPECT_EQ(f.door.Remote(), c.connection != door::Connection::kLocal);
  EXPECT_EQ(s.socketHandle, c.socketHandle);
  EXPECT_EQ(s.lineDevice, c.lineDevice);
  EXPECT_EQ(s.baudRate, c.baudRate);
  // The status line shows the caller the drop file names.
  const std::string name = std::string(c.bbsType) == "GAP" ? "JOHN DOE" : "Jane Caller";
  EXPECT_NE(f.Row(24).find(name), std::string::npos) << f.Row(24);
}

TEST(DoorStartUp, TheCallersTerminalIsDrawnAfreshWhenTheLineStarts) {
  TempWorkDir dir;
  dir.Write("door.cfg", "GAP\r\nnode1\r\n\r\n\r\n0\r\n");
  dir.Write("node1/DOOR.SYS", DoorSys("COM2:", "19200"));
  DoorFixture f;
  // A model left from before believes the caller's terminal blank.
  f.MakeRemote();
  f.UseOutput(caller::OutputMode::kLean);
  sysop::Flush(f.door);
  testing_support::FakeLine* line = nullptr;
  session::DoorStartUp(f.door, session::ParseCommandLine({"door.cfg"}), [&](door::Door&) {
    auto fake = std::make_unique<testing_support::FakeLine>();
    line = fake.get();
    return fake;
  });
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(f.door.caller.CurrentOutputMode(), caller::OutputMode::kLean);
  sysop::Flush(f.door);
  // The caller's screen was cleared whole, whatever the old model believed,
  // and then every cell that is no blank went out.
  caller::CallerScreen fresh;
  // The expected output is built from a fresh `CallerScreen`: a full clear, then every cell of the
  // door's screen that is not blank.
  std::string everything;
  caller::ClearCallerScreen(fresh, everything);
  caller::SendScreenChanges(fresh, f.door.screen, everything);
  // After the question to the caller's terminal (which does not answer).
  EXPECT_EQ(line->AllSent(), std::string("\r\xE2\xA0\xA0\x1b[6n\r   \r") + everything);
  EXPECT_TRUE(everything.starts_with("\x1b[0;37;40m\x1b[2J\x1b[H")) << everything;
}

using door::Connection;
// COM2 maps to /dev/ttyS1, and `--line` with a device keeps the drop file's speed. COM0 stays
// local even with a device given, but stdio or a socket makes it remote. A remote call whose speed
// is 0 gets 38400. DOOR32 comm type 2 is telnet on the handle's socket; type 0 is local unless
// `--line` names a socket.
const ConnectionCase kConnections[] = {
    {"serial_com2",
     "GAP",
     "DOOR.SYS",
     DoorSys("COM2:", "19200"),
     {},
     Connection::kSerial,
     -1,
     "/dev/ttyS1",
     19200},
    {"serial_named_device",
     "GAP",
     "door.sys",
     DoorSys("COM1:", "2400"),
     {"--line", "/dev/ttyUSB0"},
     Connection::kSerial,
     -1,
     "/dev/ttyUSB0",
     2400},
    {"com0_local", "GAP", "DOOR.SYS", DoorSys("COM0:", "19200"), {}, Connection::kLocal, -1, "", 0},
    {"com0_device_stays_local",
     "GAP",
     "DOOR.SYS",
     DoorSys("COM0:", "0"),
     {"--line", "/dev/ttyS0"},
     Connection::kLocal,
     -1,
     "",
     0},
    {"com0_stdio_is_remote",
     "GAP",
     "DOOR.SYS",
     DoorSys("COM0:", "0"),
     {"--line", "stdio"},
     Connection::kStdio,
     -1,
     "",
     38400},
    {"com0_socket_is_remote",
     "GAP",
     "DOOR.SYS",
     DoorSys("COM0:", "0"),
     {"--line=socket:7"},
     Connection::kTelnetSocket,
     7,
     "",
     38400},
    {"stdio_keeps_the_speed",
     "GAP",
     "DOOR.SYS",
     DoorSys("COM1:", "9600"),
     {"--line", "stdio"},
     Connection::kStdio,
     -1,
     "",
     9600},
    {"door32_telnet",
     "DOOR32",
     "DOOR32.SYS",
     Door32("2", "5", "115200"),
     {},
     Connection::kTelnetSocket,
     5,
     "",
     115200},
    {"door32_telnet_without_speed",
     "DOOR32",
     "door32.sys",
     Door32("2", "6", "0"),
     {},
     Connection::kTelnetSocket,
     6,
     "",
     38400},
    {"door32_local",
     "DOOR32",
     "DOOR32.SYS",
     Door32("0", "0", "38400"),
     {},
     Connection::kLocal,
     -1,
     "",
     0},
    {"door32_local_with_a_socket_given",
     "DOOR32",
     "DOOR32.SYS",
     Door32("0", "0", "0"),
     {"--line", "socket:9"},
     Connection::kTelnetSocket,
     9,
     "",
     38400},
    {"door32_serial_on_a_named_device",
     "DOOR32",
     "DOOR32.SYS",
     Door32("1", "3", "57600"),
     {"--line", "/dev/ttyS2"},
     Connection::kSerial,
     -1,
     "/dev/ttyS2",
     57600},
};

INSTANTIATE_TEST_SUITE_P(Cases, Connections, ::testing::ValuesIn(kConnections),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(Connections, ARemoteDropFileWithoutAPortIsRefused) {
  // COM5 lies outside COM1 to COM4, and DOOR32 comm type 1 names no port. Without `--line`, both
  // are refused before the opener runs, which is why the opener may return an empty pointer here.
  for (const auto& [type, name, contents] :
       {std::tuple{"GAP", "DOOR.SYS", DoorSys("COM5:", "19200")},
        std::tuple{"DOOR32", "DOOR32.SYS", Door32("1", "3", "19200")}}) {
    SCOPED_TRACE(type);
    TempWorkDir dir;
    dir.Write("door.cfg", std::string(type) + "\r\nnode1\r\n\r\n\r\n0\r\n");
    dir.Write(std::string("node1/") + name, contents);
    DoorFixture f;
    bool opened = false;
    std::optional<int> exitCode;
    try {
      session::DoorStartUp(f.door, session::ParseCommandLine({"door.cfg"}), [&](door::Door&) {
        opened = true;
        return std::unique_ptr<lines::CallerLine>();
      });
    } catch (const os::ProgramEnd& end) {
      exitCode = end.exitCode;
    }
    EXPECT_EQ(exitCode, 0);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(ScreenShows(
        f, kBullet + " ERROR: The drop file gives no port COM1-COM4 for its caller; use --line!"));
  }
}

TEST(Connections, ALocalCallWithoutAConsoleIsRefused) {
  const std::string message =
      kBullet + " ERROR: The drop file gives a local call but there is no console; use --line!";
  // (BBS type, drop file, its contents, door options, refused)
  const std::tuple<const char*, const char*, std::string, std::vector<std::string>, bool> cases[] =
      {
          {"GAP", "DOOR.SYS", DoorSys("COM0:", "0"), {}, true},
          {"DOOR32", "door32.sys", Door32("0", "0", "38400"), {}, true},
          {"GAP", "DOOR.SYS", DoorSys("COM0:", "0"), {"--line", "/dev/ttyS0"}, true},
          // Named lines and remote drop files need no console.
          {"GAP", "DOOR.SYS", DoorSys("COM0:", "0"), {"--line", "stdio"}, false},
          {"DOOR32", "DOOR32.SYS", Door32("0", "0", "0"), {"--line", "socket:9"}, false},
          {"DOOR32", "DOOR32.SYS", Door32("2", "5", "0"), {}, false},
      };
  // With no console, a local drop file is refused even with a device given, since a device leaves
  // COM0 local. Stdio, a socket or a remote drop file opens the line and prints nothing.
  for (const auto& [type, name, contents, options, refused] : cases) {
    SCOPED_TRACE(std::string(type) + " " + (options.empty() ? "" : options.back()));
    TempWorkDir dir;
    dir.Write("door.cfg", std::string(type) + "\r\nnode1\r\n\r\n\r\n0\r\n");
    dir.Write(std::string("node1/") + name, contents);
    DoorFixture f;
    f.console.interactive = false;
    std::vector<std::string> words = options;
    words.push_back("door.cfg");
    bool opened = false;
    std::optional<int> exitCode;
    ::testing::internal::CaptureStderr();
    try {
      session::DoorStartUp(f.door, session::ParseCommandLine(words), [&](door::Door&) {
        opened = true;
        return std::make_unique<testing_support::FakeLine>();
      });
    } catch (const os::ProgramEnd& end) {
      exitCode = end.exitCode;
    }
    const std::string errors = ::testing::internal::GetCapturedStderr();
    if (refused) {
      EXPECT_EQ(exitCode, 0);
      EXPECT_FALSE(opened);
      // The call summary records that the start failed, apart from the exit code.
      EXPECT_EQ(f.door.summary.end, door::CallEnd::kStartUpFailed);
      // No terminal: the message goes to standard error, for the BBS's log.
      EXPECT_EQ(errors, "nibblet: " + message.substr(kBullet.size() + 1) + "\n");
    } else {
      EXPECT_EQ(exitCode, std::nullopt);
      EXPECT_TRUE(opened);
      EXPECT_EQ(errors, "");
    }
  }
}

TEST(CommandLine, OptionsComeOffBeforeTheArguments) {
  // Options are taken only from the front, so "door.cfg" and "/L" stay as the arguments in order.
  const auto parsed =
      session::ParseCommandLine({"--line", "stdio", "--charset=utf8", "door.cfg", "/L"});
  EXPECT_EQ(parsed.line.kind, session::LineKind::kStdio);
  EXPECT_EQ(parsed.charset, caller::Charset::kUtf8);
  EXPECT_EQ(parsed.arguments, (std::vector<std::string>{"door.cfg", "/L"}));
  EXPECT_TRUE(parsed.error.empty());
}

TEST(CommandLine, UsageNamesEveryBbsTypeAndItsDropFile) {
  const std::string usage = session::UsageText("nibblet");
  // Each type is listed with its drop file, two blanks in and the file name in a column of its
  // own.
  for (const char* line :
       {"  GAP                DOOR.SYS\n", "  PCB                PCBOARD.SYS with USERS\n",
        "  SF                 SFDOORS.DAT\n", "  RBBS               DORINFO1.DEF\n",
        "  WC                 CALLINFO.BBS\n", "  TRIBBS             TRIBBS.SYS\n",
        "  WWIV               CHAIN.TXT\n", "  DOOR32             DOOR32.SYS\n"})
    EXPECT_NE(usage.find(line), std::string::npos) << line;
}

TEST(CommandLine, BadOptionsAreReported) {
  // A missing value, an unknown charset, an unknown option and an unknown output mode each set
  // `error`. `--help` and `--version` set flags instead.
  EXPECT_FALSE(session::ParseCommandLine({"--line"}).error.empty());
  EXPECT_FALSE(session::ParseCommandLine({"--charset", "latin1", "x"}).error.empty());
  EXPECT_FALSE(session::ParseCommandLine({"--colour"}).error.empty());
  EXPECT_FALSE(session::ParseCommandLine({"--output", "fast", "x"}).error.empty());
  EXPECT_TRUE(session::ParseCommandLine({"--help"}).help);
  EXPECT_TRUE(session::ParseCommandLine({"--version"}).version);
}

TEST(CommandLine, LineRequests) {
  struct Case {
    const char* text;
    bool valid;
    session::LineKind kind;
    int fd;
    const char* device;
  };
  // A socket needs digits only, not negative and small enough, so "socket:99999999999" is refused.
  // Names are matched case-sensitively ("STDIO" fails). "/dev/ttyS1" is taken as a device but a
  // bare "ttyS0" is not, and an empty text is refused.
  const Case cases[] = {
      {"stdio", true, session::LineKind::kStdio, -1, ""},
      {"socket:7", true, session::LineKind::kSocket, 7, ""},
      {"/dev/ttyS1", true, session::LineKind::kDevice, -1, "/dev/ttyS1"},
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
    const auto request = session::ParseLineRequest(c.text);
    ASSERT_EQ(request.has_value(), c.valid);
    if (!c.valid) continue;
    EXPECT_EQ(request->kind, c.kind);
    EXPECT_EQ(request->socketFd, c.fd);
    EXPECT_EQ(request->device, c.device);
  }
  // The output mode is also parsed here, and it defaults to lean when `--output` is absent.
  EXPECT_EQ(session::ParseCommandLine({"--output", "literal", "x"}).output,
            caller::OutputMode::kLiteral);
  EXPECT_EQ(session::ParseCommandLine({"x"}).output, caller::OutputMode::kLean);
}

TEST(DoorStartUp, TheWholeScreenIsClearedBeforeTheStatusLineIsDrawn) {
  TempWorkDir dir;
  dir.Write("door.cfg", Config("GAP"));
  dir.Write("node1/DOOR.SYS", DoorSys("COM0:", "0"));
  DoorFixture f;
  // Whatever the rows held before the door started, the status line among them.
  for (int row = 1; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column) f.door.screen.Set(column, row, 0xB2, 0x4E);
  EXPECT_EQ(StartUp(f, {"door.cfg"}), std::nullopt);
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      EXPECT_NE(f.door.screen.CharAt(column, row), 0xB2) << column << "," << row;
      EXPECT_NE(f.door.screen.AttrAt(column, row), 0x4E) << column << "," << row;
    }
  }
  // The status rows were cleared in their own colour before the form was
  // drawn: black on grey even where the form writes nothing.
  for (int row = 24; row <= 25; ++row)
    for (int column = 1; column <= 80; ++column)
      EXPECT_EQ(f.door.screen.AttrAt(column, row) >> 4, 7) << column << "," << row;
  EXPECT_NE(f.Row(24).find("JOHN DOE"), std::string::npos);
}

TEST(OpenCallerLine, ADeviceThatCannotBeOpenedIsNamedWithTheStdioHint) {
  DoorFixture f;
  f.door.session.connection = door::Connection::kSerial;
  f.door.session.baudRate = 38400;
  // The device does not exist, so opening it ends the program with exit code 0 and never returns.
  f.door.session.lineDevice = "/dev/nonexistent-nibblet-port";
  try {
    session::OpenCallerLine(f.door);
    ADD_FAILURE() << "opened a device that does not exist";
  } catch (const os::ProgramEnd& end) {
    EXPECT_EQ(end.exitCode, 0);
  }
  std::string shown;
  // The message is searched for across the window rows 1 to 23, joined, so it may wrap over
  // several rows.
  for (int row = 1; row <= 23; ++row) shown += f.RowTrimmed(row);
  EXPECT_NE(shown.find("ERROR"), std::string::npos) << shown;
  EXPECT_NE(shown.find("/dev/nonexistent-nibblet-port"), std::string::npos) << shown;
  EXPECT_NE(shown.find("--line stdio"), std::string::npos) << shown;
}

TEST(OpenCallerLine, ComPortsNameTheirDevices) {
  // Ports 1 to 4 map to /dev/ttyS0 to /dev/ttyS3; 0 and 5 give an empty name.
  EXPECT_EQ(lines::SerialDeviceOfPort(1), "/dev/ttyS0");
  EXPECT_EQ(lines::SerialDeviceOfPort(4), "/dev/ttyS3");
  EXPECT_EQ(lines::SerialDeviceOfPort(0), "");
  EXPECT_EQ(lines::SerialDeviceOfPort(5), "");
}

}  // namespace
