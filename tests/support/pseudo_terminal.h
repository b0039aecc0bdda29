// A pseudo-terminal pair for tests that need a real terminal device: the
// slave side stands in for a serial port or a caller's terminal.
#pragma once

#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <string>

namespace testing_support {

struct Pty {
  Pty() { EXPECT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0); }
  ~Pty() {
    close(master);
    close(slave);
  }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;
  std::string Device() const { return ttyname(slave); }
  int master = -1;
  int slave = -1;
};

}  // namespace testing_support
