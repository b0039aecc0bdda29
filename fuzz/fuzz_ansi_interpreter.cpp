// Any byte stream through the local interpreter, split at an arbitrary point:
// the cursor stays on the screen and the interpreter never fails.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "door/console_output.h"
#include "support/fakes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  testing_support::DoorFixture fixture;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t split = size > 0 ? data[0] % (size + 1) : 0;
  door::LocalWrite(fixture.door, bytes.substr(0, split));
  door::LocalWrite(fixture.door, bytes.substr(split));
  const auto& screen = fixture.door.screen;
  if (screen.cursorColumn < 1 || screen.cursorColumn > 80 || screen.cursorRow < screen.windowTop ||
      screen.cursorRow > screen.windowBottom || fixture.door.output.escapeSoFar.size() > 255)
    std::abort();
  return 0;
}
