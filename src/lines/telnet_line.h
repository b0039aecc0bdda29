// The caller on an inherited TCP socket speaking raw telnet (DOOR32.SYS's
// socket handle, or --line socket:FD). The telnet protocol itself is
// libtelnet's: the door offers to echo and to suppress go-ahead, telnet
// commands are taken out of the input, CR NUL and CR LF arrive as CR, and a
// 0xFF byte leaves doubled.
#pragma once

#include <memory>
#include <string>

#include "lines/stream_line.h"

namespace lines {

// None, with `problem` set, when `socketFd` is not an open descriptor.
std::unique_ptr<StreamLine> OpenTelnetLine(os::Clock& clock, int socketFd, std::string& problem);

}  // namespace lines
