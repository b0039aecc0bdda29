// The sysop's trace of a call: every byte the door sends the caller and
// every byte it takes from the caller, with the time and the direction, in a
// text file (--trace FILE, or a TRACE line in the configuration file). For a
// BBS package whose screen comes out garbled: the trace shows what the door
// sent and what the caller's terminal answered. Off unless asked for; a line
// without a trace is never wrapped, so an untraced call pays nothing.
//
// Each row is one burst of one direction in one millisecond, up to 16 bytes:
//        125 > 1b 5b 32 4a 1b 5b 48                             .[2J.[H
// the milliseconds since the trace began, ">" to the caller or "<" from the
// caller, the bytes in hex, then as text (a dot for what does not print).
// The bytes are those of the caller's line as the door hands them over and
// takes them back: XON/XOFF and telnet's own commands are not among them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "lines/caller_line.h"
#include "os/clock.h"
#include "os/owned_descriptor.h"

namespace lines {

enum class TraceDirection : char { kToCaller = '>', kFromCaller = '<' };

class LineTrace {
 public:
  // Opens `path` for appending (created with mode 0600, as it holds what the
  // caller typed, passwords too; a symbolic link or anything but a regular
  // file is refused) and writes a heading with the date and time. None, with
  // `problem` saying why, when it cannot be opened.
  static std::unique_ptr<LineTrace> Open(const std::string& path, os::Clock& clock,
                                         std::string& problem);
  LineTrace(const LineTrace&) = delete;
  LineTrace& operator=(const LineTrace&) = delete;
  ~LineTrace();

  void Record(TraceDirection direction, std::string_view bytes);
  // Writes what is recorded so far to the file.
  void Flush();

  // The text of one row, as the trace writes it.
  static std::string Row(std::int64_t ms, TraceDirection direction, std::string_view bytes);

 private:
  LineTrace(os::OwnedDescriptor file, os::Clock& clock);
  void EndRow();

  os::OwnedDescriptor file_;
  os::Clock& clock_;
  std::int64_t startMs_ = 0;
  // The row being gathered: its time, direction and bytes.
  std::int64_t rowMs_ = 0;
  TraceDirection rowDirection_ = TraceDirection::kToCaller;
  std::string rowBytes_;
  std::string text_;  // rows not yet written to the file
};

// The caller's line with every byte that passes recorded in `trace`; the
// line's other operations are its own.
std::unique_ptr<CallerLine> TracedLine(std::unique_ptr<CallerLine> line, LineTrace& trace);

}  // namespace lines
