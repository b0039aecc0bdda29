// Fakes for the platform seams: a clock that advances instantly, a local
// console fed from a queue of keys (each from the moment the test says it
// becomes available), and a caller line that records what it was sent. A DoorFixture builds a fresh
// door on them.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "door/door.h"
#include "lines/caller_line.h"
#include "os/clock.h"
#include "console/local_console.h"

namespace testing_support {

class FakeClock final : public os::Clock {
 public:
  std::int64_t MonotonicMs() override {
    ms += msPerLook;
    return ms;
  }
  os::CivilTime Now() override;
  void Sleep(int waitMs) override;
  void WaitForInput(std::span<const int> fds, int timeoutMs) override;

  void Advance(std::int64_t byMs) { ms += byMs; }
  // Sets the date and time of day that Now() gives at the present moment.
  void SetNow(const os::CivilTime& now);

  std::int64_t ms = 0;
  os::CivilTime start{1996, 10, 5, 12, 0, 0};  // what Now() gave at ms == startMs
  std::int64_t startMs = 0;
  std::vector<int> sleeps;  // every Sleep, in ms
  // Called at every wait (Sleep or WaitForInput), after the time advanced;
  // tests feed keys from here.
  std::function<void()> onWait;
  // Called at every wait before the time advances: sees what the program
  // showed at the moment it began to wait.
  std::function<void()> beforeWait;
  // How far one WaitForInput goes at most; a shorter step lets onWait act sooner.
  int maxWaitStepMs = 1 << 30;
  // Time that passes at every look at the monotonic clock: the program's own
  // work taking time.
  std::int64_t msPerLook = 0;
  // WaitForInput as poll() does it: while one of the descriptors is readable
  // it returns at once, and the time does not move. A wait that keeps
  // returning so without reading what is there spins the processor; after
  // kMostWakesWithoutTime such returns in a row it is ended with SpinningWait.
  bool pollLike = false;
  static constexpr int kMostWakesWithoutTime = 100;
  int wakesWithoutTime = 0;  // in a row, the latest ones
  struct SpinningWait {};
};

class FakeConsole final : public console::LocalConsole {
 public:
  bool Interactive() const override { return interactive; }
  void Present(const console::ScreenCells&) override {
    ++presents;
    if (onPresent) onPresent();
  }
  // Takes in the keys whose moment has come; when none is available, calls
  // onLook first, so that a test can answer the program's look for a key.
  bool KeyWaiting() override;
  std::optional<console::PcKey> ReadKey() override;
  int InputFd() const override { return -1; }
  void Beep() override { ++beeps; }
  void Suspend() override { ++suspends; }
  void Resume() override { ++resumes; }
  void Shutdown() override {}

  // Queues an ordinary key, a text of keys, or a special key. In a text, a 0
  // and the byte after it are one special key, as the PC gives it.
  void Type(std::string_view text);
  void Special(std::uint8_t scanCode);
  // Queues keys that become available at `atMs` on the clock, as a caller
  // typing later: the program sees them only once its time has come.
  void TypeAt(std::int64_t atMs, std::string_view text);

  struct LaterKey {
    std::int64_t atMs;
    console::PcKey key;
  };
  std::deque<console::PcKey> keys;  // available now
  std::deque<LaterKey> later;  // typed at a later moment, in order
  // The clock that says when a later key is available (DoorFixture sets it);
  // without one every key is available at once.
  const FakeClock* clock = nullptr;
  // Called when the program looks for a key and none is available.
  std::function<void()> onLook;
  // Called at every drawing of the screen; a test lets fake time pass here
  // for a slow screen.
  std::function<void()> onPresent;
  bool interactive = true;
  int presents = 0;
  int beeps = 0;
  int suspends = 0;  // the terminal handed to another program
  int resumes = 0;
};

class FakeLine final : public lines::CallerLine {
 public:
  bool CharReady() override;
  std::uint8_t ReadChar() override;
  void Send(std::string_view bytes) override { pending += bytes; }
  void Flush() override {
    if (OutputHeld()) {
      // The real line waits about a second for an XON before it returns.
      if (onHeldFlush) onHeldFlush();
      return;
    }
    if (answersPositionRequests && pending.find("\x1b[6n") != std::string::npos)
      Receive("\x1b[1;1R");
    sent += pending;
    pending.clear();
    ++flushes;
    flushEnds.push_back(sent.size());
    if (clock != nullptr) flushTimes.push_back(clock->ms);
  }
  bool OutputHeld() const override { return xoff && !pending.empty(); }
  bool CarrierPresent() override { return carrier; }
  int InputFd() const override { return -1; }
  void Close() override {
    Flush();
    closed = true;
  }

  // Everything sent, whether flushed yet or not.
  std::string AllSent() const { return sent + pending; }
  void Receive(std::string_view bytes) { input.insert(input.end(), bytes.begin(), bytes.end()); }
  // Bytes that arrive at `atMs` on the clock.
  void ReceiveAt(std::int64_t atMs, std::string_view bytes);

  struct LaterByte {
    std::int64_t atMs;
    char byte;
  };
  std::deque<char> input;            // arrived
  std::deque<LaterByte> later;       // arriving at a later moment, in order
  const FakeClock* clock = nullptr;  // as FakeConsole::clock
  std::string sent;
  std::string pending;
  bool carrier = true;
  bool closed = false;
  // The caller has sent XOFF: flushes keep the output queued and call
  // onHeldFlush (where a test lets the fake time pass) instead.
  bool xoff = false;
  std::function<void()> onHeldFlush;
  // The caller's terminal answers a cursor-position request as soon as it
  // has left (where its cursor stands does not matter here).
  bool answersPositionRequests = false;
  int flushes = 0;
  std::vector<std::size_t> flushEnds;    // how much had been sent at each flush
  std::vector<std::int64_t> flushTimes;  // the clock at each flush (with a clock)
};

// A door on fake seams, local by default; Remote() gives it a fake line.
struct DoorFixture {
  DoorFixture();
  // Makes the session remote at `baud` with a fake caller line. The output
  // mode is literal unless the environment variable NIBBLET_TEST_OUTPUT is
  // "lean" (the screens tests run once in each mode).
  FakeLine& MakeRemote(std::int32_t baud = 38400);
  // The output chosen for an ANSI caller (as --output chooses it), in force
  // at once when the caller has ANSI.
  void UseOutput(caller::OutputMode mode);
  // Whether the caller's terminal has ANSI, as the drop file says; without
  // it the caller is given literal output.
  void UseAnsi(bool ansi);
  // Everything the caller was sent, after a flush (lean output goes out then).
  std::string SentToCaller();
  // The text of a screen row (CP437 bytes), columns first..last.
  std::string Row(int row, int first = 1, int last = 80) const;
  // The text of a row with trailing blanks removed.
  std::string RowTrimmed(int row) const;
  std::uint8_t Attr(int column, int row) const { return door.screen.AttrAt(column, row); }

  FakeClock clock;
  FakeConsole console;
  door::Door door;
  FakeLine* line = nullptr;
};

}  // namespace testing_support
