// Outside text: a configuration file read line by line and number by
// number, numbers typed at a prompt, and six-byte scores from a damaged
// file turned into digits. Everything ends, and every text stays bounded.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "door/text_file_reader.h"
#include "text/number_text.h"
#include "text/six_byte_real.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  door::TextFileReader reader(bytes);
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
