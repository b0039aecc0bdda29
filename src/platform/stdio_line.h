// The caller on the program's standard input and output, the way most Linux
// BBS packages run doors. A terminal there (often a pseudo-terminal left in
// cooked mode with echo on) is put in raw mode; its modes and the file-status
// flags of both descriptors are given back exactly as found when the line
// closes.
#pragma once

#include <memory>

#include "platform/stream_line.h"

namespace platform {

std::unique_ptr<StreamLine> OpenStdioLine(Clock& clock, int inputFd = 0, int outputFd = 1);

}  // namespace platform
