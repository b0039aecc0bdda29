/*
 * Test doubles for a door program: a fake clock whose milliseconds move only when code sleeps or
 * waits, a fake console and a fake serial line whose input can be queued now or scheduled for a
 * fake time, and a fixture that wires them into a door. Scheduled keys and bytes join the ready
 * queue once the clock's ms reaches their time, and at once if no clock is set. The fixture sets
 * the console's clock, and MakeRemote sets the line's.
 */
#include "support/fakes.h"

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <span>
#include <string_view>

#include "sysop/supervision.h"
#include "version.h"

namespace testing_support {

os::CivilTime FakeClock::Now() {
  // Seconds advance with the fake milliseconds; the date rolls at midnight.
  std::int64_t seconds = start.SecondsSinceMidnight() + (ms - startMs) / 1000;
  os::CivilTime now = start;
  std::int64_t days = seconds / 86400;
  seconds %= 86400;
  now.hour = static_cast<int>(seconds / 3600);
  now.minute = static_cast<int>(seconds / 60 % 60);
  now.second = static_cast<int>(seconds % 60);
  static constexpr int kDaysIn[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Each rolled day steps the date forward by one, with February getting 29 days in leap years.
  while (days-- > 0) {
    const bool leap = (now.year % 4 == 0 && now.year % 100 != 0) || now.year % 400 == 0;
    const int monthDays = kDaysIn[now.month - 1] + (now.month == 2 && leap ? 1 : 0);
    if (++now.day > monthDays) {
      now.day = 1;
      if (++now.month > 12) {
        now.month = 1;
        ++now.year;
      }
    }
  }
  return now;
}

// Later calls to Now count from this instant, using only the ms that pass after it.
void FakeClock::SetNow(const os::CivilTime& now) {
  start = now;
  startMs = ms;
}

// Every request is recorded, even a negative one, but negative waits advance no time.
void FakeClock::Sleep(int waitMs) {
  sleeps.push_back(waitMs);
  if (beforeWait) beforeWait();
  ms += std::max(waitMs, 0);
  if (onWait) onWait();
}

void FakeClock::WaitForInput(std::span<const int> fds, int timeoutMs) {
  // With pollLike set, readable input returns at once without advancing time; more than
  // kMostWakesWithoutTime such returns in a row throw SpinningWait, which catches a loop that
  // never reads its input.
  if (pollLike && !fds.empty()) {
    std::vector<pollfd> watched;
    for (const int fd : fds) watched.push_back({fd, POLLIN, 0});
    if (::poll(watched.data(), watched.size(), 0) > 0) {
      if (++wakesWithoutTime > kMostWakesWithoutTime) throw SpinningWait{};
      return;
    }
    wakesWithoutTime = 0;
  }
  if (beforeWait) beforeWait();
  // Time advances by at most maxWaitStepMs per wait, so scheduled input is not skipped far past.
  ms += std::clamp(timeoutMs, 0, maxWaitStepMs);
  if (onWait) onWait();
}

namespace {

bool Due(const FakeClock* clock, std::int64_t atMs) {
  return clock == nullptr || atMs <= clock->ms;
}

// Only the leading run of due entries moves, so an entry queued behind a later-timed one waits for
// it.
void TakeInDue(const FakeClock* clock, std::deque<FakeConsole::LaterKey>& later,
               std::deque<console::PcKey>& keys) {
  for (; !later.empty() && Due(clock, later.front().atMs); later.pop_front())
    keys.push_back(later.front().key);
}

void TakeInDue(const FakeClock* clock, std::deque<FakeLine::LaterByte>& later,
               std::deque<char>& input) {
  for (; !later.empty() && Due(clock, later.front().atMs); later.pop_front())
    input.push_back(later.front().byte);
}

}  // namespace

bool FakeConsole::KeyWaiting() {
  TakeInDue(clock, later, keys);
  // When nothing is waiting, onLook lets a test add input at the moment the program looks, and
  // then the queue is checked again.
  if (keys.empty() && onLook) {
    onLook();
    TakeInDue(clock, later, keys);
  }
  return !keys.empty();
}

std::optional<console::PcKey> FakeConsole::ReadKey() {
  TakeInDue(clock, later, keys);
  if (keys.empty()) return std::nullopt;
  const console::PcKey key = keys.front();
  keys.pop_front();
  return key;
}

namespace {

// The keys of a text: a 0 and the byte after it are one special key.
std::vector<console::PcKey> KeysOf(std::string_view text) {
  std::vector<console::PcKey> keys;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(text[i]);
    // A 0 as the last byte has nothing after it and becomes a plain key {0, 0}.
    if (byte == 0 && i + 1 < text.size())
      keys.push_back(console::SpecialKey(static_cast<std::uint8_t>(text[++i])));
    else
      keys.push_back({byte, 0});
  }
  return keys;
}

}  // namespace

void FakeConsole::Type(std::string_view text) {
  for (const console::PcKey key : KeysOf(text)) keys.push_back(key);
}

void FakeConsole::TypeAt(std::int64_t atMs, std::string_view text) {
  for (const console::PcKey key : KeysOf(text)) later.push_back({atMs, key});
}

void FakeConsole::Special(std::uint8_t scanCode) {
  keys.push_back(console::SpecialKey(scanCode));
}

bool FakeLine::CharReady() {
  TakeInDue(clock, later, input);
  return !input.empty();
}

void FakeLine::ReceiveAt(std::int64_t atMs, std::string_view bytes) {
  for (char c : bytes) later.push_back({atMs, c});
}

std::uint8_t FakeLine::ReadChar() {
  TakeInDue(clock, later, input);
  // With nothing ready, 255 is returned.
  if (input.empty()) return 255;
  const auto byte = static_cast<std::uint8_t>(input.front());
  input.pop_front();
  return byte;
}

DoorFixture::DoorFixture() : door(clock, console) {
  console.clock = &clock;
  door.session.callerName = "Test Caller";
  door.session.programTitle = NIBBLET_TITLE;
  // The call starts when the fake clock does.
  console::SetWindow(door.screen, 1, 23);
}

FakeLine& DoorFixture::MakeRemote(std::int32_t baud) {
  auto fake = std::make_unique<FakeLine>();
  line = fake.get();
  line->clock = &clock;
  door.caller.Attach(std::move(fake));
  door.session.baudRate = baud;
  door.session.connection = door::Connection::kSerial;
  const char* output = std::getenv("NIBBLET_TEST_OUTPUT");
  UseOutput(output != nullptr && std::string_view(output) == "lean" ? caller::OutputMode::kLean
                                                                    : caller::OutputMode::kLiteral);
  return *line;
}

void DoorFixture::UseAnsi(bool ansi) {
  door.caller.SetAnsi(ansi);
}

void DoorFixture::UseOutput(caller::OutputMode mode) {
  door.caller.SetOutputForAnsi(mode);
}

std::string DoorFixture::SentToCaller() {
  sysop::Flush(door);
  return line != nullptr ? line->AllSent() : std::string();
}

std::string DoorFixture::Row(int row, int first, int last) const {
  return door.screen.RowText(row, first, last);
}

std::string DoorFixture::RowTrimmed(int row) const {
  std::string text = Row(row);
  // For an all-space row, find_last_not_of returns npos, and npos + 1 wraps to 0, so the text
  // becomes empty.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace testing_support
