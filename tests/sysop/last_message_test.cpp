// Each end of a call the door forces keeps its message for main, which
// repeats it on standard error once the terminal is given back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "os/program_end.h"
#include "support/fakes.h"
#include "sysop/key_wait.h"
#include "sysop/supervision.h"

namespace {

using testing_support::DoorFixture;

struct EndCase {
  const char* what;
  std::function<void(DoorFixture&)> arrange;
  std::string message;  // empty: the end says nothing
};

TEST(LastMessage, EveryForcedEndKeepsWhatItSaid) {
  const EndCase cases[] = {
      {"lost carrier", [](DoorFixture& f) { f.MakeRemote().carrier = false; },
       "Loss of Carrier Detected!  Returning to BBS!"},
      {"time used up", [](DoorFixture& f) { f.door.session.timeLimit = 0; },
       "Sorry, your time has expired!"},
      {"three minutes without a key", [](DoorFixture&) {}, "Keyboard input time has expired!"},
      {"the sysop's quit key", [](DoorFixture& f) { f.console.Special(console::scan::kF9); }, ""},
  };
  for (const EndCase& c : cases) {
    DoorFixture f;
    c.arrange(f);
    EXPECT_THROW(sysop::WaitKey(f.door), os::ProgramEnd) << c.what;
    EXPECT_EQ(f.door.lastMessage, c.message) << c.what;
  }
}

}  // namespace
