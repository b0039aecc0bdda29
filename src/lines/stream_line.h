// The line handling every caller line shares, over one kind of connection's
// descriptors: the 1024-byte receive ring, the caller's XON/XOFF taken out of
// the stream, output collected in memory and written in one burst at each
// flush, a burst that cannot move for about 119 seconds given up, and the
// loss of carrier (end of file, hang-up, EIO, EPIPE, the modem's DCD). Every
// wait goes through the clock, so tests drive it with a fake one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "lines/caller_line.h"
#include "os/clock.h"

namespace lines {

// What one kind of connection adds to the shared handling: its descriptors,
// how raw bytes become the caller's bytes and back (telnet commands, a
// doubled 0xFF), the modem's carrier, and how the line is left at the end.
class LineEnds {
 public:
  virtual ~LineEnds() = default;
  virtual int ReadFd() const = 0;
  virtual int WriteFd() const = 0;
  // Bytes to send as soon as the line opens (a telnet negotiation).
  virtual void Greeting(std::string& raw) { (void)raw; }
  // Raw bytes from the line to the caller's bytes; `replies` gets bytes the
  // connection itself answers with.
  virtual void Decode(std::string_view raw, std::string& data, std::string& replies) {
    (void)replies;
    data.append(raw);
  }
  virtual void Encode(std::string_view data, std::string& raw) { raw.append(data); }
  // The modem's carrier where the connection has modem lines; true elsewhere.
  virtual bool ModemCarrier() { return true; }
  // How often ModemCarrier must be asked while the line waits; 0 where a
  // hang-up wakes a wait by itself.
  virtual int CarrierWatchMs() const { return 0; }
  // Leaves the connection as the BBS needs it; called once, when the line closes.
  virtual void Release() {}
};

struct LineStats {
  long writeCalls = 0;  // write(2) calls made to send the caller's bytes
  long bytesSent = 0;
  long bytesDropped = 0;  // output given up (a stuck line) or lost with the carrier
  long bytesOverrun = 0;  // caller's bytes that found the receive ring full
};

class StreamLine final : public CallerLine {
 public:
  static constexpr std::size_t kRingSize = 1024;
  // A burst that cannot move on for this long is given up, as a byte the
  // UART could not take was.
  static constexpr int kSendBudgetMs = 119000;
  // How long one Flush waits while the caller holds output with XOFF.
  static constexpr int kHeldWaitMs = 1000;

  StreamLine(os::Clock& clock, std::unique_ptr<LineEnds> ends);
  ~StreamLine() override;

  bool CharReady() override;
  std::uint8_t ReadChar() override;
  void Send(std::string_view bytes) override;
  void Flush() override;
  bool OutputHeld() const override { return xoff_ && !outgoing_.empty(); }
  bool CarrierPresent() override;
  int InputFd() const override;
  int CarrierWatchMs() const override;
  void Close() override;

  const LineStats& Stats() const { return stats_; }

 private:
  void Fill();
  void Store(std::uint8_t byte);
  void LoseCarrier();
  // `ms`, cut to the carrier watch where the line has one.
  int Watched(std::int64_t ms) const;

  os::Clock& clock_;
  std::unique_ptr<LineEnds> ends_;
  bool carrier_ = true;
  bool closed_ = false;
  bool xoff_ = false;
  std::uint8_t ring_[kRingSize] = {};
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  std::string outgoing_;  // raw bytes, ready for the descriptor
  LineStats stats_;
};

}  // namespace lines
