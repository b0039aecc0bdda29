// A caller on a modem: the port runs at the configuration file's locked rate
// (or the drop file's speed when it is not locked), and a modem that drops
// its carrier ends the call within a second in every wait. The serial line
// is a pseudo-terminal whose modem status lines a stand-in gives.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <cctype>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "caller/caller_stage.h"
#include "door/console_output.h"
#include "os/program_end.h"
#include "lines/serial_line.h"
#include "lines/serial_rate.h"
#include "session/session_start.h"
#include "support/fakes.h"
#include "support/pseudo_terminal.h"
#include "support/temp_dir.h"
#include "sysop/chat_mode.h"
#include "sysop/key_wait.h"
#include "sysop/supervision.h"

namespace {

using testing_support::DoorFixture;
using testing_support::TempWorkDir;

using testing_support::Pty;

// The modem's DCD, as the test's function of the moment says.
struct ScriptedModem final : lines::ModemLines {
  explicit ScriptedModem(std::function<bool()> dcd) : carrier(std::move(dcd)) {}
  // The descriptor is ignored and each call asks the function afresh, so the answer can change as
  // the fake clock moves on.
  std::optional<bool> Carrier(int) override { return carrier(); }
  // Does nothing, so opening the line sets no real modem control lines.
  void RaiseDtrAndRts(int) override {}
  std::function<bool()> carrier;
};

// The port goes on the first line and the speed on the second; the remaining lines are fixed
// caller data the start-up needs.
std::string DoorSys(const std::string& port, const std::string& speed) {
  return port + "\r\n" + speed +
         "\r\n8\r\n1\r\n19200\r\nY\r\nY\r\nY\r\nY\r\nJOHN DOE\r\nTOWN\r\n1\r\n2\r\n"
         "PW\r\n100\r\n5\r\n01/01/96\r\n3600\r\n60\r\nGR\r\n";
}

TEST(ModemLine, TheLockedRateReachesThePortAndTheDropFilesSpeedDoesNot) {
  struct Case {
    const char* lockedRate;
    std::int32_t portRate;
  };
  // A locked rate of 38400 puts the port at 38400; "0" leaves it unlocked, so the port takes
  // DOOR.SYS's 14400.
  const Case cases[] = {{"38400", 38400}, {"0", 14400}};
  for (const Case& c : cases) {
    TempWorkDir dir;
    // The locked rate is the config file's fifth line.
    dir.Write("door.cfg", std::string("GAP\r\nnode1\r\n\r\n\r\n") + c.lockedRate + "\r\n");
    dir.Write("node1/DOOR.SYS", DoorSys("COM1:", "14400"));
    Pty pty;
    // The port starts at 300, so any later rate can only have come from the door's start-up.
    ASSERT_TRUE(lines::SetPortSpeed(pty.slave, 300));
    DoorFixture f;
    const auto commandLine = session::ParseCommandLine({"--line", pty.Device(), "door.cfg"});
    session::DoorStartUp(f.door, commandLine, session::OpenCallerLine);
    ASSERT_TRUE(f.door.Remote());
    // The session keeps the drop file's speed in both cases; only the port rate differs.
    EXPECT_EQ(f.door.session.baudRate, 14400);
    EXPECT_EQ(lines::PortSpeed(pty.slave), c.portRate) << "locked at " << c.lockedRate;
    // Detached before f and pty are destroyed at the end of each iteration.
    f.door.caller.Detach();
  }
}

// Each of the door's waits, on a modem whose carrier drops one second in.
struct WaitCase {
  const char* name;
  // Also gets the pty so a case can act on the master side before it waits.
  std::function<void(DoorFixture&, Pty&)> wait;
};

// Lets gtest print the case's name instead of its raw bytes.
void PrintTo(const WaitCase& c, std::ostream* out) {
  *out << c.name;
}

class ModemHangUp : public ::testing::TestWithParam<WaitCase> {};

TEST_P(ModemHangUp, EndsTheCallWithinASecond) {
  const auto& c = GetParam();
  // Carrier reads true while the fake clock is below 1000 ms and false from then on.
  constexpr std::int64_t kDropMs = 1000;
  Pty pty;
  DoorFixture f;
  std::string problem;
  auto line = lines::OpenSerialLine(
      f.clock, pty.Device(), 2400, problem,
      std::make_unique<ScriptedModem>([&] { return f.clock.ms < kDropMs; }));
  ASSERT_NE(line, nullptr) << problem;
  f.door.caller.Attach(std::move(line));
  // Marks the session as a serial caller at the rate the port was opened with.
  f.door.session.connection = door::Connection::kSerial;
  f.door.session.baudRate = 2400;
  bool ended = false;
  // Ending the call shows up as os::ProgramEnd thrown out of the wait.
  try {
    c.wait(f, pty);
  } catch (const os::ProgramEnd& end) {
    ended = true;
    EXPECT_EQ(end.exitCode, 0);
  }
  EXPECT_TRUE(ended) << c.name;
  // The end must fall between 1000 and 2000 ms, so Delay(f.door, 60000) may not sleep out its full
  // minute.
  EXPECT_GE(f.clock.ms, kDropMs) << c.name;
  EXPECT_LE(f.clock.ms, kDropMs + 1000) << c.name;
  // A wait may end without noting a reason; when one is noted it must be the lost carrier.
  if (ended && f.door.summary.end != door::CallEnd::kUnnoted) {
    EXPECT_EQ(f.door.summary.end, door::CallEnd::kCarrierLost) << c.name;
  }
  f.door.caller.Detach();
}

INSTANTIATE_TEST_SUITE_P(
    EveryWait, ModemHangUp,
    ::testing::Values(WaitCase{"key wait", [](DoorFixture& f, Pty&) { sysop::WaitKey(f.door); }},
                      WaitCase{"delay", [](DoorFixture& f, Pty&) { sysop::Delay(f.door, 60000); }},
                      WaitCase{"caller's byte",
                               [](DoorFixture& f, Pty&) { sysop::WaitCallerChar(f.door, 6); }},
                      WaitCase{"split chat", [](DoorFixture& f, Pty&) { sysop::ChatMode(f.door); }},
                      WaitCase{"output held by XOFF",
                               [](DoorFixture& f, Pty& pty) {
                                 // XOFF is written on the master so the door's side of the line
                                 // receives it.
                                 ASSERT_EQ(write(pty.master, "\x13", 1), 1);
                                 pollfd ready{pty.slave, POLLIN, 0};
                                 // Waits up to five seconds until the slave can read the XOFF, so
                                 // the door already has it when it writes.
                                 ASSERT_EQ(poll(&ready, 1, 5000), 1);
                                 door::WriteText(f.door, "held back");
                                 sysop::WaitKey(f.door);
                               }}),
    [](const auto& param) {
      // Test names allow only letters, digits and underscores: "caller's byte" becomes
      // "caller_s_byte".
      std::string name = param.param.name;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

}  // namespace
