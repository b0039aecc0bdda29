// The caller's line over real descriptors (socket pairs, pipes, a
// pseudo-terminal) with the fake clock, so waits of minutes take no time.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "lines/serial_line.h"
#include "lines/stdio_line.h"
#include "lines/telnet_line.h"
#include "support/fakes.h"

namespace {

using testing_support::FakeClock;

// Both ends of a socket pair: the door's and the caller's.
struct SocketPair {
  // SIGPIPE is ignored so that writing to a caller who has hung up fails with EPIPE instead of
  // ending the test process.
  SocketPair() {
    signal(SIGPIPE, SIG_IGN);
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    // The caller's end is non-blocking, so CallerReceives stops when nothing more is waiting
    // instead of blocking.
    fcntl(fds[1], F_SETFL, O_NONBLOCK);
  }
  // Only descriptors still open are closed; CallerHangsUp sets its slot to -1 for this reason.
  ~SocketPair() {
    for (int fd : fds)
      if (fd >= 0) close(fd);
  }
  int door() const { return fds[0]; }
  void CallerSends(const std::string& bytes) const {
    ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Reading stops at the first read that returns zero or fails, which on this non-blocking end
  // means the socket is empty or the peer is gone.
  std::string CallerReceives() const {
    std::string got;
    char chunk[4096];
    ssize_t n;
    while ((n = read(fds[1], chunk, sizeof chunk)) > 0)
      got.append(chunk, static_cast<std::size_t>(n));
    return got;
  }
  void CallerHangsUp() {
    close(fds[1]);
    fds[1] = -1;
  }
  int fds[2] = {-1, -1};
};

// Drain collects keys only while CharReady says one is there, so it never waits for input.
std::string Drain(lines::CallerLine& line) {
  std::string got;
  while (line.CharReady()) got += static_cast<char>(line.ReadChar());
  return got;
}

// 1100 letters arrive at once. The ring holds 1024, and the other 1100-1024=76 are counted in
// bytesOverrun and never read.
TEST(StreamLine, TheRingKeepsTheFirst1024BytesAndDropsTheRest) {
  FakeClock clock;
  SocketPair pair;
  auto line = lines::OpenStdioLine(clock, pair.door(), pair.door());
  std::string sent;
  for (int i = 0; i < 1100; ++i) sent += static_cast<char>('A' + i % 26);
  pair.CallerSends(sent);
  EXPECT_EQ(Drain(*line), sent.substr(0, 1024));
  EXPECT_EQ(line->Stats().bytesOverrun, 76);
  // Once read, the ring takes new bytes again.
  pair.CallerSends("xyz");
  EXPECT_EQ(Drain(*line), "xyz");
}

// A received 0xFF comes back as 255 and is a real key, while an empty line reports no key at all.
TEST(StreamLine, NothingReceivedIsNotAByte) {
  FakeClock clock;
  SocketPair pair;
  auto line = lines::OpenStdioLine(clock, pair.door(), pair.door());
  EXPECT_FALSE(line->CharReady());
  pair.CallerSends("\xFF");
  ASSERT_TRUE(line->CharReady());
  EXPECT_EQ(line->ReadChar(), 0xFF);
  EXPECT_FALSE(line->CharReady());
}

// XOFF (0x13) and XON (0x11) are taken out as flow control wherever they fall, leaving "abc".
TEST(StreamLine, XonAndXoffNeverReachTheBuffer) {
  FakeClock clock;
  SocketPair pair;
  auto line = lines::OpenStdioLine(clock, pair.door(), pair.door());
  pair.CallerSends(
      "a\x13"
      "b\x11"
      "c\x13\x11");
  EXPECT_EQ(Drain(*line), "abc");
}

// Sends only gather bytes; the one Flush writes all 500 in a single write call.
TEST(StreamLine, OneWriteCarriesAWholeBurst) {
  FakeClock clock;
  SocketPair pair;
  auto line = lines::OpenStdioLine(clock, pair.door(), pair.door());
  for (int i = 0; i < 500; ++i) line->Send("x");
  EXPECT_EQ(pair.CallerReceives(), "");  // nothing leaves before the flush
  line->Flush();
  EXPECT_EQ(pair.CallerReceives(), std::string(500, 'x'));
  EXPECT_EQ(line->Stats().writeCalls, 1);
}

// After XOFF a flush gives up after between one and two kHeldWaitMs with the output still held.
// Output goes out only at a flush after XON.
TEST(StreamLine, XoffHoldsOutputUntilXon) {
  FakeClock clock;
  SocketPair pair;
  auto line = lines::OpenStdioLine(clock, pair.door(), pair.door());
  pair.CallerSends("\x13");
  line->Send("held");
  line->Flush();
  EXPECT_TRUE(line->OutputHeld());
  EXPECT_EQ(pair.CallerReceives(), "");
  // One flush waits about a second for the caller, then hands control back.
  EXPECT_GE(clock.ms, lines::StreamLine::kHeldWaitMs);
  EXPECT_LE(clock.ms, 2 * lines::StreamLine::kHeldWaitMs);
  line->Flush();
  EXPECT_TRUE(line->OutputHeld());
  pair.CallerSends("\x11");
  line->Flush();
  EXPECT_FALSE(line->OutputHeld());
  EXPECT_EQ(pair.CallerReceives(), "held");
  EXPECT_FALSE(line->CharReady());  // XON is not a key
}

// A byte other than XON also lets held output go, and unlike XON it is kept as a key.
TEST(StreamLine, AnyOtherByteAlsoReleasesOutputAndIsKept) {
  FakeClock clock;
  SocketPair pair;
  auto line = lines::OpenStdioLine(clock, pair.door(), pair.door());
  pair.CallerSends("\x13");
  line->Send("out");
  line->Flush();
  ASSERT_TRUE(line->OutputHeld());
  pair.CallerSends("8");
  line->Flush();
  EXPECT_EQ(pair.CallerReceives(), "out");
  EXPECT_EQ(Drain(*line), "8");
}

// The output pipe holds 4096 bytes, so 20000 cannot all leave. Flush gives up within kSendBudgetMs
// plus two seconds, and every byte ends up counted as either sent or dropped. The pipe is still
// open, so carrier stays present.
TEST(StreamLine, OutputThatCannotMoveFor119SecondsIsGivenUp) {
  FakeClock clock;
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  int input[2];
  ASSERT_EQ(pipe(input), 0);
  fcntl(pipeFds[1], F_SETPIPE_SZ, 4096);
  auto line = lines::OpenStdioLine(clock, input[0], pipeFds[1]);
  line->Send(std::string(20000, 'z'));  // far more than the pipe takes
  line->Flush();
  EXPECT_GE(clock.ms, lines::StreamLine::kSendBudgetMs);
  EXPECT_LT(clock.ms, lines::StreamLine::kSendBudgetMs + 2000);
  EXPECT_GT(line->Stats().bytesDropped, 0);
  EXPECT_EQ(line->Stats().bytesSent + line->Stats().bytesDropped, 20000);
  EXPECT_TRUE(line->CarrierPresent());
  // Once the caller takes bytes again, the next burst gets a fresh budget.
  char sink[65536];
  // Reading in full 65536-byte chunks stops at the first short read, which empties the pipe.
  while (read(pipeFds[0], sink, sizeof sink) == sizeof sink) {
  }
  const auto before = clock.ms;
  line->Send("next");
  line->Flush();
  // With room in the pipe again, the four bytes leave without the clock moving and without the
  // earlier budget cutting them off.
  EXPECT_EQ(clock.ms, before);
  EXPECT_EQ(read(pipeFds[0], sink, sizeof sink), 4);
  line.reset();
  for (int fd : {pipeFds[0], pipeFds[1], input[0], input[1]}) close(fd);
}

TEST(StreamLine, HangUpIsLossOfCarrier) {
  struct Case {
    const char* name;
    // A failed write detects the hang-up in one case and a read of end of file in the other; both
    // must end carrier at once.
    bool sendFirst;  // the loss shows up as a failed write (EPIPE) rather than a poll
  };
  for (const Case& c : {Case{"end of file", false}, Case{"broken pipe", true}}) {
    FakeClock clock;
    SocketPair pair;
    auto line = lines::OpenStdioLine(clock, pair.door(), pair.door());
    pair.CallerSends("k");
    ASSERT_TRUE(line->CarrierPresent()) << c.name;
    pair.CallerHangsUp();
    if (c.sendFirst) {
      line->Send("lost");
      line->Flush();
    }
    EXPECT_FALSE(line->CarrierPresent()) << c.name;
    EXPECT_EQ(line->InputFd(), -1) << c.name;
    // Loss must be noticed at once, well short of any held-output wait.
    EXPECT_LT(clock.ms, 1000) << c.name;
  }
}

// A cooked, echoing terminal is put in raw, non-blocking mode for the line, and its modes and file
// flags are back as they were once the line is closed and destroyed.
TEST(StdioLine, CookedEchoingTerminalGoesRawAndComesBackAsFound) {
  FakeClock clock;
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios cooked{};
  tcgetattr(slave, &cooked);
  ASSERT_TRUE(cooked.c_lflag & ECHO);
  ASSERT_TRUE(cooked.c_lflag & ICANON);
  const int flags = fcntl(slave, F_GETFL);
  {
    auto line = lines::OpenStdioLine(clock, slave, slave);
    termios raw{};
    tcgetattr(slave, &raw);
    EXPECT_FALSE(raw.c_lflag & (ECHO | ICANON | ISIG));
    EXPECT_FALSE(raw.c_iflag & (ICRNL | IXON));
    EXPECT_FALSE(raw.c_oflag & OPOST);
    EXPECT_TRUE(fcntl(slave, F_GETFL) & O_NONBLOCK);
    // A caller's Enter arrives as CR alone, with no echo; CR LF leaves as it is.
    ASSERT_EQ(write(master, "\r", 1), 1);
    pollfd ready{slave, POLLIN, 0};
    ASSERT_EQ(poll(&ready, 1, 30000), 1);  // at once, but a loaded machine may lag
    EXPECT_EQ(Drain(*line), "\r");
    line->Send("a\r\n");
    line->Flush();
    char back[16];
    // OPOST is off, so CR LF reaches the other end exactly as sent.
    const ssize_t n = read(master, back, sizeof back);
    EXPECT_EQ(std::string(back, n > 0 ? static_cast<std::size_t>(n) : 0), "a\r\n");
    line->Close();
  }
  // The line was destroyed at the end of the block above, so these checks see the terminal as the
  // door left it.
  termios after{};
  tcgetattr(slave, &after);
  EXPECT_EQ(after.c_lflag, cooked.c_lflag);
  EXPECT_EQ(after.c_iflag, cooked.c_iflag);
  EXPECT_EQ(after.c_oflag, cooked.c_oflag);
  EXPECT_EQ(after.c_cflag, cooked.c_cflag);
  EXPECT_EQ(fcntl(slave, F_GETFL), flags);
  close(master);
  close(slave);
}

TEST(SerialLine, RawEightBitsAtTheRateWithDtrKeptAndCarrierUntilHangUp) {
  FakeClock clock;
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  std::string problem;
  auto line = lines::OpenSerialLine(clock, ttyname(slave), 19200, problem);
  ASSERT_NE(line, nullptr) << problem;
  termios mode{};
  tcgetattr(slave, &mode);
  EXPECT_EQ(mode.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_FALSE(mode.c_cflag & (PARENB | CSTOPB | HUPCL));
  EXPECT_TRUE(mode.c_cflag & CRTSCTS);
  EXPECT_FALSE(mode.c_lflag & (ECHO | ICANON));
  EXPECT_FALSE(mode.c_iflag & IXON);
  EXPECT_EQ(cfgetospeed(&mode), static_cast<speed_t>(B19200));
  // A key followed by XOFF arrives; only the key reaches the buffer.
  ASSERT_EQ(write(master, "8\x13", 2), 2);
  pollfd ready{line->InputFd(), POLLIN, 0};
  ASSERT_EQ(poll(&ready, 1, 30000), 1);  // at once, but a loaded machine may lag
  EXPECT_EQ(Drain(*line), "8");
  EXPECT_TRUE(line->CarrierPresent());  // a pseudo-terminal has no DCD to drop
  // Closing the master is the hang-up; a pseudo-terminal has no DCD, so this is the only way
  // carrier goes.
  close(master);
  EXPECT_FALSE(line->CarrierPresent());
  line.reset();
  close(slave);
}

TEST(SerialLine, ADeviceThatIsNotThereGivesTheSystemsReason) {
  FakeClock clock;
  std::string problem;
  EXPECT_EQ(lines::OpenSerialLine(clock, "/dev/no-such-port", 2400, problem), nullptr);
  // The problem is exactly the system's text for the failed open, with nothing added.
  EXPECT_EQ(problem, "No such file or directory");
}

// The negotiation offers go out at the first flush. A 0xFF in the door's own output is doubled, so
// "a", 0xFF, "b" leaves as four bytes.
TEST(TelnetLine, OffersEchoAndSuppressGoAheadAndDoublesIac) {
  FakeClock clock;
  SocketPair pair;
  std::string problem;
  auto line = lines::OpenTelnetLine(clock, pair.door(), problem);
  ASSERT_NE(line, nullptr) << problem;
  line->Flush();
  const std::string greeting = pair.CallerReceives();
  EXPECT_NE(greeting.find("\xFF\xFB\x01"), std::string::npos);  // IAC WILL ECHO
  EXPECT_NE(greeting.find("\xFF\xFB\x03"), std::string::npos);  // IAC WILL SGA
  line->Send(
      std::string("a\xFF"
                  "b",
                  3));
  line->Flush();
  EXPECT_EQ(pair.CallerReceives(), std::string("a\xFF\xFF"
                                               "b",
                                               4));
}

TEST(TelnetLine, InputWithoutCommandsAndWithCrAlone) {
  struct Case {
    const char* name;
    std::string raw;
    std::string keys;
  };
  const Case cases[] = {
      {"plain", "8246", "8246"},
      {"CR NUL", std::string("a\r\0b", 4), "a\rb"},
      {"CR LF", "a\r\nb", "a\rb"},
      {"CR alone, then CR LF", "\r\r\n", "\r\r"},
      {"doubled IAC is one 0xFF", "x\xFF\xFFy", "x\xFFy"},
      {"negotiation taken out", "x\xFF\xFD\x01y\xFF\xFB\x18z", "xyz"},
      {"a command taken out", "p\xFF\xF1q", "pq"},
      {"XOFF and XON still flow control", "m\x13n\x11", "mn"},
  };
  // Each case gets its own clock, socket pair and line, so no case inherits another's negotiation
  // or CR state.
  for (const Case& c : cases) {
    FakeClock clock;
    SocketPair pair;
    std::string problem;
    auto line = lines::OpenTelnetLine(clock, pair.door(), problem);
    ASSERT_NE(line, nullptr);
    pair.CallerSends(c.raw);
    EXPECT_EQ(Drain(*line), c.keys) << c.name;
  }
}

// The line remembers a CR at the end of one read, so the LF that starts the next read is dropped
// rather than given as a key.
TEST(TelnetLine, CrLfSplitAcrossReadsIsStillOneCr) {
  FakeClock clock;
  SocketPair pair;
  std::string problem;
  auto line = lines::OpenTelnetLine(clock, pair.door(), problem);
  pair.CallerSends("a\r");
  EXPECT_EQ(Drain(*line), "a\r");
  pair.CallerSends("\nb");
  EXPECT_EQ(Drain(*line), "b");
}

TEST(TelnetLine, AClosedDescriptorIsAProblemNotACrash) {
  FakeClock clock;
  std::string problem;
  // 987 is used as a descriptor that is not open; the problem text names it.
  EXPECT_EQ(lines::OpenTelnetLine(clock, 987, problem), nullptr);
  EXPECT_NE(problem.find("987"), std::string::npos);
}

// The give-up time is checked against fixed numbers, 119000 to 120000 ms, not against
// kSendBudgetMs, so a change to that constant also fails here.
TEST(StreamLine, AStuckBurstIsGivenUpAfter119Seconds) {
  FakeClock clock;
  int output[2];
  int input[2];
  ASSERT_EQ(pipe(output), 0);
  ASSERT_EQ(pipe(input), 0);
  fcntl(output[1], F_SETPIPE_SZ, 4096);
  auto line = lines::OpenStdioLine(clock, input[0], output[1]);
  line->Send(std::string(20000, 'z'));
  line->Flush();
  // About 119 seconds (2160 ticks of the PC timer), whatever a constant says.
  EXPECT_GE(clock.ms, 119000);
  EXPECT_LE(clock.ms, 120000);
  EXPECT_GT(line->Stats().bytesDropped, 0);
  line.reset();
  for (int fd : {output[0], output[1], input[0], input[1]}) close(fd);
}

// The callback records every mode change: two are expected, one at open and one at Close. The
// Close one is TCSANOW with the cooked lflag, even though XOFF is still holding "pending".
TEST(StdioLine, TheTerminalsModesAreGivenBackAtOnceAtTheEnd) {
  FakeClock clock;
  int master = -1;
  int slave = -1;
  ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  termios cooked{};
  tcgetattr(slave, &cooked);
  struct Setting {
    int when;
    tcflag_t lflag;
  };
  std::vector<Setting> settings;
  auto line =
      lines::OpenStdioLine(clock, slave, slave, [&](int fd, int when, const termios& modes) {
        settings.push_back({when, modes.c_lflag});
        return tcsetattr(fd, when, &modes);
      });
  // Output the caller has not taken yet must not hold the modes back.
  ASSERT_EQ(write(master, "\x13", 1), 1);
  line->Send("pending");
  line->Close();
  ASSERT_EQ(settings.size(), 2u);
  EXPECT_EQ(settings.back().when, TCSANOW);
  EXPECT_EQ(settings.back().lflag, cooked.c_lflag);
  termios after{};
  tcgetattr(slave, &after);
  EXPECT_EQ(after.c_lflag, cooked.c_lflag);
  line.reset();
  close(master);
  close(slave);
}

// Agreements and repeats get no WONT or DONT, and no command byte becomes a key. After the caller
// turns BINARY off, a fresh request gets WILL and DO again, and then bytes with the high bit set
// pass through unchanged.
TEST(TelnetLine, BinaryIsNegotiatedBothWays) {
  FakeClock clock;
  SocketPair pair;
  std::string problem;
  auto line = lines::OpenTelnetLine(clock, pair.door(), problem);
  ASSERT_NE(line, nullptr) << problem;
  line->Flush();
  const std::string greeting = pair.CallerReceives();
  EXPECT_NE(greeting.find(std::string("\xFF\xFB\x00", 3)), std::string::npos);  // IAC WILL BINARY
  EXPECT_NE(greeting.find(std::string("\xFF\xFD\x00", 3)), std::string::npos);  // IAC DO BINARY
  // The caller agrees both ways and asks again: the door never refuses.
  pair.CallerSends(std::string("\xFF\xFD\x00\xFF\xFB\x00\xFF\xFD\x00\xFF\xFB\x00", 12));
  EXPECT_FALSE(line->CharReady());
  line->Flush();
  const std::string replies = pair.CallerReceives();
  EXPECT_EQ(replies.find(std::string("\xFF\xFC\x00", 3)), std::string::npos);  // IAC WONT BINARY
  EXPECT_EQ(replies.find(std::string("\xFF\xFE\x00", 3)), std::string::npos);  // IAC DONT BINARY
  // A caller who turns BINARY off and asks for it again is answered yes.
  pair.CallerSends(std::string("\xFF\xFE\x00\xFF\xFC\x00", 6));  // IAC DONT, IAC WONT BINARY
  EXPECT_FALSE(line->CharReady());
  line->Flush();
  pair.CallerReceives();
  pair.CallerSends(std::string("\xFF\xFD\x00\xFF\xFB\x00", 6));  // IAC DO, IAC WILL BINARY
  EXPECT_FALSE(line->CharReady());
  line->Flush();
  const std::string again = pair.CallerReceives();
  EXPECT_NE(again.find(std::string("\xFF\xFB\x00", 3)), std::string::npos);  // IAC WILL BINARY
  EXPECT_NE(again.find(std::string("\xFF\xFD\x00", 3)), std::string::npos);  // IAC DO BINARY
  // 8-bit bytes pass both ways.
  pair.CallerSends("\xE9\x80");
  EXPECT_EQ(Drain(*line), "\xE9\x80");
}

}  // namespace
