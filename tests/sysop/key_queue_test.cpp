// The door's one queue of keys: both sides' keys, each with its side, and the
// sysop's hot keys acted on where the sysop's keys enter it.
#include <gtest/gtest.h>

#include "support/fakes.h"
#include "sysop/key_wait.h"

namespace {

using door::KeySource;
using testing_support::DoorFixture;

TEST(KeyQueue, TakesBothSidesKeysWithTheirSideAndLookingTakesNothing) {
  DoorFixture f;
  EXPECT_FALSE(sysop::KeyWaiting(f.door));
  auto& line = f.MakeRemote();
  line.Receive("b\x1b[A");
  f.console.Type("a");
  f.console.Special(console::scan::kDown);
  EXPECT_TRUE(sysop::KeyWaiting(f.door));
  EXPECT_TRUE(sysop::KeyWaiting(f.door));
  const struct {
    console::PcKey key;
    KeySource from;
  } expected[] = {
      {console::TypedKey('a'), KeySource::kConsole},
      {console::SpecialKey(console::scan::kDown), KeySource::kConsole},
      {console::TypedKey('b'), KeySource::kCaller},
      {console::SpecialKey(console::scan::kUp), KeySource::kCaller},
  };
  for (const auto& want : expected) {
    const auto got = sysop::TakeKey(f.door);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->key, want.key);
    EXPECT_EQ(got->from, want.from);
  }
  EXPECT_FALSE(sysop::KeyWaiting(f.door));
}

// A hot key acts where it enters and is no key of the queue; a caller's key
// with the same scan code is a key like any other.
TEST(KeyQueue, TheSysopsHotKeysActAndNeverEnterIt) {
  DoorFixture f;
  auto& line = f.MakeRemote();
  const std::int16_t timeLimit = f.door.session.timeLimit;
  f.console.Special(console::scan::kF7);
  EXPECT_FALSE(sysop::KeyWaiting(f.door));
  EXPECT_EQ(f.door.session.timeLimit, timeLimit + 5);
  line.Receive("\x1b[18~");  // F7 from the caller's terminal
  const auto key = sysop::TakeKey(f.door);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->key, console::SpecialKey(console::scan::kF7));
  EXPECT_EQ(key->from, KeySource::kCaller);
  EXPECT_EQ(f.door.session.timeLimit, timeLimit + 5);
}

TEST(KeyQueue, DiscardingTypeAheadDropsOnlyTheCallersKeys) {
  DoorFixture f;
  auto& line = f.MakeRemote();
  line.Receive("x");
  ASSERT_TRUE(sysop::KeyWaiting(f.door));  // the caller's key now in the queue
  f.console.Type("s");
  line.Receive("y");
  sysop::DiscardTypeAhead(f.door);
  const auto key = sysop::TakeKey(f.door);
  ASSERT_TRUE(key.has_value());
  EXPECT_EQ(key->key, console::TypedKey('s'));
  EXPECT_FALSE(sysop::KeyWaiting(f.door));
}

}  // namespace
