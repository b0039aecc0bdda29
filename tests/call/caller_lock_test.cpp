// A caller who is already playing on another node: the second call says so
// and ends without reading or writing the caller's record.
#include <gtest/gtest.h>

#include <string>

#include "call_fixture.h"
#include "records/call_log.h"
#include "records/player_db.h"

namespace call_test {
namespace {

class CallerLockTest : public CallFixture {};

TEST_F(CallerLockTest, ASecondCallOfACallerPlayingElsewhereEndsAndTouchesNothing) {
  auto& line = f.MakeRemote();
  StorePlayer(3, 25, 40);
  const std::string before = dir.Read("data/NIBBLET.DAT");
  // The other node's call, under the name as another drop file spells it.
  std::optional<os::FileLock> otherNode = records::LockCaller("  TEST CALLER ");
  ASSERT_TRUE(otherNode);
  Type(" QQ");

  EXPECT_EQ(RunCall(), 0);

  EXPECT_EQ(f.door.summary.end, door::CallEnd::kAlreadyPlaying);
  EXPECT_NE(line.sent.find(call::kAlreadyPlayingMessage), std::string::npos);
  EXPECT_EQ(f.door.lastMessage, call::kAlreadyPlayingMessage);
  EXPECT_EQ(dir.Read("data/NIBBLET.DAT"), before);
  EXPECT_FALSE(Exists("NIBBLET.ANS"));
  EXPECT_FALSE(Showed("Play Nibblet"));
  EXPECT_EQ(records::AppendCallLog(f.door, {}, {}), "");
  const std::string log = dir.Read("data/NIBBLET.LOG");
  EXPECT_NE(log.find(" end=already-playing exit=0 games=0 best=0"), std::string::npos) << log;
}

TEST_F(CallerLockTest, TheCallHoldsTheLockUntilItEnds) {
  StorePlayer(0, 25, 40);
  bool heldInTheMenu = false;
  afterWait = [&] {
    if (!heldInTheMenu && Showed("Play Nibblet"))
      heldInTheMenu = !records::LockCaller(f.door.session.callerName);
  };
  Type(" QQ");
  EXPECT_EQ(RunCall(), 0);
  EXPECT_EQ(f.door.summary.end, door::CallEnd::kLeft);
  EXPECT_TRUE(heldInTheMenu);
  // Ended: another node's call of the same caller may begin.
  call.callerLock.reset();
  EXPECT_TRUE(records::LockCaller(f.door.session.callerName));
}

}  // namespace
}  // namespace call_test
