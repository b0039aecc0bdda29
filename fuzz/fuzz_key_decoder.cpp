// Whatever the sysop's terminal sends, the local key decoder turns it into
// PC keys or swallows it, and is never left stuck in a sequence: every byte
// of its key stream is 0-255, a 0 is always followed by a scan code, it
// never gives more keys than it was given characters (two for each), and
// once the escape wait lapses it takes the next key as a plain key again.
//
// The input is read as characters (a byte above 0xF0 takes the next two
// bytes for a larger code point, as a decoded UTF-8 key would be); the byte
// 0xF0 stands for the escape wait lapsing. A first byte with bit 7 set adds
// one of the terminal description's own sequences, built from the bytes
// after it.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/key_decoder.h"

namespace {

// Takes every key waiting; aborts on a broken key stream.
std::size_t TakeKeys(console::TerminalKeyDecoder& decoder) {
  std::size_t taken = 0;
  while (decoder.KeyWaiting()) {
    const int key = decoder.ReadKey();
    if (key < 0 || key > 255) std::abort();
    ++taken;
    if (key == 0) {
      // A special key: its scan code is already there.
      if (!decoder.KeyWaiting()) std::abort();
      const int scanCode = decoder.ReadKey();
      if (scanCode < 0 || scanCode > 255) std::abort();
      ++taken;
    }
  }
  if (decoder.ReadKey() != -1) std::abort();
  return taken;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  console::TerminalKeyDecoder decoder;
  std::size_t at = 0;
  if (size > 2 && (data[0] & 0x80) != 0) {
    const std::size_t length = std::min<std::size_t>(data[0] & 0x0F, size - 2);
    const std::string sequence =
        "\x1b" + std::string(reinterpret_cast<const char*>(data + 2), length);
    decoder.AddSequence(sequence, console::PcKey{0, data[1]});
    at = 2 + length;
  }
  std::size_t fed = 0;
  std::size_t taken = 0;
  while (at < size) {
    const std::uint8_t byte = data[at++];
    if (byte == 0xF0) {
      decoder.Lapse();
      if (decoder.InSequence()) std::abort();
      taken += TakeKeys(decoder);
      continue;
    }
    char32_t character = byte;
    if (byte > 0xF0 && at + 1 < size) {
      character = (static_cast<char32_t>(byte & 0x0F) << 16) |
                  (static_cast<char32_t>(data[at]) << 8) | data[at + 1];
      at += 2;
    }
    decoder.Feed(character);
    ++fed;
    // Keys may wait while a sequence has begun; they are taken now and then.
    if (byte % 7 == 0) taken += TakeKeys(decoder);
  }
  decoder.Lapse();
  if (decoder.InSequence()) std::abort();
  taken += TakeKeys(decoder);
  if (taken > 2 * fed) std::abort();
  // Not stuck: a plain key after all that is that key, and a lone Esc after
  // the wait is one Esc.
  decoder.Feed(U'a');
  if (decoder.InSequence() || decoder.ReadKey() != 'a' || decoder.KeyWaiting()) std::abort();
  decoder.Feed(0x1B);
  decoder.Lapse();
  if (decoder.ReadKey() != 0x1B || decoder.KeyWaiting()) std::abort();
  return 0;
}
