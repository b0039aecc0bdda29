#include "platform/fd_line.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/signals.h"

namespace platform {
namespace {
constexpr unsigned kRingSize = 1024;
constexpr unsigned char kXon = 0x11;
constexpr unsigned char kXoff = 0x13;
// A byte that cannot be sent within about 119 seconds is given up.
constexpr int kSendBudgetMs = 119000;
}  // namespace

FdLine::FdLine(int inputFd, int outputFd) : inputFd_(inputFd), outputFd_(outputFd) {
  fcntl(inputFd_, F_SETFL, fcntl(inputFd_, F_GETFL) | O_NONBLOCK);
}

void FdLine::Fill() {
  if (!carrier_) return;
  unsigned char chunk[512];
  for (;;) {
    const ssize_t got = read(inputFd_, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (got <= 0) {  // end of file or a broken line: the caller is gone
      carrier_ = false;
      return;
    }
    for (ssize_t i = 0; i < got; ++i) {
      const unsigned char byte = chunk[i];
      if (byte == kXoff) {
        xoff_ = true;
        continue;
      }
      xoff_ = false;
      if (byte == kXon) continue;
      const unsigned next = (tail_ + 1) % kRingSize;
      if (next == head_) continue;  // full: new bytes are dropped, old ones kept
      ring_[tail_] = byte;
      tail_ = next;
    }
  }
}

bool FdLine::CharReady() {
  Fill();
  return head_ != tail_;
}

std::uint8_t FdLine::ReadChar() {
  if (head_ == tail_) Fill();
  if (head_ == tail_) return 255;
  const std::uint8_t byte = ring_[head_];
  head_ = (head_ + 1) % kRingSize;
  return byte;
}

void FdLine::Send(std::string_view bytes) {
  if (carrier_) outgoing_.append(bytes);
}

bool FdLine::WaitWritable(int timeoutMs) {
  pollfd polled{outputFd_, POLLOUT, 0};
  const int ready = poll(&polled, 1, timeoutMs);
  if (ready > 0 && (polled.revents & (POLLERR | POLLHUP))) carrier_ = false;
  return ready > 0 && (polled.revents & POLLOUT);
}

void FdLine::Flush() {
  std::size_t done = 0;
  while (done < outgoing_.size() && carrier_) {
    // The caller's XOFF holds output until XON or any other byte, or the carrier goes.
    Fill();
    if (xoff_) {
      pollfd polled{inputFd_, POLLIN, 0};
      poll(&polled, 1, 1000);
      if (TerminationSignal() != 0) break;
      continue;
    }
    const ssize_t put = write(outputFd_, outgoing_.data() + done, outgoing_.size() - done);
    ++stats_.writeCalls;
    if (put > 0) {
      done += static_cast<std::size_t>(put);
      stats_.bytesSent += put;
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitWritable(kSendBudgetMs)) break;  // give up what is left, as a stuck UART would
      continue;
    }
    carrier_ = false;  // EPIPE, EIO and the like: the line is gone
  }
  outgoing_.clear();
}

bool FdLine::CarrierPresent() {
  if (carrier_) {
    pollfd polled{inputFd_, 0, 0};
    if (poll(&polled, 1, 0) > 0 && (polled.revents & (POLLHUP | POLLERR | POLLNVAL))) {
      Fill();  // take what arrived before the hang-up
      carrier_ = false;
    }
  }
  return carrier_;
}

void FdLine::Close() {
  Flush();
}

}  // namespace platform
