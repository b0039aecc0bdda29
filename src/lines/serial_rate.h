// The speed of a serial port, set exactly. A UART runs at 115200 divided by
// a whole-number divisor, so the rate a port is given is 115200 divided by
// (115200 div the rate asked for): 14400 stays 14400, 16800 becomes 19200.
// Where termios has no constant for that rate the Linux arbitrary-rate
// interface (termios2 with BOTHER) sets it.
#pragma once

#include <cstdint>

namespace lines {

// The rate the port runs at for `rate`; 0 for a rate of 0 or less (keep the
// port's speed). A rate above 115200 has no whole divisor and gets 115200.
std::int32_t UartRate(std::int32_t rate);
// Sets the port's input and output speed to `bps` exactly, touching no other
// setting; false, with errno set, when the device refuses it.
bool SetPortSpeed(int fd, std::int32_t bps);
// The port's output speed in bits a second, or -1 when it cannot be read.
std::int32_t PortSpeed(int fd);

}  // namespace lines
