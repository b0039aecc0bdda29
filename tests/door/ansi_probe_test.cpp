// How long the door waits for a terminal to answer the cursor-position
// request: 6 seconds below 2400 bps, 3 seconds from 2400 on.
#include <gtest/gtest.h>

#include "door/console_output.h"
#include "support/fakes.h"
#include "sysop/supervision.h"

namespace {

using testing_support::DoorFixture;

TEST(ProbeAnsi, WaitsSixSecondsBelow2400AndThreeFrom2400) {
  struct Case {
    std::int32_t baud;
    std::int64_t waitedMs;
  };
  const Case cases[] = {{300, 6000},  {1200, 6000}, {2399, 6000},
                        {2400, 3000}, {9600, 3000}, {38400, 3000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.baud);
    DoorFixture f;
    auto& line = f.MakeRemote(c.baud);
    EXPECT_FALSE(sysop::ProbeAnsi(f.door));
    EXPECT_NE(line.AllSent().find("\x1b[6n"), std::string::npos);
    // The wait is counted in PC timer ticks, 18 to a second.
    EXPECT_GE(f.clock.ms, c.waitedMs - 100);
    EXPECT_LE(f.clock.ms, c.waitedMs + 100);
  }
}

TEST(ProbeAnsi, AnAnswerJustBeforeTheEndOfTheWaitCounts) {
  struct Case {
    std::int32_t baud;
    std::int64_t answerAtMs;
  };
  for (const Case& c : {Case{1200, 5800}, Case{2400, 2800}}) {
    SCOPED_TRACE(c.baud);
    DoorFixture f;
    auto& line = f.MakeRemote(c.baud);
    f.clock.maxWaitStepMs = 100;
    line.ReceiveAt(c.answerAtMs, "\x1b[1;1R");
    EXPECT_TRUE(sysop::ProbeAnsi(f.door));
  }
}

}  // namespace
