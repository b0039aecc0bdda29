/*
 * Computes SHA-256 by passing each whole 64-byte block of the message to Compress, then one or two
 * padded tail blocks. HMAC-SHA256 is built from two such hashes over the key, padded out to a
 * block. Compress updates eight 32-bit state words in place. Sha256 starts those words from
 * kInitialHash and writes them out big-endian as the 32-byte digest. HexOf turns a digest into
 * text, and SameInConstantTime compares two such texts.
 */
#include "league/hmac_sha256.h"

#include <cstddef>

namespace league {
namespace {

// One constant for each compression round, added at round t in Compress, so their order matters.
constexpr std::array<std::uint32_t, 64> kRoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// The eight state words every hash starts from; Sha256 copies them, so the table itself never
// changes.
constexpr std::array<std::uint32_t, 8> kInitialHash = {0x6a09e667, 0xbb67ae85, 0x3c6ef372,
                                                       0xa54ff53a, 0x510e527f, 0x9b05688c,
                                                       0x1f83d9ab, 0x5be0cd19};

constexpr std::size_t kBlockSize = 64;

// n must lie in 1..31, since with 0 the left shift by 32 would be undefined; every call here
// passes a value from 2 to 25.
std::uint32_t RotateRight(std::uint32_t x, int n) {
  return (x >> n) | (x << (32 - n));
}

// Mixes one 64-byte block into the state. The block's 16 big-endian words are stretched to a
// 64-word schedule, 64 rounds run on the working copies a..h, and each result is added back into
// the matching state word modulo 2^32.
void Compress(std::array<std::uint32_t, 8>& hash, const std::uint8_t* block) {
  std::array<std::uint32_t, 64> w{};
  // Four bytes make one word with the first byte highest, so the bytes 01 02 03 04 give
  // 0x01020304.
  for (std::size_t t = 0; t < 16; ++t)
    w[t] = (std::uint32_t{block[4 * t]} << 24) | (std::uint32_t{block[4 * t + 1]} << 16) |
           (std::uint32_t{block[4 * t + 2]} << 8) | std::uint32_t{block[4 * t + 3]};
  for (std::size_t t = 16; t < 64; ++t) {
    const std::uint32_t s0 = RotateRight(w[t - 15], 7) ^ RotateRight(w[t - 15], 18) ^ (w[t - 15] >> 3);
    const std::uint32_t s1 = RotateRight(w[t - 2], 17) ^ RotateRight(w[t - 2], 19) ^ (w[t - 2] >> 10);
    w[t] = w[t - 16] + s0 + w[t - 7] + s1;
  }
  std::uint32_t a = hash[0], b = hash[1], c = hash[2], d = hash[3];
  std::uint32_t e = hash[4], f = hash[5], g = hash[6], h = hash[7];
  for (std::size_t t = 0; t < 64; ++t) {
    const std::uint32_t sum1 = RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25);
    const std::uint32_t choose = (e & f) ^ (~e & g);
    const std::uint32_t t1 = h + sum1 + choose + kRoundConstants[t] + w[t];
    const std::uint32_t sum0 = RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22);
    const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
    const std::uint32_t t2 = sum0 + majority;
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  // Adding rather than replacing carries the state of the earlier blocks forward into the next
  // one.
  hash[0] += a;
  hash[1] += b;
  hash[2] += c;
  hash[3] += d;
  hash[4] += e;
  hash[5] += f;
  hash[6] += g;
  hash[7] += h;
}

}  // namespace

Sha256Digest Sha256(std::string_view message) {
  std::array<std::uint32_t, 8> hash = kInitialHash;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(message.data());
  // Rounds the size down to whole blocks; a 130-byte message gives whole = 128, so two blocks go
  // through Compress here.
  std::size_t whole = message.size() / kBlockSize * kBlockSize;
  for (std::size_t at = 0; at < whole; at += kBlockSize) Compress(hash, bytes + at);
  // The last bytes, the 0x80 marker, zeros and the length in bits make one
  // or two more blocks.
  std::array<std::uint8_t, 2 * kBlockSize> tail{};
  const std::size_t rest = message.size() - whole;
  for (std::size_t i = 0; i < rest; ++i) tail[i] = bytes[whole + i];
  tail[rest] = 0x80;
  // The marker and the eight length bytes must fit after the rest. With rest 55 they need 55+1+8 =
  // 64 bytes, one block; with rest 56 they need 65, so a second block follows. The
  // zero-initialised tail supplies the padding zeros.
  const std::size_t tailSize = rest + 1 + 8 <= kBlockSize ? kBlockSize : 2 * kBlockSize;
  const std::uint64_t bits = static_cast<std::uint64_t>(message.size()) * 8;
  // The bit count is written big-endian into the last eight bytes of the tail, so its lowest byte
  // comes last.
  for (std::size_t i = 0; i < 8; ++i)
    tail[tailSize - 1 - i] = static_cast<std::uint8_t>(bits >> (8 * i));
  for (std::size_t at = 0; at < tailSize; at += kBlockSize) Compress(hash, tail.data() + at);
  Sha256Digest digest{};
  // Each state word gives four digest bytes, highest byte first.
  for (std::size_t i = 0; i < 8; ++i)
    for (std::size_t j = 0; j < 4; ++j)
      digest[4 * i + j] = static_cast<std::uint8_t>(hash[i] >> (24 - 8 * j));
  return digest;
}

Sha256Digest HmacSha256(std::string_view key, std::string_view message) {
  std::string block(kBlockSize, '\0');
  // A key longer than a block is replaced by its 32-byte hash, and a shorter or equal one is
  // copied as it is; either way the rest of the block stays zero.
  if (key.size() > kBlockSize) {
    const Sha256Digest hashed = Sha256(key);
    for (std::size_t i = 0; i < hashed.size(); ++i) block[i] = static_cast<char>(hashed[i]);
  } else {
    for (std::size_t i = 0; i < key.size(); ++i) block[i] = key[i];
  }
  std::string inner(kBlockSize, '\0');
  std::string outer(kBlockSize, '\0');
  // XOR with 0x36 and with 0x5c gives the inner and the outer padded keys of HMAC.
  for (std::size_t i = 0; i < kBlockSize; ++i) {
    inner[i] = static_cast<char>(block[i] ^ 0x36);
    outer[i] = static_cast<char>(block[i] ^ 0x5c);
  }
  // The inner hash covers the inner padded key followed by the message. The outer hash covers the
  // outer padded key followed by the 32 raw bytes of the inner digest.
  const Sha256Digest innerDigest = Sha256(inner + std::string(message));
  outer.append(reinterpret_cast<const char*>(innerDigest.data()), innerDigest.size());
  return Sha256(outer);
}

std::string HexOf(const Sha256Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  // Each byte gives two digits, high nibble first, so a 32-byte digest yields 64 characters.
  for (const std::uint8_t byte : digest) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

bool SameInConstantTime(std::string_view a, std::string_view b) {
  // Texts of different lengths return at once, so timing shows only whether the lengths match.
  if (a.size() != b.size()) return false;
  unsigned difference = 0;
  // Every byte's XOR is ORed in with no early exit, so both texts are always read to the end.
  for (std::size_t i = 0; i < a.size(); ++i)
    difference |= static_cast<unsigned>(static_cast<unsigned char>(a[i]) ^
                                        static_cast<unsigned char>(b[i]));
  return difference == 0;
}

}  // namespace league
