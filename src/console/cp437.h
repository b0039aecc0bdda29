// Code page 437, the character set of the PC screen and of BBS callers'
// terminals. Texts inside the program are CP437 bytes; source literals are
// written in UTF-8 for readability and converted with Cp437().
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace console {

extern const std::array<char32_t, 256> kCp437ToUnicode;

// UTF-8 text to CP437 bytes; ASCII (controls included) passes unchanged and a
// character without a CP437 glyph becomes '?'.
std::string Cp437(std::string_view utf8);
std::string Utf8FromCp437(std::string_view cp437);
// The CP437 byte that shows `cp`, or -1 when there is none.
int Cp437FromUnicode(char32_t cp);
std::string Utf8Encode(char32_t cp);
// Decodes one character at `pos`; gives the number of bytes it took (an
// invalid byte is taken alone, as its own value).
std::size_t Utf8Decode(std::string_view text, std::size_t pos, char32_t& cp);

}  // namespace console
