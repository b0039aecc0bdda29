/*
 * Records every byte of a call in a text file as hex rows and wraps a caller line so that the
 * bytes passing it are recorded. Open checks the target before the constructor writes a heading.
 * Record gathers bytes into rows that share one millisecond and one direction, and finished rows
 * pile up in text_ until 4096 bytes gather or a Flush writes them. TracingLine records on ReadChar
 * and Send and flushes the trace with each Flush and Close of the line; it holds the LineTrace by
 * reference, so the trace must outlive it.
 */
#include "lines/line_trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace lines {
namespace {

constexpr std::size_t kBytesPerRow = 16;
// Rows are written in one go once this much has gathered, and at every
// flush of the line, which comes before every wait of the door.
constexpr std::size_t kTextKeptBeforeWriting = 4096;

// write may take only part of the text, so the loop goes on from where it stopped; a signal that
// interrupts it just retries.
void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t put = write(fd, text.data(), text.size());
    if (put < 0 && errno == EINTR) continue;
    // A full disk or a removed file costs the trace, never the call.
    if (put <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(put));
  }
}

class TracingLine final : public CallerLine {
 public:
  TracingLine(std::unique_ptr<CallerLine> line, LineTrace& trace)
      : line_(std::move(line)), trace_(trace) {}

  bool CharReady() override { return line_->CharReady(); }
  std::uint8_t ReadChar() override {
    const std::uint8_t byte = line_->ReadChar();
    const char c = static_cast<char>(byte);
    trace_.Record(TraceDirection::kFromCaller, std::string_view(&c, 1));
    return byte;
  }
  void Send(std::string_view bytes) override {
    trace_.Record(TraceDirection::kToCaller, bytes);
    line_->Send(bytes);
  }
  // The trace is written before the line's flush, so the file already holds these rows while the
  // line waits on an XOFF or a stuck burst.
  void Flush() override {
    trace_.Flush();
    line_->Flush();
  }
  bool OutputHeld() const override { return line_->OutputHeld(); }
  bool CarrierPresent() override { return line_->CarrierPresent(); }
  int CarrierWatchMs() const override { return line_->CarrierWatchMs(); }
  int InputFd() const override { return line_->InputFd(); }
  // The trace is flushed last, so a row still being gathered reaches the file when the call ends.
  void Close() override {
    line_->Close();
    trace_.Flush();
  }

 private:
  std::unique_ptr<CallerLine> line_;
  LineTrace& trace_;
};

}  // namespace

std::unique_ptr<LineTrace> LineTrace::Open(const std::string& path, os::Clock& clock,
                                           std::string& problem) {
  // Non-blocking, so that a FIFO without a reader is refused rather than
  // waited for; the mode applies to a file the trace creates.
  os::OwnedDescriptor file(open(path.c_str(),
                            O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK,
                            S_IRUSR | S_IWUSR));
  // ELOOP comes from O_NOFOLLOW on a symbolic link, and ENXIO from a FIFO without a reader, opened
  // non-blocking.
  if (!file.Valid()) {
    // A FIFO without a reader (refused at once, being opened non-blocking)
    // and a device without its hardware are no trace file either.
    problem = errno == ELOOP   ? "it is a symbolic link"
              : errno == ENXIO ? "it is not a regular file"
                               : std::strerror(errno);
    return nullptr;
  }
  struct stat info {};
  if (fstat(file.Get(), &info) != 0) {
    problem = std::strerror(errno);
    return nullptr;
  }
  // Refuses what open accepts but is no file, such as a FIFO that has a reader or a character
  // device.
  if (!S_ISREG(info.st_mode)) {
    problem = "it is not a regular file";
    return nullptr;
  }
  problem.clear();
  return std::unique_ptr<LineTrace>(new LineTrace(std::move(file), clock));
}

LineTrace::LineTrace(os::OwnedDescriptor file, os::Clock& clock)
    : file_(std::move(file)), clock_(clock), startMs_(clock.MonotonicMs()) {
  const os::CivilTime now = clock_.Now();
  char heading[160];
  std::snprintf(heading, sizeof heading,
                "# nibblet trace of %04d-%02d-%02d %02d:%02d:%02d: milliseconds since then, "
                "> to the caller, < from the caller\n",
                now.year, now.month, now.day, now.hour, now.minute, now.second);
  text_ = heading;
  // The heading is written at once, so it reaches the file even on a call that passes no bytes.
  Flush();
}

LineTrace::~LineTrace() {
  Flush();
}

void LineTrace::Record(TraceDirection direction, std::string_view bytes) {
  const std::int64_t ms = clock_.MonotonicMs() - startMs_;
  // A row ends when the millisecond or the direction changes. Twenty bytes sent in one millisecond
  // give a row of 16, then the 4 left start a row that a later change or a Flush ends.
  if (!rowBytes_.empty() && (ms != rowMs_ || direction != rowDirection_)) EndRow();
  rowMs_ = ms;
  rowDirection_ = direction;
  for (const char c : bytes) {
    rowBytes_ += c;
    if (rowBytes_.size() == kBytesPerRow) EndRow();
  }
  if (text_.size() >= kTextKeptBeforeWriting) Flush();
}

void LineTrace::Flush() {
  if (!rowBytes_.empty()) EndRow();
  if (text_.empty()) return;
  WriteAll(file_.Get(), text_);
  text_.clear();
}

void LineTrace::EndRow() {
  text_ += Row(rowMs_, rowDirection_, rowBytes_);
  rowBytes_.clear();
}

std::string LineTrace::Row(std::int64_t ms, TraceDirection direction, std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  char time[24];
  // The time is padded to 10 characters, so the direction column stays in the same place for every
  // row.
  std::snprintf(time, sizeof time, "%10lld ", static_cast<long long>(ms));
  std::string row = time;
  row += static_cast<char>(direction);
  row += ' ';
  std::string shown;
  // A short row is padded with blanks, three per missing byte, so its text lines up with full
  // rows. Seven bytes give 7 hex triples and 9 blank ones.
  for (std::size_t i = 0; i < kBytesPerRow; ++i) {
    if (i < bytes.size()) {
      const auto byte = static_cast<std::uint8_t>(bytes[i]);
      row += kHex[byte >> 4];
      row += kHex[byte & 15];
      row += ' ';
      // Only printable ASCII is shown as itself; control codes and bytes of 0x80 and above show as
      // a dot.
      shown += byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '.';
    } else {
      row += "   ";
    }
  }
  row += ' ';
  row += shown;
  row += '\n';
  return row;
}

std::unique_ptr<CallerLine> TracedLine(std::unique_ptr<CallerLine> line, LineTrace& trace) {
  return std::make_unique<TracingLine>(std::move(line), trace);
}

}  // namespace lines
