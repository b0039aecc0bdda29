// Throughput of the output path: text through the local interpreter onto the
// screen cells and into the caller's send buffer.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "door/console_output.h"
#include "support/fakes.h"

namespace {

void BM_WriteTextScreenOfColour(benchmark::State& state) {
  testing_support::DoorFixture fixture;
  fixture.MakeRemote();
  std::string screen;
  for (int row = 1; row <= 23; ++row) {
    // Each row begins with a cursor-position sequence; row 5, for example, gives ESC[5;1H.
    screen += "\x1b[" + std::to_string(row) + ";1H";
    for (int i = 0; i < 8; ++i)
      screen += caller::AnsiColourSequence(static_cast<std::uint8_t>(0x1E + i)) + "Nibblet!!";
  }
  for (auto _ : state) {
    door::WriteText(fixture.door, screen);
    // Both buffers are emptied each iteration so that they do not grow and every iteration does
    // the same work.
    fixture.line->sent.clear();
    fixture.line->pending.clear();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * screen.size()));
}
BENCHMARK(BM_WriteTextScreenOfColour);

void BM_WriteTextOneCharacterAtATime(benchmark::State& state) {
  testing_support::DoorFixture fixture;
  fixture.MakeRemote();
  for (auto _ : state) {
    // Two thousand one-character calls measure each call's fixed cost, reported as items below.
    for (int i = 0; i < 2000; ++i) door::WriteText(fixture.door, "x");
    fixture.line->pending.clear();
  }
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_WriteTextOneCharacterAtATime);

}  // namespace
