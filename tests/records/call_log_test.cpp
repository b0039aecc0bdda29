// The call log: the line for each kind of call, appending under the lock,
// several nodes at once, and a log that cannot be written.
#include "records/call_log.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <vector>

#include "os/file_lock.h"
#include "records_fixture.h"

namespace records_test {
namespace {

const os::CivilTime kWhen{2026, 12, 3, 9, 5, 7};

struct LineCase {
  std::string name;
  std::function<void(door::Door&, session::LineRequest&, os::RunOutcome&)> arrange;
  std::string expected;
};

const LineCase kLineCases[] = {
    {"LocalCallerLeaves",
     [](door::Door& d, session::LineRequest&, os::RunOutcome&) {
       d.summary = {door::CallEnd::kLeft, 2, 1230};
     },
     "2026-12-03 09:05:07 line=local caller=\"John Smith\" charset=cp437(default) end=left exit=0 "
     "games=2 best=1230\n"},
    {"Utf8AskedOfTheCallersTerminal",
     [](door::Door& d, session::LineRequest&, os::RunOutcome&) {
       d.session.connection = door::Connection::kStdio;
       d.session.charsetChoice = door::CharsetChoice::kAsked;
       d.caller.UseCharset(caller::Charset::kUtf8);
       d.summary = {door::CallEnd::kLeft, 0, 0};
     },
     "2026-12-03 09:05:07 line=stdio caller=\"John Smith\" charset=utf8(asked) end=left exit=0 "
     "games=0 best=0\n"},
    {"Cp437GivenOnTheCommandLine",
     [](door::Door& d, session::LineRequest&, os::RunOutcome&) {
       d.session.connection = door::Connection::kStdio;
       d.session.charsetChoice = door::CharsetChoice::kGiven;
       d.summary = {door::CallEnd::kLeft, 0, 0};
     },
     "2026-12-03 09:05:07 line=stdio caller=\"John Smith\" charset=cp437(given) end=left exit=0 "
     "games=0 best=0\n"},
    {"TelnetCallerHangsUp",
     [](door::Door& d, session::LineRequest&, os::RunOutcome&) {
       d.session.connection = door::Connection::kTelnetSocket;
       d.session.socketHandle = 7;
       d.summary = {door::CallEnd::kCarrierLost, 1, 90};
     },
     "2026-12-03 09:05:07 line=socket:7 caller=\"John Smith\" charset=cp437(default) end=hung-up "
     "exit=0 games=1 "
     "best=90\n"},
    {"ModemCallerRunsOutOfTime",
     [](door::Door& d, session::LineRequest&, os::RunOutcome&) {
       d.session.connection = door::Connection::kSerial;
       d.session.lineDevice = "/dev/ttyS0";
       d.summary.end = door::CallEnd::kTimeUsedUp;
     },
     "2026-12-03 09:05:07 line=/dev/ttyS0 caller=\"John Smith\" charset=cp437(default) end=time-up "
     "exit=0 games=0 "
     "best=0\n"},
    {"NoAnsiDeclined",
     [](door::Door& d, session::LineRequest&, os::RunOutcome& o) {
       d.session.connection = door::Connection::kStdio;
       d.summary.end = door::CallEnd::kNoAnsi;
       o.exitCode = 100;
     },
     "2026-12-03 09:05:07 line=stdio caller=\"John Smith\" charset=cp437(default) end=no-ansi "
     "exit=100 games=0 best=0\n"},
    {"CallerAlreadyPlayingOnAnotherNode",
     [](door::Door& d, session::LineRequest&, os::RunOutcome&) {
       d.session.connection = door::Connection::kStdio;
       d.summary.end = door::CallEnd::kAlreadyPlaying;
     },
     "2026-12-03 09:05:07 line=stdio caller=\"John Smith\" charset=cp437(default) "
     "end=already-playing exit=0 games=0 best=0\n"},
    // A start that failed before the drop file was read: the caller's line is
    // the one the command line named, and there is no caller yet.
    {"StartFailedNamesTheRequestedLine",
     [](door::Door& d, session::LineRequest& requested, os::RunOutcome&) {
       d.session.callerName.clear();
       requested.kind = session::LineKind::kSocket;
       requested.socketFd = 4;
       d.summary.end = door::CallEnd::kStartUpFailed;
     },
     "2026-12-03 09:05:07 line=socket:4 caller=\"\" charset=cp437(default) end=start-failed exit=0 "
     "games=0 best=0\n"},
    {"UnnotedEnd", [](door::Door&, session::LineRequest&, os::RunOutcome&) {},
     "2026-12-03 09:05:07 line=local caller=\"John Smith\" charset=cp437(default) end=ended exit=0 "
     "games=0 best=0\n"},
    // A fatal error outweighs whatever end was noted before it, and its
    // message comes along.
    {"FatalErrorWithItsMessage",
     [](door::Door& d, session::LineRequest&, os::RunOutcome& o) {
       d.summary = {door::CallEnd::kLeft, 3, 4000};
       o = {13, "Runtime error 13: cannot open 'data/Stats.Dat': Permission denied"};
     },
     "2026-12-03 09:05:07 line=local caller=\"John Smith\" charset=cp437(default) end=error "
     "exit=13 games=3 best=4000 "
     "error=\"Runtime error 13: cannot open 'data/Stats.Dat': Permission denied\"\n"},
    // Names come from drop files in CP437 and may hold anything: the log is
    // UTF-8, one line, and its quotes stay balanced.
    {"CallerNameInCp437WithQuotesAndControls",
     [](door::Door& d, session::LineRequest&, os::RunOutcome&) {
       d.session.callerName = "J\x94rg \"Z\\\" \r\nX\x1b[2J";
     },
     "2026-12-03 09:05:07 line=local caller=\"J\xC3\xB6rg \\\"Z\\\\\\\" ??X?[2J\" "
     "charset=cp437(default) end=ended "
     "exit=0 games=0 best=0\n"},
    {"DeviceNameWithASpace",
     [](door::Door& d, session::LineRequest&, os::RunOutcome&) {
       d.session.connection = door::Connection::kSerial;
       d.session.lineDevice = "/dev/serial/by-id/usb modem";
     },
     "2026-12-03 09:05:07 line=/dev/serial/by-id/usb?modem caller=\"John Smith\" "
     "charset=cp437(default) end=ended "
     "exit=0 games=0 best=0\n"},
    // A failed start carries its reason, as a fatal error does.
    {"StartFailedWithItsReason",
     [](door::Door& d, session::LineRequest& requested, os::RunOutcome&) {
       d.session.callerName.clear();
       requested.kind = session::LineKind::kStdio;
       d.summary.end = door::CallEnd::kStartUpFailed;
       d.startUpProblem = "ERROR reading from file: /bbs/e/1/temp/chain.txt!";
     },
     "2026-12-03 09:05:07 line=stdio caller=\"\" charset=cp437(default) end=start-failed exit=0 "
     "games=0 best=0 "
     "error=\"ERROR reading from file: /bbs/e/1/temp/chain.txt!\"\n"},
};

class CallLogLineTest : public RecordsTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(CallLogLineTest, Reads) {
  session::LineRequest requested;
  os::RunOutcome outcome;
  GetParam().arrange(door, requested, outcome);
  EXPECT_EQ(records::CallLogLine(door, requested, outcome, kWhen), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Calls, CallLogLineTest, ::testing::ValuesIn(kLineCases),
                         [](const auto& test) { return test.param.name; });

class CallLogTest : public RecordsTest {
 protected:
  std::vector<std::string> LogLines() const {
    std::istringstream in(Data("NIBBLET.LOG"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

TEST_F(CallLogTest, EachCallAddsItsLineAfterTheOthers) {
  work.Write("data/NIBBLET.LOG", "an earlier line\n");
  door.summary = {door::CallEnd::kLeft, 1, 10};
  EXPECT_EQ(records::AppendCallLog(door, {}, {}), "");
  door.session.callerName = "Ann Tester";
  door.summary = {door::CallEnd::kSysopQuit, 0, 0};
  EXPECT_EQ(records::AppendCallLog(door, {}, {}), "");
  const auto lines = LogLines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "an earlier line");
  EXPECT_EQ(
      lines[1],
      "1996-10-05 12:00:00 line=local caller=\"John Smith\" charset=cp437(default) end=left exit=0 "
      "games=1 best=10");
  EXPECT_EQ(
      lines[2],
      "1996-10-05 12:00:00 line=local caller=\"Ann Tester\" charset=cp437(default) end=sysop-quit "
      "exit=0 games=0 best=0");
  EXPECT_TRUE(clock.sleeps.empty());  // nobody else held the log
}

// Another node writing its line holds the lock: this one waits its turn.
TEST_F(CallLogTest, WaitsWhileAnotherNodeWritesItsLine) {
  int error = 0;
  auto other = os::FileLock::TryAcquire(records::kCallLogFile, error);
  ASSERT_TRUE(other.has_value()) << error;
  clock.onWait = [&] {
    if (clock.sleeps.size() == 3) other.reset();
  };
  EXPECT_EQ(records::AppendCallLog(door, {}, {}), "");
  EXPECT_EQ(clock.sleeps.size(), 3u);
  EXPECT_EQ(LogLines().size(), 1u);
}

// A lock that is never let go must not hold the node: the line is given up.
TEST_F(CallLogTest, GivesUpOnALockThatIsNeverReleased) {
  int error = 0;
  auto other = os::FileLock::TryAcquire(records::kCallLogFile, error);
  ASSERT_TRUE(other.has_value()) << error;
  const std::string problem = records::AppendCallLog(door, {}, {});
  EXPECT_NE(problem.find("cannot lock the call log 'data/NIBBLET.LOG'"), std::string::npos)
      << problem;
  EXPECT_EQ(clock.ms, records::kCallLogLockWaitMs);
  EXPECT_EQ(Data("NIBBLET.LOG"), "");
}

// A log that cannot be written is reported, never thrown: the call's end
// and its exit code stay as they were.
TEST_F(CallLogTest, ALogThatCannotBeWrittenIsOnlyReported) {
  std::filesystem::create_directory("data/NIBBLET.LOG");
  std::string problem;
  EXPECT_NO_THROW(problem = records::AppendCallLog(door, {}, {}));
  EXPECT_NE(problem.find("data/NIBBLET.LOG"), std::string::npos) << problem;
}

// A door that ended before it made its data directory (a start-up failure)
// has nothing to log and says nothing about it; the directory is not made.
TEST_F(CallLogTest, NoDataDirectoryIsLeftAloneQuietly) {
  std::filesystem::remove("data");
  std::string problem;
  EXPECT_NO_THROW(problem = records::AppendCallLog(door, {}, {}));
  EXPECT_EQ(problem, "");
  EXPECT_FALSE(std::filesystem::exists("data"));
}

TEST_F(CallLogTest, AReadOnlyDataDirectoryIsOnlyReported) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
  std::filesystem::permissions(
      "data", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  std::string problem;
  EXPECT_NO_THROW(problem = records::AppendCallLog(door, {}, {}));
  std::filesystem::permissions("data", std::filesystem::perms::owner_all);
  EXPECT_NE(problem.find("Permission denied"), std::string::npos) << problem;
}

// Several nodes end calls at the same moment, each its own process: every
// line arrives whole and none is lost. The nodes wait for each other in real
// time, as real processes must; a turn lasts one short write.
TEST_F(CallLogTest, SeveralNodesAtOnceNeverMixTheirLines) {
  constexpr int kNodes = 6;
  constexpr int kCallsPerNode = 40;
  std::vector<pid_t> children;
  for (int node = 0; node < kNodes; ++node) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      os::SystemClock realClock;
      door::Door nodeDoor(realClock, fixture.console);
      int failures = 0;
      for (int call = 0; call < kCallsPerNode; ++call) {
        // Long names, so that a line takes more than one small write.
        nodeDoor.session.callerName = std::string(300, static_cast<char>('a' + node));
        nodeDoor.summary = {door::CallEnd::kLeft, node, call};
        if (!records::AppendCallLog(nodeDoor, {}, {}).empty()) ++failures;
      }
      _exit(failures == 0 ? 0 : 1);
    }
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const auto lines = LogLines();
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kNodes * kCallsPerNode));
  std::vector<int> perNode(kNodes, 0);
  for (const auto& line : lines) {
    const auto games = line.find(" games=");
    ASSERT_NE(games, std::string::npos) << line;
    const int node = std::stoi(line.substr(games + 7));
    ASSERT_TRUE(node >= 0 && node < kNodes) << line;
    const std::string name(300, static_cast<char>('a' + node));
    EXPECT_EQ(line.substr(19), " line=local caller=\"" + name +
                                   "\" charset=cp437(default) end=left exit=0 games=" +
                                   std::to_string(node) + " best=" + std::to_string(perNode[node]));
    ++perNode[node];  // each node's lines in its own order
  }
}

}  // namespace
}  // namespace records_test
