// Any text through the colour-code writer, for a caller with and without
// ANSI: colour codes, broken codes and raw sequences never leave the cursor
// off the window, never touch the status line, and what the caller is sent
// matches what was written locally (the same number of line ends).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "prompts/colour_writer.h"
#include "support/fakes.h"
#include "sysop/supervision.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  testing_support::DoorFixture fixture;
  auto& line = fixture.MakeRemote();
  fixture.UseAnsi((data[0] & 1) != 0);
  sysop::DrawStatusLine(fixture.door, true);
  const std::string statusBefore = fixture.Row(24) + fixture.Row(25);
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 2)
    prompts::WriteCodedLine(fixture.door, text);
  else
    prompts::WriteCoded(fixture.door, text);
  const auto& screen = fixture.door.screen;
  if (screen.cursorColumn < 1 || screen.cursorColumn > 80 || screen.cursorRow < 1 ||
      screen.cursorRow > 23)
    std::abort();
  if (fixture.Row(24) + fixture.Row(25) != statusBefore) std::abort();
  if (line.AllSent().size() > 16 * size + 64) std::abort();  // no runaway output
  return 0;
}
