/*
 * Speaks telnet through libtelnet on an inherited socket. TelnetEnds makes the descriptor
 * non-blocking and keeps its old flags for Release. Greeting, Decode and Encode each point raw_ or
 * data_ at a caller's string only for the length of one libtelnet call, and OnEvent appends what
 * the library emits to whichever is set. OpenTelnetLine checks the descriptor before wrapping it
 * in a StreamLine.
 */
#include "lines/telnet_line.h"

#include <fcntl.h>
#include <libtelnet.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

namespace lines {
namespace {

// What the door does and lets the caller do: it echoes and suppresses
// go-ahead itself, and both sides may send 8-bit bytes.
const telnet_telopt_t kTelnetOptions[] = {
    {TELNET_TELOPT_ECHO, TELNET_WILL, TELNET_DONT},
    {TELNET_TELOPT_SGA, TELNET_WILL, TELNET_DO},
    {TELNET_TELOPT_BINARY, TELNET_WILL, TELNET_DO},
    {-1, 0, 0},
};

class TelnetEnds final : public LineEnds {
 public:
  explicit TelnetEnds(int fd) : fd_(fd) {
    // flags_ stays -1 when F_GETFL fails, and Release then leaves the descriptor's flags alone.
    flags_ = fcntl(fd_, F_GETFL);
    fcntl(fd_, F_SETFL, flags_ | O_NONBLOCK);
    telnet_ = telnet_init(kTelnetOptions, &TelnetEnds::OnEvent, 0, this);
  }
  ~TelnetEnds() override {
    if (telnet_) telnet_free(telnet_);
  }

  int ReadFd() const override { return fd_; }
  int WriteFd() const override { return fd_; }

  void Greeting(std::string& raw) override {
    raw_ = &raw;
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_ECHO);
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_SGA);
    telnet_negotiate(telnet_, TELNET_WILL, TELNET_TELOPT_BINARY);
    telnet_negotiate(telnet_, TELNET_DO, TELNET_TELOPT_BINARY);
    raw_ = nullptr;
  }

  void Decode(std::string_view raw, std::string& data, std::string& replies) override {
    decoded_.clear();
    // Negotiation replies that the library produces while parsing go out through `replies`. Data
    // events collect in decoded_ first, so that line ends can be rewritten below.
    raw_ = &replies;
    data_ = &decoded_;
    telnet_recv(telnet_, raw.data(), raw.size());
    raw_ = nullptr;
    data_ = nullptr;
    // A telnet client ends a line with CR LF or CR NUL; the door wants CR.
    for (char c : decoded_) {
      // afterCr_ survives between calls, so a CR that ends one chunk still swallows an LF or NUL
      // that starts the next. Example: a b CR LF gives a b CR, and CR CR LF gives CR CR.
      if (afterCr_ && (c == '\n' || c == '\0')) {
        afterCr_ = false;
        continue;
      }
      afterCr_ = c == '\r';
      data += c;
    }
  }

  void Encode(std::string_view data, std::string& raw) override {
    raw_ = &raw;
    telnet_send(telnet_, data.data(), data.size());
    raw_ = nullptr;
  }

  void Release() override {
    if (flags_ != -1) fcntl(fd_, F_SETFL, flags_);
  }

 private:
  static void OnEvent(telnet_t*, telnet_event_t* event, void* user) {
    auto* self = static_cast<TelnetEnds*>(user);
    // Events that arrive outside one of the calls above are dropped, and so are events of other
    // types.
    if (event->type == TELNET_EV_DATA && self->data_)
      self->data_->append(event->data.buffer, event->data.size);
    else if (event->type == TELNET_EV_SEND && self->raw_)
      self->raw_->append(event->data.buffer, event->data.size);
  }

  int fd_;
  int flags_ = -1;
  telnet_t* telnet_ = nullptr;
  std::string* raw_ = nullptr;
  std::string* data_ = nullptr;
  std::string decoded_;
  bool afterCr_ = false;
};

}  // namespace

std::unique_ptr<StreamLine> OpenTelnetLine(os::Clock& clock, int socketFd, std::string& problem) {
  if (socketFd < 0) {
    problem = "no socket handle was given";
    return nullptr;
  }
  // F_GETFL fails, with errno set, on a descriptor that is not open.
  if (fcntl(socketFd, F_GETFL) == -1) {
    problem = "socket " + std::to_string(socketFd) + " is not open (" + std::strerror(errno) + ")";
    return nullptr;
  }
  return std::make_unique<StreamLine>(clock, std::make_unique<TelnetEnds>(socketFd));
}

}  // namespace lines
