// The waits of the door while the caller holds output with XOFF, and the
// door's delays, on a caller line over a real socket pair: the call goes on
// (and ends) as at any wait.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "door/console_output.h"
#include "os/program_end.h"
#include "lines/stdio_line.h"
#include "support/fakes.h"
#include "sysop/key_wait.h"
#include "sysop/supervision.h"

namespace {

using testing_support::DoorFixture;

// A door whose caller is on a real socket pair, with the fake clock.
struct HeldFixture {
  HeldFixture() {
    signal(SIGPIPE, SIG_IGN);
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    fcntl(fds[1], F_SETFL, O_NONBLOCK);
    f.door.caller.Attach(lines::OpenStdioLine(f.clock, fds[0], fds[0]));
    f.door.session.connection = door::Connection::kStdio;
    f.door.session.baudRate = 38400;
  }
  ~HeldFixture() {
    f.door.caller.Detach();
    for (int fd : fds)
      if (fd >= 0) close(fd);
  }
  void CallerSends(const std::string& bytes) {
    ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  std::string CallerReceives() {
    std::string got;
    char chunk[4096];
    ssize_t n;
    while ((n = read(fds[1], chunk, sizeof chunk)) > 0)
      got.append(chunk, static_cast<std::size_t>(n));
    return got;
  }
  // Flushes; the exit code when the call ended meanwhile.
  std::optional<int> FlushEnds() {
    try {
      sysop::Flush(f.door);
      return std::nullopt;
    } catch (const os::ProgramEnd& end) {
      return end.exitCode;
    }
  }
  bool ScreenShows(const std::string& text) const {
    for (int row = 1; row <= 25; ++row)
      if (f.Row(row).find(text) != std::string::npos) return true;
    return false;
  }
  DoorFixture f;
  int fds[2] = {-1, -1};
};

TEST(HeldOutput, HeldOutputLeavesAtXon) {
  HeldFixture h;
  h.CallerSends("\x13");
  door::WriteText(h.f.door, "hello");
  h.f.clock.onWait = [&] {
    if (h.f.clock.ms >= 5000) h.CallerSends("\x11");
  };
  EXPECT_EQ(h.FlushEnds(), std::nullopt);
  EXPECT_EQ(h.CallerReceives(), "hello");
  EXPECT_GE(h.f.clock.ms, 5000);
  EXPECT_LT(h.f.clock.ms, 7000);
}

// A hold goes on as long as the caller likes, but not past the end of their
// minutes, nor past three minutes without a key.
TEST(HeldOutput, AHoldEndsTheCallAtTheTimeLimitOrAfterThreeMinutes) {
  struct Case {
    const char* why;
    std::int16_t minutesLeft;
    const char* notice;
    std::int64_t earliestMs;
    std::int64_t latestMs;
  };
  const Case cases[] = {
      // The time limit runs on while output is held: ended once the minutes
      // were used up, not later.
      {"two minutes left", 2, "Sorry, your time has expired!", 60000, 125000},
      {"an hour left", 60, "Keyboard input time has expired!", 180000, 184000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    HeldFixture h;
    h.f.door.session.timeLimit = c.minutesLeft;
    h.CallerSends("\x13");
    door::WriteText(h.f.door, "hello");
    EXPECT_EQ(h.FlushEnds(), 0);
    EXPECT_TRUE(h.ScreenShows(c.notice));
    EXPECT_GE(h.f.clock.ms, c.earliestMs);
    EXPECT_LE(h.f.clock.ms, c.latestMs);
  }
}

TEST(HeldOutput, HangingUpWhileHoldingOutputEndsTheCallWithinASecond) {
  HeldFixture h;
  h.CallerSends("\x13");
  door::WriteText(h.f.door, "hello");
  h.f.clock.onWait = [&] {
    if (h.fds[1] >= 0) {
      close(h.fds[1]);
      h.fds[1] = -1;
    }
  };
  // The flush gives up the held output; the wait that follows (here a game
  // tick's delay) ends the call.
  std::optional<int> ended = h.FlushEnds();
  if (!ended) {
    try {
      sysop::Delay(h.f.door, 55);
    } catch (const os::ProgramEnd& end) {
      ended = end.exitCode;
    }
  }
  EXPECT_EQ(ended, 0);
  EXPECT_TRUE(h.ScreenShows("Loss of Carrier Detected!"));
  EXPECT_LE(h.f.clock.ms, 1000);
}

TEST(Delay, AHangUpEndsTheDelayAtOnce) {
  HeldFixture h;
  h.f.clock.onWait = [&] {
    if (h.fds[1] >= 0) {
      close(h.fds[1]);
      h.fds[1] = -1;
    }
  };
  h.f.clock.maxWaitStepMs = 100;
  try {
    sysop::Delay(h.f.door, 5000);
    ADD_FAILURE() << "the delay ran to its end";
  } catch (const os::ProgramEnd& end) {
    EXPECT_EQ(end.exitCode, 0);
  }
  EXPECT_LE(h.f.clock.ms, 1000);
  EXPECT_TRUE(h.ScreenShows("Loss of Carrier Detected!"));
}

TEST(Delay, KeysTypedDuringADelayWaitForTheNextRead) {
  HeldFixture h;
  h.f.clock.maxWaitStepMs = 50;
  int waits = 0;
  h.f.clock.onWait = [&] {
    if (++waits == 1) h.CallerSends("6");
  };
  sysop::Delay(h.f.door, 250);
  EXPECT_EQ(h.f.clock.ms, 250);
  EXPECT_EQ(sysop::WaitKey(h.f.door), '6');
}

// The minutes run out at a key wait while the caller holds output: the
// notice is written once and the call ends about a second later; the hold
// keeps neither the notice nor the ended call waiting.
TEST(HeldOutput, TheTimeLimitReachedWhileOutputIsHeldEndsTheCallOnce) {
  HeldFixture h;
  h.f.door.session.timeLimit = 1;
  h.CallerSends("\x13");
  std::optional<int> ended;
  try {
    sysop::WaitKey(h.f.door);
  } catch (const os::ProgramEnd& end) {
    ended = end.exitCode;
  }
  EXPECT_EQ(ended, 0);
  EXPECT_EQ(h.f.door.summary.end, door::CallEnd::kTimeUsedUp);
  int notices = 0;
  for (int row = 1; row <= 23; ++row)
    if (h.f.Row(row).find("Sorry, your time has expired!") != std::string::npos) ++notices;
  EXPECT_EQ(notices, 1);
  EXPECT_GE(h.f.clock.ms, 60000);
  EXPECT_LE(h.f.clock.ms, 63000);
}
}  // namespace
