/*
 * Opens a serial device as the caller's line. The port is set to raw 8N1 with hardware flow
 * control and HUPCL off, its speed is set to the UART rate for the caller's rate, and DTR and RTS
 * are raised. The descriptor then goes to a StreamLine through SerialEnds, which reads the modem's
 * DCD through a ModemLines.
 */
#include "lines/serial_line.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "os/owned_descriptor.h"
#include "lines/serial_rate.h"

namespace lines {
namespace {

class DeviceLines final : public ModemLines {
 public:
  std::optional<bool> Carrier(int fd) override {
    int lines = 0;
    // A device without modem lines, such as a pseudo-terminal, fails TIOCMGET, and this gives
    // none.
    if (ioctl(fd, TIOCMGET, &lines) != 0) return std::nullopt;
    return (lines & TIOCM_CD) != 0;
  }
  void RaiseDtrAndRts(int fd) override {
    const int raise = TIOCM_DTR | TIOCM_RTS;
    ioctl(fd, TIOCMBIS, &raise);  // fails harmlessly on a device without modem lines
  }
};

class SerialEnds final : public LineEnds {
 public:
  // Whether the device has modem lines is settled once, here. A device without them gets a watch
  // of 0 and relies on the hang-up waking a wait.
  SerialEnds(os::OwnedDescriptor fd, std::unique_ptr<ModemLines> modem)
      : fd_(std::move(fd)),
        modem_(std::move(modem)),
        modemLines_(modem_->Carrier(fd_.Get()).has_value()) {}

  int ReadFd() const override { return fd_.Get(); }
  int WriteFd() const override { return fd_.Get(); }

  bool ModemCarrier() override {
    if (!fd_.Valid()) return false;
    return modem_->Carrier(fd_.Get()).value_or(true);  // no modem lines: the hang-up tells
  }

  int CarrierWatchMs() const override { return modemLines_ ? kCarrierWatchMs : 0; }

  // The descriptor is closed with HUPCL off, so DTR stays raised and the
  // modem keeps the call for the BBS.
  void Release() override { fd_.Close(); }

 private:
  os::OwnedDescriptor fd_;
  std::unique_ptr<ModemLines> modem_;
  bool modemLines_;
};

}  // namespace

std::unique_ptr<ModemLines> DeviceModemLines() {
  return std::make_unique<DeviceLines>();
}

std::string SerialDeviceOfPort(int comPort) {
  // COM1 maps to /dev/ttyS0 and COM4 to /dev/ttyS3.
  if (comPort < 1 || comPort > 4) return "";
  return "/dev/ttyS" + std::to_string(comPort - 1);
}

std::unique_ptr<StreamLine> OpenSerialLine(os::Clock& clock, const std::string& device,
                                           std::int32_t rate, std::string& problem,
                                           std::unique_ptr<ModemLines> modem) {
  // O_NONBLOCK keeps open from waiting for carrier, and O_NOCTTY keeps the device from becoming
  // the door's controlling terminal.
  os::OwnedDescriptor port(open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  const int fd = port.Get();
  if (!port.Valid()) {
    problem = std::strerror(errno);
    return nullptr;
  }
  termios mode{};
  if (tcgetattr(fd, &mode) != 0) {
    problem = std::string("not a serial device (") + std::strerror(errno) + ")";
    return nullptr;
  }
  cfmakeraw(&mode);
  mode.c_iflag &= ~(IXON | IXOFF | IXANY);  // the door handles the caller's XON/XOFF
  mode.c_cflag &= ~(CSIZE | PARENB | CSTOPB | HUPCL);
  mode.c_cflag |= CS8 | CREAD | CLOCAL | CRTSCTS;
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  tcsetattr(fd, TCSANOW, &mode);
  // The rate a UART divisor gives, exactly: a caller at 14400 gets 14400.
  const std::int32_t portRate = UartRate(rate);
  if (portRate > 0 && !SetPortSpeed(fd, portRate)) {
    problem = "cannot run at " + std::to_string(portRate) + " bps (" + std::strerror(errno) + ")";
    return nullptr;
  }
  if (!modem) modem = DeviceModemLines();
  modem->RaiseDtrAndRts(fd);
  return std::make_unique<StreamLine>(
      clock, std::make_unique<SerialEnds>(std::move(port), std::move(modem)));
}

}  // namespace lines
