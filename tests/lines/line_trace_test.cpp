// The sysop's trace of the caller's line: both directions in order, with
// their times, in a file only its owner may read.
#include "lines/line_trace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>

#include "support/fakes.h"
#include "support/temp_dir.h"

namespace {

using lines::LineTrace;
using lines::TraceDirection;
using testing_support::FakeClock;
using testing_support::FakeLine;
using testing_support::TempWorkDir;

// Each row is a pure function of time, direction and bytes. The milliseconds are right-aligned in
// ten columns, then > or <, then the bytes in two-digit lowercase hex padded to a fixed width,
// then the same bytes as text with anything outside printable ASCII shown as a dot. The third case
// gives eighteen bytes, and its row stops after the sixteenth, the '4'.
TEST(LineTrace, Rows) {
  struct Case {
    const char* name;
    std::int64_t ms;
    TraceDirection direction;
    std::string bytes;
    std::string row;
  };
  const Case cases[] = {
      {"a clear to the caller", 125, TraceDirection::kToCaller, "\x1b[2J\x1b[H",
       "       125 > 1b 5b 32 4a 1b 5b 48                             .[2J.[H\n"},
      {"a key from the caller", 0, TraceDirection::kFromCaller, "y",
       "         0 < 79                                               y\n"},
      {"sixteen bytes, CP437 and controls as dots", 987654, TraceDirection::kToCaller,
       "\xC9\xCD\r\nNibblet 12345\x7F",
       "    987654 > c9 cd 0d 0a 4e 69 62 62 6c 65 74 20 31 32 33 34  ....Nibblet 1234\n"},
  };
  // SCOPED_TRACE names the case in any failure, since all cases share one assertion.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LineTrace::Row(c.ms, c.direction, c.bytes), c.row);
  }
}

class TracedCall : public ::testing::Test {
 protected:
  // With msPerLook at zero the clock moves only by the tests' own Advance calls, so every time
  // expected in a trace is just the sum of those calls.
  void SetUp() override { clock_.msPerLook = 0; }

  // EXPECT rather than ASSERT lets this helper return a null trace, with Open's problem text shown
  // in the failure.
  std::unique_ptr<LineTrace> Open(const std::string& name) {
    std::string problem;
    auto trace = LineTrace::Open((dir_.path() / name).string(), clock_, problem);
    EXPECT_NE(trace, nullptr) << problem;
    return trace;
  }

  TempWorkDir dir_;
  FakeClock clock_;
};

// Times add up as 40, then 40+210=250, 1250 and 1253. The reply handed to the line at 40 is
// stamped 250, when the door reads it, not when it arrived.
TEST_F(TracedCall, BothDirectionsInOrderWithTheirTimes) {
  auto trace = Open("call.trace");
  auto owned = std::make_unique<FakeLine>();
  // The reference is taken before ownership moves into the traced line, so the test can still feed
  // bytes in and inspect what was sent.
  FakeLine& fake = *owned;
  const auto line = lines::TracedLine(std::move(owned), *trace);
  clock_.Advance(40);
  line->Send("\x1b[6n");
  line->Flush();
  fake.Receive("\x1b[24;80R");
  clock_.Advance(210);
  while (line->CharReady()) line->ReadChar();
  clock_.Advance(1000);
  line->Send("Hello, ");
  line->Send("caller");  // in the same millisecond: one row
  fake.Receive("q");
  clock_.Advance(3);
  EXPECT_TRUE(line->CharReady());
  EXPECT_EQ(line->ReadChar(), 'q');
  line->Close();
  // The line itself saw every byte, untouched.
  EXPECT_EQ(fake.sent, "\x1b[6nHello, caller");
  EXPECT_TRUE(fake.closed);

  // The expected text is one heading line followed by exactly four rows, so any extra or split row
  // fails the comparison.
  const std::string text = dir_.Read("call.trace");
  const std::string heading =
      "# nibblet trace of 1996-10-05 12:00:00: milliseconds since then, > to the caller, < from "
      "the caller\n";
  EXPECT_EQ(text, heading + LineTrace::Row(40, TraceDirection::kToCaller, "\x1b[6n") +
                      LineTrace::Row(250, TraceDirection::kFromCaller, "\x1b[24;80R") +
                      LineTrace::Row(1250, TraceDirection::kToCaller, "Hello, caller") +
                      LineTrace::Row(1253, TraceDirection::kFromCaller, "q"));
}

// Rows are held back until the line is flushed, so the file lacks the bytes of "menu" until then.
TEST_F(TracedCall, RowsReachTheFileAtEachFlushOfTheLine) {
  auto trace = Open("call.trace");
  auto owned = std::make_unique<FakeLine>();
  const auto line = lines::TracedLine(std::move(owned), *trace);
  line->Send("menu");
  EXPECT_EQ(dir_.Read("call.trace").find("menu"), std::string::npos);
  line->Flush();  // before the door waits for the caller
  EXPECT_NE(dir_.Read("call.trace").find("6d 65 6e 75"), std::string::npos);
}

TEST_F(TracedCall, AppendsToAnEarlierTraceAndOnlyItsOwnerMayReadANewOne) {
  dir_.Write("old.trace", "earlier call\n");
  Open("old.trace").reset();
  // rfind at position 0 returns 0 only if the file starts with the earlier text, so the new
  // heading was appended after it rather than overwriting it.
  EXPECT_EQ(dir_.Read("old.trace").rfind("earlier call\n# nibblet trace of ", 0), 0u);

  Open("new.trace").reset();
  struct stat info {};
  ASSERT_EQ(stat((dir_.path() / "new.trace").c_str(), &info), 0);
  // Masking with 0777 keeps only the permission bits, leaving owner read and write alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// Open is refused for a link, a directory, a fifo and a path whose directory does not exist, each
// time with a null trace and problem text naming the reason.
TEST_F(TracedCall, RefusesALinkADirectoryAndAMissingDirectory) {
  std::filesystem::create_symlink("elsewhere", dir_.path() / "link.trace");
  std::filesystem::create_directory(dir_.path() / "dir.trace");
  ASSERT_EQ(mkfifo((dir_.path() / "fifo.trace").c_str(), 0600), 0);
  struct Case {
    const char* name;
    const char* problem;
  };
  const Case cases[] = {
      {"link.trace", "a symbolic link"},
      {"dir.trace", "directory"},
      {"fifo.trace", "not a regular file"},
      {"missing/call.trace", "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string problem;
    EXPECT_EQ(LineTrace::Open((dir_.path() / c.name).string(), clock_, problem), nullptr);
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
  }
  // The link's target was never created, so Open did not follow the link.
  EXPECT_FALSE(std::filesystem::exists(dir_.path() / "elsewhere"));
}

}  // namespace
