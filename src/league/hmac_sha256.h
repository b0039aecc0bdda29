// SHA-256 (FIPS 180-4) and HMAC-SHA256 (RFC 2104), for signing league
// files with the league's password. Small and self-contained: the files are
// a few hundred bytes, so speed does not matter here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace league {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest Sha256(std::string_view message);
Sha256Digest HmacSha256(std::string_view key, std::string_view message);

// Lower-case hexadecimal, two digits a byte.
std::string HexOf(const Sha256Digest& digest);
// True when both texts are equal; the time taken depends on their lengths
// only, never on where they differ, so a forger learns nothing from it.
bool SameInConstantTime(std::string_view a, std::string_view b);

}  // namespace league
