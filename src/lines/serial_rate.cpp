// Only the kernel's own terminal headers here: <asm/termbits.h> defines a
// struct termios of its own that clashes with the C library's <termios.h>.
#include "lines/serial_rate.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

#include <array>

namespace lines {
namespace {

constexpr std::int32_t kUartClock = 115200;

struct StandardSpeed {
  std::int32_t bps;
  unsigned int constant;
};

// The rates termios names; any other goes through BOTHER.
constexpr std::array<StandardSpeed, 13> kStandardSpeeds = {{
    {300, B300},
    {600, B600},
    {1200, B1200},
    {1800, B1800},
    {2400, B2400},
    {4800, B4800},
    {9600, B9600},
    {19200, B19200},
    {38400, B38400},
    {57600, B57600},
    {115200, B115200},
    {230400, B230400},
    {460800, B460800},
}};

}  // namespace

std::int32_t UartRate(std::int32_t rate) {
  if (rate <= 0) return 0;
  const std::int32_t divisor = rate > kUartClock ? 1 : kUartClock / rate;
  return kUartClock / divisor;
}

bool SetPortSpeed(int fd, std::int32_t bps) {
  termios2 mode{};
  if (ioctl(fd, TCGETS2, &mode) != 0) return false;
  unsigned int constant = BOTHER;
  for (const StandardSpeed& s : kStandardSpeeds)
    if (s.bps == bps) constant = s.constant;
  // The input speed follows the output speed (no separate input rate bits).
  mode.c_cflag &= ~static_cast<tcflag_t>(CBAUD | (CBAUD << IBSHIFT));
  mode.c_cflag |= constant;
  mode.c_ispeed = static_cast<speed_t>(bps);
  mode.c_ospeed = static_cast<speed_t>(bps);
  return ioctl(fd, TCSETS2, &mode) == 0;
}

std::int32_t PortSpeed(int fd) {
  termios2 mode{};
  if (ioctl(fd, TCGETS2, &mode) != 0) return -1;
  return static_cast<std::int32_t>(mode.c_ospeed);
}

}  // namespace lines
