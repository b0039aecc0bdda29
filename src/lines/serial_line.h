// The caller on a serial device (a modem on /dev/ttyS0 … or any tty): raw
// 8N1 at the given rate, hardware flow control, HUPCL off so DTR stays
// raised for the BBS when the door ends, and carrier from DCD where the
// device has modem lines (a pseudo-terminal has none: its carrier lasts
// until the other side hangs up).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "lines/stream_line.h"

namespace lines {

// The modem's status lines of a serial device; tests replace them.
class ModemLines {
 public:
  virtual ~ModemLines() = default;
  // The modem's carrier (DCD) on the device `fd`; none when the device has
  // no modem lines (a pseudo-terminal).
  virtual std::optional<bool> Carrier(int fd) = 0;
  // Raises DTR and RTS on the device `fd` when the port is opened: a modem
  // drops the call without DTR, and hardware flow control holds the
  // caller's bytes without RTS. Harmless on a device without modem lines.
  virtual void RaiseDtrAndRts(int fd) = 0;
};

// The status lines as the device reports them (TIOCMGET).
std::unique_ptr<ModemLines> DeviceModemLines();

// A modem that drops its carrier wakes no wait (the port ignores DCD so that
// opening it never blocks), so while the door waits a serial line with modem
// lines has its DCD looked at this often.
inline constexpr int kCarrierWatchMs = 250;

// The device of COM1-COM4, or "" for another port number.
std::string SerialDeviceOfPort(int comPort);
// None, with `problem` set to the system's reason, when the device cannot be
// opened or is not a terminal. The port runs at UartRate(`rate`)
// (lines/serial_rate.h); a `rate` of 0 keeps the device's speed. Without
// `modem` the device's own status lines are read.
std::unique_ptr<StreamLine> OpenSerialLine(os::Clock& clock, const std::string& device,
                                           std::int32_t rate, std::string& problem,
                                           std::unique_ptr<ModemLines> modem = nullptr);

}  // namespace lines
