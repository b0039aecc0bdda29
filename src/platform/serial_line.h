// The caller on a serial device (a modem on /dev/ttyS0 … or any tty): raw
// 8N1 at the given rate, hardware flow control, HUPCL off so DTR stays
// raised for the BBS when the door ends, and carrier from DCD where the
// device has modem lines (a pseudo-terminal has none: its carrier lasts
// until the other side hangs up).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/stream_line.h"

namespace platform {

// The device of COM1-COM4, or "" for another port number.
std::string SerialDeviceOfPort(int comPort);
// None, with `problem` set to the system's reason, when the device cannot be
// opened or is not a terminal. A `rate` of 0 keeps the device's speed.
std::unique_ptr<StreamLine> OpenSerialLine(Clock& clock, const std::string& device,
                                           std::int32_t rate, std::string& problem);

}  // namespace platform
