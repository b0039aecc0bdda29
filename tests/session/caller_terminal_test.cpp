// The caller's terminal asked at the start of a call: whether it answers the
// cursor-position request, and (without --charset) whether it reads UTF-8,
// from how far one character that is three bytes in UTF-8 moved its cursor.
// The caller is scripted: it answers from what it was sent, as its terminal
// would show it.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "caller/caller_stage.h"
#include "console/cp437.h"
#include "session/session_start.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace {

using testing_support::DoorFixture;
using testing_support::TempWorkDir;

// How the caller's side shows the door's bytes.
enum class Screen {
  kUtf8,         // a UTF-8 terminal
  kCp437,        // a BBS terminal in CP437
  kTranslating,  // a BBS that turns the door's CP437 into UTF-8, then a UTF-8 terminal
  kSilent,       // a terminal that never answers
};

int CodePoints(std::string_view utf8) {
  int count = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    char32_t cp = 0;
    at += std::max<std::size_t>(console::Utf8Decode(utf8, at, cp), 1);
    ++count;
  }
  return count;
}

// Answers each cursor-position request once it has left the door: the
// column is one past what the terminal shows after the last carriage return.
struct ScriptedCaller {
  ScriptedCaller(DoorFixture& f, testing_support::FakeLine& line, Screen screen) {
    f.clock.onWait = [&line, screen, this] {
      const std::size_t request = line.sent.find("\x1b[6n", answeredUpTo);
      if (request == std::string::npos || screen == Screen::kSilent) return;
      answeredUpTo = request + 1;
      const std::size_t lineStart = line.sent.rfind('\r', request);
      const std::string shown = line.sent.substr(lineStart + 1, request - lineStart - 1);
      int columns = static_cast<int>(shown.size());
      if (screen == Screen::kUtf8) columns = CodePoints(shown);
      if (screen == Screen::kTranslating) columns = CodePoints(console::Utf8FromCp437(shown));
      line.Receive("\x1b[1;" + std::to_string(columns + 1) + "R");
    };
  }
  std::size_t answeredUpTo = 0;
};

struct CharsetCase {
  const char* name;
  Screen screen;
  const char* option;  // --charset, or none
  caller::Charset expected;
  door::CharsetChoice choice;  // for the call log
  bool answers;
};

const CharsetCase kCases[] = {
    {"Utf8Terminal", Screen::kUtf8, nullptr, caller::Charset::kUtf8, door::CharsetChoice::kAsked,
     true},
    {"Cp437Terminal", Screen::kCp437, nullptr, caller::Charset::kCp437, door::CharsetChoice::kAsked,
     true},
    {"BbsThatTranslatesForAUtf8Caller", Screen::kTranslating, nullptr, caller::Charset::kCp437,
     door::CharsetChoice::kAsked, true},
    {"NoAnswer", Screen::kSilent, nullptr, caller::Charset::kCp437, door::CharsetChoice::kDefault,
     false},
    {"GivenUtf8ToACp437Terminal", Screen::kCp437, "utf8", caller::Charset::kUtf8,
     door::CharsetChoice::kGiven, true},
    {"GivenCp437ToAUtf8Terminal", Screen::kUtf8, "cp437", caller::Charset::kCp437,
     door::CharsetChoice::kGiven, true},
};

class CallerCharset : public ::testing::TestWithParam<CharsetCase> {};

TEST_P(CallerCharset, IsAskedOfTheTerminalUnlessGiven) {
  const CharsetCase& c = GetParam();
  TempWorkDir dir;
  dir.Write("door.cfg", "GAP\r\nnode1\r\n\r\n\r\n0\r\n");
  dir.Write(
      "node1/DOOR.SYS",
      "COM0:\r\n38400\r\n8\r\n1\r\n19200\r\nY\r\nY\r\nY\r\nY\r\nJOHN DOE\r\nTOWN\r\n1\r\n2\r\n"
      "PW\r\n100\r\n5\r\n01/01/96\r\n3600\r\n60\r\nGR\r\n");
  DoorFixture f;
  f.clock.maxWaitStepMs = 10;
  std::optional<ScriptedCaller> caller;
  testing_support::FakeLine* line = nullptr;
  std::vector<std::string> words = {"--line", "stdio"};
  if (c.option != nullptr) words.insert(words.end(), {"--charset", c.option});
  words.push_back("door.cfg");
  session::DoorStartUp(f.door, session::ParseCommandLine(words), [&](door::Door&) {
    auto fake = std::make_unique<testing_support::FakeLine>();
    line = fake.get();
    line->clock = &f.clock;
    caller.emplace(f, *line, c.screen);
    return fake;
  });
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(f.door.caller.CurrentCharset(), c.expected);
  EXPECT_EQ(f.door.session.terminalAnswers, c.answers);
  EXPECT_EQ(f.door.session.charsetChoice, c.choice);
  // The three bytes go out only when the door asks for the charset, and
  // their trace is wiped at once, before anything of the door is drawn.
  const std::string& sent = line->AllSent();
  const bool asked = c.option == nullptr;
  EXPECT_EQ(sent.starts_with("\r\xE2\xA0\xA0\x1b[6n\r   \r"), asked) << sent;
  EXPECT_EQ(sent.starts_with("\r\x1b[6n"), !asked) << sent;
  // An answering terminal answers at once: nobody waits the whole time.
  if (c.answers) {
    EXPECT_LT(f.clock.ms, 1000);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, CallerCharset, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return test.param.name; });

TEST(CallerCharset, ACallerWithoutAnsiIsNotAsked) {
  TempWorkDir dir;
  dir.Write("door.cfg", "GAP\r\nnode1\r\n\r\n\r\n0\r\n");
  dir.Write(
      "node1/DOOR.SYS",
      "COM0:\r\n38400\r\n8\r\n1\r\n19200\r\nY\r\nY\r\nY\r\nY\r\nJOHN DOE\r\nTOWN\r\n1\r\n2\r\n"
      "PW\r\n100\r\n5\r\n01/01/96\r\n3600\r\n60\r\nNG\r\n");
  DoorFixture f;
  testing_support::FakeLine* line = nullptr;
  session::DoorStartUp(f.door, session::ParseCommandLine({"--line", "stdio", "door.cfg"}),
                    [&](door::Door&) {
                      auto fake = std::make_unique<testing_support::FakeLine>();
                      line = fake.get();
                      return fake;
                    });
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->AllSent(), "");
  EXPECT_EQ(f.door.caller.CurrentCharset(), caller::Charset::kCp437);
  EXPECT_EQ(f.door.session.charsetChoice, door::CharsetChoice::kDefault);
}

}  // namespace
