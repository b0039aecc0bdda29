// The caller's connection, standing in for the serial port driver: a
// 1024-byte receive ring buffer, XON/XOFF from the caller taken out of the
// stream, output collected and written in one burst at each flush, and
// carrier detection. Serial devices, standard I/O and telnet sockets all
// implement it.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

class CallerLine {
 public:
  virtual ~CallerLine() = default;
  // Moves whatever has arrived into the receive buffer; true when it holds a byte.
  virtual bool CharReady() = 0;
  // Takes the next byte of the receive buffer; 255 when it is empty.
  virtual std::uint8_t ReadChar() = 0;
  // Queues bytes for the caller; they leave at the next Flush.
  virtual void Send(std::string_view bytes) = 0;
  // Writes what is queued, honouring the caller's XOFF.
  virtual void Flush() = 0;
  virtual bool CarrierPresent() = 0;
  // Descriptor to poll for the caller's bytes, or -1.
  virtual int InputFd() const = 0;
  // Flushes and leaves the line as the BBS needs it.
  virtual void Close() = 0;
};

}  // namespace platform
