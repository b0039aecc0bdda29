#include "lines/stdio_line.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <utility>

namespace lines {
namespace {

class StdioEnds final : public LineEnds {
 public:
  StdioEnds(int inputFd, int outputFd, TerminalModeSetter setModes)
      : in_(inputFd), out_(outputFd), setModes_(std::move(setModes)) {
    inFlags_ = fcntl(in_, F_GETFL);
    outFlags_ = fcntl(out_, F_GETFL);
    if (isatty(in_) && tcgetattr(in_, &saved_) == 0) {
      terminal_ = true;
      termios raw = saved_;
      // Every byte as it comes, nothing echoed, no CR to LF or LF to CR LF,
      // no signals from the caller's keys, and the caller's XON/XOFF left to
      // the door (the terminal driver would otherwise swallow them).
      raw.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF |
                       IXANY | IUCLC | IMAXBEL);
      raw.c_oflag &= ~OPOST;
      raw.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
      raw.c_cflag &= ~(CSIZE | PARENB);
      raw.c_cflag |= CS8;
      raw.c_cc[VMIN] = 1;
      raw.c_cc[VTIME] = 0;
      setModes_(in_, TCSANOW, raw);
    }
    if (inFlags_ != -1) fcntl(in_, F_SETFL, inFlags_ | O_NONBLOCK);
    if (outFlags_ != -1 && out_ != in_) fcntl(out_, F_SETFL, outFlags_ | O_NONBLOCK);
  }

  int ReadFd() const override { return in_; }
  int WriteFd() const override { return out_; }

  void Release() override {
    // At once: waiting for the output to drain could hang on a caller who
    // has stopped reading.
    if (terminal_) setModes_(in_, TCSANOW, saved_);
    // The BBS shares these descriptions with the door: it gets them back
    // blocking or not, as it gave them.
    if (inFlags_ != -1) fcntl(in_, F_SETFL, inFlags_);
    if (outFlags_ != -1 && out_ != in_) fcntl(out_, F_SETFL, outFlags_);
  }

 private:
  int in_;
  int out_;
  int inFlags_ = -1;
  int outFlags_ = -1;
  TerminalModeSetter setModes_;
  bool terminal_ = false;
  termios saved_{};
};

}  // namespace

std::unique_ptr<StreamLine> OpenStdioLine(os::Clock& clock, int inputFd, int outputFd,
                                          TerminalModeSetter setModes) {
  if (!setModes)
    setModes = [](int fd, int when, const termios& modes) { return tcsetattr(fd, when, &modes); };
  return std::make_unique<StreamLine>(
      clock, std::make_unique<StdioEnds>(inputFd, outputFd, std::move(setModes)));
}

}  // namespace lines
