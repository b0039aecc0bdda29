// The sysop's trace at the start of a call: where it is asked for (--trace
// or a TRACE line of the configuration file), what the first bytes of a
// traced call look like, a trace that cannot be opened, and none at all
// when nobody asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "lines/line_trace.h"
#include "os/program_end.h"
#include "session/session_start.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "sysop/supervision.h"

namespace {

using testing_support::DoorFixture;
using testing_support::TempWorkDir;

// The configuration's five lines are the type, the drop directory node1, two lines the door skips,
// and a locked rate of 0. Tests append TRACE or SCOREPAGES lines after them.
constexpr const char* kFiveLines = "GAP\r\nnode1\r\n\r\n\r\n0\r\n";

// COM1 at 19200 makes the call serial, so the start reaches the line opener.
std::string DoorSys() {
  return "COM1:\r\n19200\r\n8\r\n1\r\n19200\r\nY\r\nY\r\nY\r\nY\r\nJOHN DOE\r\nTOWN\r\n1\r\n2\r\n"
         "PW\r\n100\r\n5\r\n01/01/96\r\n3600\r\n60\r\nGR\r\n";
}

// The keyword matches in any case with blanks around it, and the name keeps its inner blank.
// `--trace`, spaced or with '=', takes over from the configuration's line. TRACEFILE is a
// different word, so no trace is asked for.
TEST(TraceAskedFor, ByTheCommandLineOrTheConfiguration) {
  struct Case {
    const char* name;
    std::string extraLines;
    std::vector<std::string> options;
    std::string tracePath;
    bool scorePages;
  };
  const Case cases[] = {
      {"neither", "", {}, "", false},
      {"a TRACE line", "TRACE /var/log/nibblet.trace\r\n", {}, "/var/log/nibblet.trace", false},
      {"any case, blanks around", "  trace   node 1.trace  \n", {}, "node 1.trace", false},
      {"beside SCOREPAGES", "SCOREPAGES\r\nTRACE t.trace", {}, "t.trace", true},
      {"--trace", "", {"--trace", "cli.trace"}, "cli.trace", false},
      {"--trace= wins over the line", "TRACE cfg.trace\r\n", {"--trace=cli.trace"}, "cli.trace",
       false},
      {"another word", "TRACEFILE x.trace\r\n", {}, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempWorkDir dir;
    dir.Write("door.cfg", kFiveLines + c.extraLines);
    DoorFixture f;
    std::vector<std::string> words = c.options;
    words.insert(words.end(), {"door.cfg", "/L"});
    const session::CommandLine commandLine = session::ParseCommandLine(words);
    ASSERT_EQ(commandLine.error, "");
    session::ReadDoorConfig(f.door, commandLine);
    EXPECT_EQ(f.door.session.tracePath, c.tracePath);
    EXPECT_EQ(f.door.session.writeScorePages, c.scorePages);
  }
}

// A missing file name is refused wherever the trace is asked for. `--trace` as the last word and
// an empty `--trace=` fail when parsing. A TRACE line of blanks ends the program and leaves its
// message in `startUpProblem`.
TEST(TraceAskedFor, WithoutAFileIsRefused) {
  EXPECT_EQ(session::ParseCommandLine({"--trace"}).error, "option --trace needs a value");
  EXPECT_EQ(session::ParseCommandLine({"--trace=", "door.cfg"}).error, "--trace needs a file name");

  TempWorkDir dir;
  dir.Write("door.cfg", std::string(kFiveLines) + "TRACE  \r\n");
  DoorFixture f;
  ::testing::internal::CaptureStderr();
  EXPECT_THROW(session::ReadDoorConfig(f.door, session::ParseCommandLine({"door.cfg", "/L"})),
               os::ProgramEnd);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(f.door.startUpProblem,
            "Error in configuration file 'door.cfg': TRACE needs the name of the trace file!");
}

class TracedStart : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_.Write("door.cfg", kFiveLines);
    dir_.Write("node1/DOOR.SYS", DoorSys());
  }

  // Starts a remote call on a fake line whose terminal answers; gives the
  // exit code when the start ended the program.
  std::optional<int> Start(std::vector<std::string> words) {
    words.push_back("door.cfg");
    ::testing::internal::CaptureStderr();
    try {
      // The door owns the `FakeLine` through the `unique_ptr`. `line_` keeps a plain pointer to
      // what was sent and stays null when the opener never runs.
      session::DoorStartUp(f_.door, session::ParseCommandLine(words), [&](door::Door&) {
        auto fake = std::make_unique<testing_support::FakeLine>();
        fake->answersPositionRequests = true;
        line_ = fake.get();
        return fake;
      });
    } catch (const os::ProgramEnd& end) {
      ::testing::internal::GetCapturedStderr();
      return end.exitCode;
    }
    ::testing::internal::GetCapturedStderr();
    return std::nullopt;
  }

  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir_.path()))
      names.insert(std::filesystem::relative(entry.path(), dir_.path()).string());
    return names;
  }

  TempWorkDir dir_;
  DoorFixture f_;
  testing_support::FakeLine* line_ = nullptr;
};

TEST_F(TracedStart, TheQuestionToTheTerminalAndItsAnswerAreTheFirstRows) {
  ASSERT_EQ(Start({"--trace", "call.trace"}), std::nullopt);
  sysop::Flush(f_.door);
  const std::string text = dir_.Read("call.trace");
  const std::string question = "\r\xE2\xA0\xA0\x1b[6n";
  // The trace's first line is its header; rows begin just past its newline.
  const auto rows = text.find('\n') + 1;
  EXPECT_TRUE(text.starts_with("# nibblet trace of 1996-10-05 12:00:00")) << text;
  const std::string expected =
      lines::LineTrace::Row(0, lines::TraceDirection::kToCaller, question) +
      lines::LineTrace::Row(0, lines::TraceDirection::kFromCaller, "\x1b[1;1R");
  EXPECT_EQ(text.substr(rows, expected.size()), expected);
  // What the caller was sent is in the trace whole, in order.
  std::string sentHex;
  // Each sent byte becomes two lowercase hex digits, high nibble first; ESC (0x1b) gives "1b".
  for (const char c : line_->sent) {
    static constexpr char kHex[] = "0123456789abcdef";
    sentHex += kHex[static_cast<unsigned char>(c) >> 4];
    sentHex += kHex[static_cast<unsigned char>(c) & 15];
  }
  std::string tracedHex;
  // Only rows with '>' in column 11 are read. From column 13, sixteen three-character slots hold
  // one byte each, and slots left blank on a short row are skipped.
  for (std::size_t at = rows; at < text.size(); at = text.find('\n', at) + 1) {
    if (text[at + 11] != '>') continue;
    for (std::size_t i = at + 13; i < at + 13 + 48; i += 3)
      if (text[i] != ' ') tracedHex += text.substr(i, 2);
  }
  EXPECT_EQ(tracedHex, sentHex);
}

TEST_F(TracedStart, ATraceThatCannotBeOpenedEndsTheStartAndSaysWhy) {
  // The directory "missing" does not exist, so the trace cannot open: the program ends with 0 and
  // `line_` stays null, showing the trace opens before any line.
  EXPECT_EQ(Start({"--trace", "missing/call.trace"}), 0);
  EXPECT_EQ(f_.door.startUpProblem,
            "ERROR: Unable to open the trace file 'missing/call.trace': No such file or "
            "directory!");
  EXPECT_EQ(line_, nullptr);  // no call began
}

TEST_F(TracedStart, NothingIsWrittenWithoutOne) {
  // Equal sets before and after show nothing was written anywhere below the directory, while a
  // non-null `line_` shows the call still started.
  const auto before = Files();
  ASSERT_EQ(Start({}), std::nullopt);
  sysop::Flush(f_.door);
  EXPECT_NE(line_, nullptr);
  EXPECT_EQ(Files(), before);
}

}  // namespace
