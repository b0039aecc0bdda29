// The caller's bytes as they arrive on a telnet socket: through libtelnet and
// the CR handling, the receive ring without XON/XOFF, then the UTF-8 key
// decoder; and the same bytes sent back with 0xFF doubled. Nothing may crash,
// and the ring never gives more than its 1024 bytes.
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "caller/caller_stage.h"
#include "lines/telnet_line.h"
#include "support/fakes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return 0;
  fcntl(fds[1], F_SETFL, O_NONBLOCK);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (write(fds[1], bytes.data(), bytes.size()) < 0) {
    close(fds[0]);
    close(fds[1]);
    return 0;
  }
  {
    testing_support::FakeClock clock;
    std::string problem;
    auto line = lines::OpenTelnetLine(clock, fds[0], problem);
    if (!line) std::abort();
    caller::CallerKeys stage;
    stage.charset = caller::Charset::kUtf8;
    std::size_t taken = 0;
    while (line->CharReady()) {
      // Each byte a little later than the one before, so that begun key
      // sequences lapse as they would on a slow line.
      caller::Decode(stage, line->ReadChar(), static_cast<std::int64_t>(taken) * 7);
      if (++taken > lines::StreamLine::kRingSize) std::abort();
      while (stage.keys.TakeKey()) {
      }
    }
    line->Send(bytes);
  }
  close(fds[0]);
  close(fds[1]);
  return 0;
}
