// Outside text: the door's configuration file as the door reads it, any
// text read line by line and number by number, numbers typed at a prompt,
// and six-byte scores from a damaged file turned into digits. Everything
// ends, and every text stays bounded.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <span>
#include <string>
#include <string_view>

#include "os/program_end.h"
#include "session/command_line.h"
#include "session/session_start.h"
#include "support/fakes.h"
#include "text/number_text.h"
#include "text/six_byte_real.h"
#include "text/text_file_reader.h"

namespace {

// The bytes as a configuration file on disk, read by the door's own reader;
// a file it cannot use ends the start-up with a message, never a crash.
void ReadAsConfigFile(const std::string& bytes) {
  static const std::string path = "/tmp/nibblet-fuzz-config-" + std::to_string(getpid());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  testing_support::DoorFixture fixture;
  session::CommandLine commandLine;
  commandLine.arguments = {path};
  const auto outcome =
      os::RunUntilEnd([&] { session::ReadDoorConfig(fixture.door, commandLine); });
  if (outcome.exitCode != 0 || !outcome.fatalMessage.empty()) std::abort();
  if (fixture.door.session.bbsType.size() > 255 || fixture.door.session.dropPath.size() > 255)
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  ReadAsConfigFile(bytes);
  text::TextFileReader reader(bytes);
  for (int turn = 0; !reader.AtEnd(); ++turn) {
    if (turn > static_cast<int>(size) + 1) std::abort();  // every read must make progress
    if (turn % 2 == 0) {
      if (reader.ReadText().size() > 255) std::abort();
    } else {
      std::int32_t value = 0;
      reader.ReadNumber(value);
    }
  }
  (void)text::TextToLong(bytes);
  if (size >= 6) {
    const double value = text::RealFromBytes(std::span<const std::uint8_t, 6>(data, 6));
    for (int base : {2, 10, 16})
      if (text::RealToText(value, base).size() > 255) std::abort();
    if (text::RealFromBytes(text::RealToBytes(value)) != value) std::abort();
  }
  return 0;
}
