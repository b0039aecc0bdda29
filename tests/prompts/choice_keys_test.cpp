// A menu's choice from the caller's keys and the sysop's: a special key is no
// choice, whichever side it comes from.
#include <gtest/gtest.h>

#include "caller/caller_keys.h"
#include "console/pc_keys.h"
#include "prompts/colour_writer.h"
#include "support/fakes.h"

namespace {

namespace scan = console::scan;
using caller::kKeySequenceLapseMs;
using testing_support::DoorFixture;

// In a menu an arrow is no choice from either side: its scan code (Up is
// 48h, an 'H') never passes for a letter.
TEST(CallerStage, AnArrowIsNoMenuChoiceFromEitherSide) {
  DoorFixture f;
  auto& line = f.MakeRemote();
  f.clock.maxWaitStepMs = 50;
  line.Receive("\x1b");
  line.ReceiveAt(kKeySequenceLapseMs / 2, "[AQ");
  // Neither the scan code (H), nor the sequence's letter (A), nor a lapse.
  EXPECT_EQ(prompts::ReadChoice(f.door, "HAQ"), 'Q');
  EXPECT_LT(f.clock.ms, kKeySequenceLapseMs);
  f.console.Special(scan::kUp);
  f.console.Type("q");
  EXPECT_EQ(prompts::ReadChoice(f.door, "HAQ"), 'Q');
}

}  // namespace
