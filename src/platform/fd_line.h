// A caller line over file descriptors: standard input and output (the way
// most Linux BBS packages run doors) or any readable/writable pair.
#pragma once

#include <memory>

#include "platform/caller_line.h"

namespace platform {

struct FdLineStats {
  long writeCalls = 0;  // write(2) calls made to send the caller's bytes
  long bytesSent = 0;
};

class FdLine : public CallerLine {
 public:
  // Takes no ownership of the descriptors.
  FdLine(int inputFd, int outputFd);
  bool CharReady() override;
  std::uint8_t ReadChar() override;
  void Send(std::string_view bytes) override;
  void Flush() override;
  bool CarrierPresent() override;
  int InputFd() const override { return carrier_ ? inputFd_ : -1; }
  void Close() override;
  const FdLineStats& Stats() const { return stats_; }

 private:
  void Fill();
  bool WaitWritable(int timeoutMs);

  int inputFd_;
  int outputFd_;
  bool carrier_ = true;
  bool xoff_ = false;
  unsigned char ring_[1024] = {};
  unsigned head_ = 0;
  unsigned tail_ = 0;
  std::string outgoing_;
  FdLineStats stats_;
};

}  // namespace platform
