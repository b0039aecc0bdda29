#include "platform/serial_line.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace platform {
namespace {

struct Rate {
  std::int32_t bps;
  speed_t speed;
};

constexpr std::array<Rate, 12> kRates = {{
    {300, B300},
    {600, B600},
    {1200, B1200},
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

class SerialEnds final : public LineEnds {
 public:
  explicit SerialEnds(int fd) : fd_(fd) {}
  ~SerialEnds() override { Release(); }

  int ReadFd() const override { return fd_; }
  int WriteFd() const override { return fd_; }

  bool ModemCarrier() override {
    if (fd_ < 0) return false;
    int lines = 0;
    if (ioctl(fd_, TIOCMGET, &lines) != 0) return true;  // no modem lines
    return (lines & TIOCM_CD) != 0;
  }

  // The descriptor is closed with HUPCL off, so DTR stays raised and the
  // modem keeps the call for the BBS.
  void Release() override {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

}  // namespace

std::string SerialDeviceOfPort(int comPort) {
  if (comPort < 1 || comPort > 4) return "";
  return "/dev/ttyS" + std::to_string(comPort - 1);
}

std::unique_ptr<StreamLine> OpenSerialLine(Clock& clock, const std::string& device,
                                           std::int32_t rate, std::string& problem) {
  const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    problem = std::strerror(errno);
    return nullptr;
  }
  termios mode{};
  if (tcgetattr(fd, &mode) != 0) {
    problem = std::string("not a serial device (") + std::strerror(errno) + ")";
    close(fd);
    return nullptr;
  }
  cfmakeraw(&mode);
  mode.c_iflag &= ~(IXON | IXOFF | IXANY);  // the door handles the caller's XON/XOFF
  mode.c_cflag &= ~(CSIZE | PARENB | CSTOPB | HUPCL);
  mode.c_cflag |= CS8 | CREAD | CLOCAL | CRTSCTS;
  mode.c_cc[VMIN] = 1;
  mode.c_cc[VTIME] = 0;
  // The nearest standard rate at or below the one asked for.
  const Rate* chosen = nullptr;
  for (const Rate& r : kRates)
    if (rate > 0 && r.bps <= rate) chosen = &r;
  if (chosen) {
    cfsetispeed(&mode, chosen->speed);
    cfsetospeed(&mode, chosen->speed);
  }
  tcsetattr(fd, TCSANOW, &mode);
  const int raise = TIOCM_DTR | TIOCM_RTS;
  ioctl(fd, TIOCMBIS, &raise);  // fails harmlessly on a device without modem lines
  return std::make_unique<StreamLine>(clock, std::make_unique<SerialEnds>(fd));
}

}  // namespace platform
