// The caller's connection, standing in for the serial port driver: a
// 1024-byte receive ring buffer, XON/XOFF from the caller taken out of the
// stream, output collected and written in one burst at each flush, and
// carrier detection. Serial devices, standard I/O and telnet sockets all
// implement it (lines/stream_line.h).
#pragma once

#include <cstdint>
#include <string_view>

namespace lines {

class CallerLine {
 public:
  virtual ~CallerLine() = default;
  // Moves whatever has arrived into the receive buffer; true when it holds a byte.
  virtual bool CharReady() = 0;
  // Takes the next byte of the receive buffer; 255 when it is empty, so test
  // CharReady first: a real 0xFF byte and "nothing" look alike here.
  virtual std::uint8_t ReadChar() = 0;
  // Queues bytes for the caller; they leave at the next Flush.
  virtual void Send(std::string_view bytes) = 0;
  // Writes what is queued. While the caller holds output with XOFF it waits
  // at most about a second and returns with the output still queued
  // (OutputHeld), so the door can keep watching the call meanwhile.
  virtual void Flush() = 0;
  // Output is queued and the caller holds it with XOFF.
  virtual bool OutputHeld() const { return false; }
  virtual bool CarrierPresent() = 0;
  // How often, in milliseconds, a wait must look at CarrierPresent because a
  // loss of carrier would not wake it (a modem's DCD); 0 when it would.
  virtual int CarrierWatchMs() const { return 0; }
  // Descriptor to poll for the caller's bytes, or -1.
  virtual int InputFd() const = 0;
  // Flushes and leaves the line as the BBS needs it.
  virtual void Close() = 0;
};

}  // namespace lines
