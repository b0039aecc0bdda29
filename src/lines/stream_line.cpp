#include "lines/stream_line.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <utility>

#include "os/signals.h"

namespace lines {
namespace {
constexpr std::uint8_t kXon = 0x11;
constexpr std::uint8_t kXoff = 0x13;
}  // namespace

StreamLine::StreamLine(os::Clock& clock, std::unique_ptr<LineEnds> ends)
    : clock_(clock), ends_(std::move(ends)) {
  ends_->Greeting(outgoing_);
}

StreamLine::~StreamLine() {
  Close();
}

void StreamLine::LoseCarrier() {
  carrier_ = false;
  stats_.bytesDropped += static_cast<long>(outgoing_.size());
  outgoing_.clear();
}

void StreamLine::Store(std::uint8_t byte) {
  // The caller's flow control never reaches the buffer: XOFF holds output,
  // XON or any other byte lets it go again.
  if (byte == kXoff) {
    xoff_ = true;
    return;
  }
  xoff_ = false;
  if (byte == kXon) return;
  if (count_ == kRingSize) {  // full: the newest bytes are lost, the oldest kept
    ++stats_.bytesOverrun;
    return;
  }
  ring_[(head_ + count_) % kRingSize] = byte;
  ++count_;
}

void StreamLine::Fill() {
  if (!carrier_ || closed_) return;
  std::array<char, 4096> chunk;
  std::string data;
  for (;;) {
    const ssize_t got = read(ends_->ReadFd(), chunk.data(), chunk.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (got <= 0) {  // end of file, EIO of a hung-up terminal, a reset socket
      LoseCarrier();
      return;
    }
    data.clear();
    ends_->Decode(std::string_view(chunk.data(), static_cast<std::size_t>(got)), data, outgoing_);
    for (char c : data) Store(static_cast<std::uint8_t>(c));
  }
}

bool StreamLine::CharReady() {
  Fill();
  return count_ > 0;
}

std::uint8_t StreamLine::ReadChar() {
  if (count_ == 0) Fill();
  if (count_ == 0) return 255;
  const std::uint8_t byte = ring_[head_];
  head_ = (head_ + 1) % kRingSize;
  --count_;
  return byte;
}

void StreamLine::Send(std::string_view bytes) {
  if (carrier_ && !closed_) ends_->Encode(bytes, outgoing_);
}

void StreamLine::Flush() {
  if (closed_) return;
  const std::int64_t started = clock_.MonotonicMs();
  std::int64_t lastProgress = started;
  std::size_t done = 0;
  const int readFd = ends_->ReadFd();
  while (done < outgoing_.size() && carrier_) {
    Fill();
    if (!carrier_ || !ends_->ModemCarrier()) break;
    const std::int64_t now = clock_.MonotonicMs();
    if (xoff_) {
      // Held by the caller: no time limit on the hold itself, but the door
      // gets control back every so often to watch the call.
      const std::int64_t left = started + kHeldWaitMs - now;
      if (left <= 0 || os::TerminationSignal() != 0) break;
      clock_.WaitForInput({&readFd, 1}, Watched(left));
      lastProgress = clock_.MonotonicMs();
      continue;
    }
    const ssize_t put = write(ends_->WriteFd(), outgoing_.data() + done, outgoing_.size() - done);
    ++stats_.writeCalls;
    if (put > 0) {
      done += static_cast<std::size_t>(put);
      stats_.bytesSent += put;
      lastProgress = clock_.MonotonicMs();
      continue;
    }
    if (put < 0 && errno == EINTR) continue;
    if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      const std::int64_t left = lastProgress + kSendBudgetMs - now;
      if (os::TerminationSignal() != 0) break;  // asked to end: no more waiting for the line
      if (left <= 0) {                      // the line has not moved for the whole budget
        stats_.bytesDropped += static_cast<long>(outgoing_.size() - done);
        done = outgoing_.size();
        break;
      }
      // In slices, so a modem that drops carrier meanwhile is noticed.
      clock_.WaitForOutput(ends_->WriteFd(), {&readFd, 1},
                           Watched(std::min<std::int64_t>(left, 1000)));
      continue;
    }
    LoseCarrier();  // EPIPE, EIO, a reset: the caller is gone
    return;
  }
  outgoing_.erase(0, done);
  if (!carrier_ || !ends_->ModemCarrier()) LoseCarrier();
}

bool StreamLine::CarrierPresent() {
  if (!carrier_ || closed_) return false;
  std::array<pollfd, 2> polled{pollfd{ends_->ReadFd(), 0, 0}, pollfd{ends_->WriteFd(), 0, 0}};
  const nfds_t count = ends_->WriteFd() == ends_->ReadFd() ? 1 : 2;
  if (poll(polled.data(), count, 0) > 0) {
    for (nfds_t i = 0; i < count; ++i) {
      if (polled[i].revents & (POLLHUP | POLLERR | POLLNVAL)) {
        Fill();  // take what arrived before the hang-up
        LoseCarrier();
        return false;
      }
    }
  }
  if (!ends_->ModemCarrier()) LoseCarrier();
  return carrier_;
}

int StreamLine::CarrierWatchMs() const {
  return ends_->CarrierWatchMs();
}

int StreamLine::Watched(std::int64_t ms) const {
  const int watch = ends_->CarrierWatchMs();
  return static_cast<int>(watch > 0 ? std::min<std::int64_t>(ms, watch) : ms);
}

int StreamLine::InputFd() const {
  return carrier_ && !closed_ ? ends_->ReadFd() : -1;
}

void StreamLine::Close() {
  if (closed_) return;
  Flush();
  closed_ = true;
  ends_->Release();
}

}  // namespace lines
