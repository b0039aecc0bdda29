// A caller who types ahead while the door pauses: every pause takes the
// bytes off the line into the receive buffer and then waits its whole time.
// A pause that left them on the line would wake at once, again and again,
// and spin the processor for as long as it lasts; the clock here waits as
// poll() does, so such a pause is caught.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <string>

#include "lines/stdio_line.h"
#include "support/fakes.h"
#include "sysop/key_wait.h"
#include "sysop/supervision.h"

namespace {

using testing_support::DoorFixture;

TEST(TypedAhead, EveryPauseWaitsItsWholeTimeAndKeepsTheKeys) {
  struct Case {
    const char* name;
    std::function<void(door::Door&)> pause;
    std::int64_t ms;
  };
  const Case cases[] = {
      {"a delay", [](door::Door& d) { sysop::Delay(d, 1000); }, 1000},
      {"a game delay", [](door::Door& d) { sysop::DelayUntil(d, d.clock.MonotonicMs() + 55, 55); },
       55},
      {"the farewell delay", [](door::Door& d) { sysop::FarewellDelay(d, 1000); }, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DoorFixture f;
    int in[2], out[2];
    ASSERT_EQ(pipe(in), 0);
    ASSERT_EQ(pipe(out), 0);
    f.door.caller.Attach(lines::OpenStdioLine(f.clock, in[0], out[1]));
    f.door.session.connection = door::Connection::kStdio;
    f.door.session.baudRate = 38400;
    f.clock.pollLike = true;
    ASSERT_EQ(write(in[1], "xyz", 3), 3);

    const std::int64_t started = f.clock.ms;
    EXPECT_NO_THROW(c.pause(f.door)) << "the pause woke again and again for the same bytes";
    EXPECT_EQ(f.clock.ms - started, c.ms);
    f.clock.pollLike = false;
    for (const char typed : std::string("xyz")) EXPECT_EQ(sysop::WaitKey(f.door), typed);

    f.door.caller.Detach();
    for (const int fd : {in[0], in[1], out[0], out[1]}) close(fd);
  }
}

}  // namespace
