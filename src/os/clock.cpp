/*
 * Implements SystemClock on CLOCK_MONOTONIC, localtime_r and poll. Sleep and WaitForInput both go
 * through WaitForOutput, so every wait also watches the signal wake descriptor and checks for a
 * termination signal before each poll.
 */
#include "os/clock.h"

#include <poll.h>
#include <time.h>

#include <cerrno>
#include <vector>

#include "os/signals.h"

namespace os {

std::int64_t SystemClock::MonotonicMs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Example: 12 s and 345678901 ns give 12345 ms.
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

CivilTime SystemClock::Now() {
  const time_t now = time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  return CivilTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                   local.tm_hour,        local.tm_min,     local.tm_sec};
}

void SystemClock::Sleep(int ms) {
  WaitForInput({}, ms);
}

void SystemClock::WaitForInput(std::span<const int> fds, int timeoutMs) {
  WaitForOutput(-1, fds, timeoutMs);
}

void SystemClock::WaitForOutput(int outputFd, std::span<const int> inputFds, int timeoutMs) {
  std::vector<pollfd> polled;
  if (outputFd >= 0) polled.push_back(pollfd{outputFd, POLLOUT, 0});
  for (int fd : inputFds)
    if (fd >= 0) polled.push_back(pollfd{fd, POLLIN, 0});
  const bool wakeWatched = SignalWakeFd() >= 0;
  if (wakeWatched) polled.push_back(pollfd{SignalWakeFd(), POLLIN, 0});
  // A timeout of zero or less puts the deadline at now, which gives one poll with no wait and then
  // a return.
  const std::int64_t deadline = MonotonicMs() + (timeoutMs > 0 ? timeoutMs : 0);
  for (;;) {
    if (TerminationSignal() != 0) return;
    const auto left = deadline - MonotonicMs();
    int ready = poll(polled.data(), polled.size(), left > 0 ? static_cast<int>(left) : 0);
    // The wake descriptor was pushed last, so it is polled.back() whenever wakeWatched is true.
    if (ready > 0 && wakeWatched && (polled.back().revents & POLLIN) != 0) {
      // A signal: an end is seen above; a size change is redrawn for here
      // and the wait goes on.
      DrainSignalWake();
      if (TerminationSignal() != 0) return;
      RunResizeAction();
      // The wake alone is not ready input. With time left, the loop polls again for the remainder:
      // a resize 200 ms into a 500 ms wait polls again for 300 ms.
      --ready;
    }
    if (ready > 0 || (ready < 0 && errno != EINTR) || MonotonicMs() >= deadline) return;
  }
}

}  // namespace os
