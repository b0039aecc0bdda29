// The caller on the program's standard input and output, the way most Linux
// BBS packages run doors. A terminal there (often a pseudo-terminal left in
// cooked mode with echo on) is put in raw mode; its modes and the file-status
// flags of both descriptors are given back exactly as found when the line
// closes.
#pragma once

#include <termios.h>

#include <functional>
#include <memory>

#include "lines/stream_line.h"

namespace lines {

// Sets a terminal's modes as tcsetattr does; tests stand in for it to see
// when the modes take effect.
using TerminalModeSetter = std::function<int(int fd, int when, const termios& modes)>;

// Without `setModes`, tcsetattr itself.
std::unique_ptr<StreamLine> OpenStdioLine(os::Clock& clock, int inputFd = 0, int outputFd = 1,
                                          TerminalModeSetter setModes = nullptr);

}  // namespace lines
