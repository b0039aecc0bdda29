// Output to the caller leaves in bursts: the write(2) calls for one full
// screen of coloured text sent through a real descriptor line.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include "door/console_output.h"
#include "lines/stdio_line.h"
#include "support/fakes.h"
#include "sysop/supervision.h"

namespace {

void BM_FullColourScreenToTheCaller(benchmark::State& state) {
  int toCaller[2];
  int fromCaller[2];
  if (pipe(toCaller) != 0 || pipe(fromCaller) != 0) {
    state.SkipWithError("pipe failed");
    return;
  }
  // The read end is non-blocking so that the drain loop after each screen stops once the pipe is
  // empty instead of waiting for more bytes.
  fcntl(toCaller[0], F_SETFL, O_NONBLOCK);
  // The pipe is enlarged to 1 MiB so that a whole screen's writes fit in it before they are
  // drained at the end of the iteration.
  fcntl(toCaller[1], F_SETPIPE_SZ, 1 << 20);
  testing_support::DoorFixture fixture;
  fixture.door.session.baudRate = 38400;
  fixture.door.session.connection = door::Connection::kStdio;
  auto line = lines::OpenStdioLine(fixture.clock, fromCaller[0], toCaller[1]);
  // A raw pointer is kept before ownership moves into the caller, so that the line's statistics
  // can still be read while it stays attached.
  auto* fdLine = line.get();
  fixture.door.caller.Attach(std::move(line));
  long writesPerScreen = 0;
  long bytesPerScreen = 0;
  char sink[65536];
  for (auto _ : state) {
    // The counters are cumulative, so each screen's figures are the difference from this snapshot;
    // the reported values come from the last iteration.
    const auto before = fdLine->Stats();
    sysop::ClearScreen(fixture.door);
    for (int row = 1; row <= 23; ++row) {
      door::MoveCursor(fixture.door, 1, row);
      for (int column = 0; column < 80; column += 8) {
        door::SetColour(fixture.door, (row + column) % 16, row % 8);
        // One character at a time, as the colour-code writer hands them on.
        for (char c : std::string("Nibblet!")) door::WriteText(fixture.door, std::string(1, c));
      }
    }
    // Flushing inside the loop makes the counted write calls include everything buffered for this
    // screen.
    sysop::Flush(fixture.door);
    writesPerScreen = fdLine->Stats().writeCalls - before.writeCalls;
    bytesPerScreen = fdLine->Stats().bytesSent - before.bytesSent;
    // Emptying the pipe keeps the next screen from filling it.
    while (read(toCaller[0], sink, sizeof sink) > 0) {
    }
  }
  state.counters["write_calls_per_screen"] = static_cast<double>(writesPerScreen);
  state.counters["bytes_per_screen"] = static_cast<double>(bytesPerScreen);
  // Detached before the descriptors it uses are closed.
  fixture.door.caller.Detach();
  for (int fd : {toCaller[0], toCaller[1], fromCaller[0], fromCaller[1]}) close(fd);
}
BENCHMARK(BM_FullColourScreenToTheCaller)->Unit(benchmark::kMicrosecond);

}  // namespace
