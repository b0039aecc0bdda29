// The one source of time for the whole program: the PC timer ticks, the time
// of day and the date, and every wait. Tests replace it with a fake clock
// that advances instantly.
#pragma once

#include <cstdint>
#include <span>

namespace os {

struct CivilTime {
  int year = 1996;
  int month = 1;  // 1-12
  int day = 1;    // 1-31
  int hour = 0;
  int minute = 0;
  int second = 0;

  std::int32_t SecondsSinceMidnight() const { return hour * 3600 + minute * 60 + second; }
};

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds on a clock that never goes back; only differences matter.
  virtual std::int64_t MonotonicMs() = 0;
  // Local date and time of day.
  virtual CivilTime Now() = 0;
  // Sleeps for `ms` milliseconds (a termination signal cuts it short).
  virtual void Sleep(int ms) = 0;
  // Blocks until one of `fds` is readable or hung up, a termination signal
  // arrives, or `timeoutMs` has passed. Never spins.
  virtual void WaitForInput(std::span<const int> fds, int timeoutMs) = 0;
  // As WaitForInput, and also wakes when `outputFd` can take more bytes.
  virtual void WaitForOutput(int outputFd, std::span<const int> inputFds, int timeoutMs) {
    (void)outputFd;
    WaitForInput(inputFds, timeoutMs);
  }
};

// The real clock: CLOCK_MONOTONIC, localtime and poll().
class SystemClock final : public Clock {
 public:
  std::int64_t MonotonicMs() override;
  CivilTime Now() override;
  void Sleep(int ms) override;
  void WaitForInput(std::span<const int> fds, int timeoutMs) override;
  void WaitForOutput(int outputFd, std::span<const int> inputFds, int timeoutMs) override;
};

}  // namespace os
