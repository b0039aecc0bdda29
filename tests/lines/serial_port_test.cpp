// The serial port on a pseudo-terminal: the rate a UART divisor gives, set
// exactly and read back, HUPCL cleared so DTR stays raised, and the modem's
// carrier through a stand-in for its status lines.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lines/serial_line.h"
#include "lines/serial_rate.h"
#include "support/fakes.h"
#include "support/pseudo_terminal.h"

namespace {

using testing_support::FakeClock;

using testing_support::Pty;

// The modem's carrier as a test sets it; none for a device without modem lines.
struct FakeModem final : lines::ModemLines {
  explicit FakeModem(std::optional<bool>& setting, std::vector<int>* raisedOn = nullptr)
      : carrier(setting), raised(raisedOn) {}
  std::optional<bool> Carrier(int) override { return carrier; }
  void RaiseDtrAndRts(int fd) override {
    if (raised != nullptr) raised->push_back(fd);
  }
  std::optional<bool>& carrier;
  std::vector<int>* raised;  // the descriptors DTR and RTS were raised on
};

TEST(SerialRate, TheRateAWholeDivisorOf115200Gives) {
  struct Case {
    std::int32_t asked;
    std::int32_t port;
  };
  const Case cases[] = {
      {300, 300},       {1200, 1200},     {2400, 2400},     {9600, 9600},   {14400, 14400},
      {16800, 19200},   {28800, 28800},   {33600, 38400},   {38400, 38400}, {57600, 57600},
      {115200, 115200}, {100000, 115200}, {230400, 115200}, {0, 0},         {-5, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(lines::UartRate(c.asked), c.port) << c.asked;
}

TEST(SerialLine, ThePortRunsAtTheDivisorsRateReadBackFromTheDevice) {
  struct Case {
    std::int32_t asked;
    std::int32_t port;
  };
  const Case cases[] = {{14400, 14400}, {16800, 19200},   {28800, 28800},
                        {33600, 38400}, {115200, 115200}, {2400, 2400}};
  for (const Case& c : cases) {
    FakeClock clock;
    Pty pty;
    ASSERT_TRUE(lines::SetPortSpeed(pty.slave, 300));
    std::string problem;
    auto line = lines::OpenSerialLine(clock, pty.Device(), c.asked, problem);
    ASSERT_NE(line, nullptr) << problem;
    EXPECT_EQ(lines::PortSpeed(pty.slave), c.port) << c.asked;
  }
}

TEST(SerialLine, ARateOfZeroKeepsTheDevicesSpeed) {
  FakeClock clock;
  Pty pty;
  ASSERT_TRUE(lines::SetPortSpeed(pty.slave, 4800));
  std::string problem;
  auto line = lines::OpenSerialLine(clock, pty.Device(), 0, problem);
  ASSERT_NE(line, nullptr) << problem;
  EXPECT_EQ(lines::PortSpeed(pty.slave), 4800);
}

TEST(SerialLine, HangUpOnCloseIsTurnedOffSoDtrStaysRaised) {
  FakeClock clock;
  Pty pty;
  termios mode{};
  ASSERT_EQ(tcgetattr(pty.slave, &mode), 0);
  mode.c_cflag |= HUPCL;
  ASSERT_EQ(tcsetattr(pty.slave, TCSANOW, &mode), 0);
  ASSERT_EQ(tcgetattr(pty.slave, &mode), 0);
  ASSERT_TRUE(mode.c_cflag & HUPCL);
  std::string problem;
  auto line = lines::OpenSerialLine(clock, pty.Device(), 2400, problem);
  ASSERT_NE(line, nullptr) << problem;
  ASSERT_EQ(tcgetattr(pty.slave, &mode), 0);
  EXPECT_FALSE(mode.c_cflag & HUPCL);
  line->Close();
  ASSERT_EQ(tcgetattr(pty.slave, &mode), 0);
  EXPECT_FALSE(mode.c_cflag & HUPCL);
}

TEST(SerialLine, TheModemsCarrierIsItsDcd) {
  struct Case {
    const char* name;
    std::optional<bool> atOpen;
    std::optional<bool> later;
    bool presentAtOpen;
    bool presentLater;
    int watchMs;
  };
  const Case cases[] = {
      {"present", true, true, true, true, lines::kCarrierWatchMs},
      {"absent", false, false, false, false, lines::kCarrierWatchMs},
      {"dropping", true, false, true, false, lines::kCarrierWatchMs},
      // A device without modem lines keeps its carrier until a hang-up, and
      // a hang-up wakes its waits by itself.
      {"no modem lines", std::nullopt, std::nullopt, true, true, 0},
  };
  for (const Case& c : cases) {
    FakeClock clock;
    Pty pty;
    std::optional<bool> carrier = c.atOpen;
    std::string problem;
    auto line = lines::OpenSerialLine(clock, pty.Device(), 2400, problem,
                                         std::make_unique<FakeModem>(carrier));
    ASSERT_NE(line, nullptr) << problem;
    EXPECT_EQ(line->CarrierWatchMs(), c.watchMs) << c.name;
    EXPECT_EQ(line->CarrierPresent(), c.presentAtOpen) << c.name;
    carrier = c.later;
    EXPECT_EQ(line->CarrierPresent(), c.presentLater) << c.name;
    // Once lost, the carrier stays lost.
    carrier = c.atOpen;
    if (!c.presentLater) {
      EXPECT_FALSE(line->CarrierPresent()) << c.name;
      EXPECT_EQ(line->InputFd(), -1) << c.name;
    }
  }
}

// Without DTR the modem drops the call; without RTS hardware flow control
// holds the caller's keys. Both are raised once, on the port, at its open.
TEST(SerialLine, OpeningThePortRaisesDtrAndRts) {
  FakeClock clock;
  Pty pty;
  std::optional<bool> carrier = true;
  std::vector<int> raised;
  std::string problem;
  auto line = lines::OpenSerialLine(clock, pty.Device(), 2400, problem,
                                       std::make_unique<FakeModem>(carrier, &raised));
  ASSERT_NE(line, nullptr) << problem;
  ASSERT_EQ(raised.size(), 1u);
  EXPECT_EQ(raised[0], line->InputFd());
}

TEST(SerialLine, OutputHeldByXoffNoticesTheModemsLostCarrierWithinItsWatch) {
  FakeClock clock;
  Pty pty;
  std::optional<bool> carrier = true;
  std::string problem;
  auto line = lines::OpenSerialLine(clock, pty.Device(), 2400, problem,
                                       std::make_unique<FakeModem>(carrier));
  ASSERT_NE(line, nullptr) << problem;
  ASSERT_EQ(write(pty.master, "\x13", 1), 1);
  pollfd ready{pty.slave, POLLIN, 0};
  ASSERT_EQ(poll(&ready, 1, 5000), 1);
  clock.onWait = [&] {
    if (clock.ms >= 100) carrier = false;
  };
  line->Send("held");
  line->Flush();
  EXPECT_FALSE(line->CarrierPresent());
  EXPECT_LE(clock.ms, 100 + lines::kCarrierWatchMs);
}

}  // namespace
