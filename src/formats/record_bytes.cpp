/*
 * Reads and writes single fields inside a record's byte span at given offsets. The integer readers
 * assemble bytes low byte first, and the writers store them the same way. The real and
 * counted-text writers read the field first and leave the bytes untouched when they already hold
 * the value.
 */
#include "formats/record_bytes.h"

#include <algorithm>

#include "text/six_byte_real.h"

namespace formats {

std::uint8_t ReadU8At(std::span<const std::uint8_t> bytes, std::size_t offset) {
  return bytes[offset];
}

std::int16_t ReadS16At(std::span<const std::uint8_t> bytes, std::size_t offset) {
  // Low byte first: bytes 0x34 0x12 give 0x1234, and 0xFF 0xFF gives −1 through the cast.
  return static_cast<std::int16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

std::int32_t ReadS32At(std::span<const std::uint8_t> bytes, std::size_t offset) {
  const std::uint32_t value = static_cast<std::uint32_t>(bytes[offset]) |
                              (static_cast<std::uint32_t>(bytes[offset + 1]) << 8) |
                              (static_cast<std::uint32_t>(bytes[offset + 2]) << 16) |
                              (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
  return static_cast<std::int32_t>(value);
}

double ReadRealAt(std::span<const std::uint8_t> bytes, std::size_t offset) {
  // Passes the six bytes starting at offset to text::RealFromBytes.
  return text::RealFromBytes(bytes.subspan(offset).first<6>());
}

std::string ReadCountedAt(std::span<const std::uint8_t> bytes, std::size_t offset,
                          std::size_t capacity) {
  // A length byte of 200 with capacity 30 yields 30 characters.
  const std::size_t length = std::min<std::size_t>(bytes[offset], capacity);
  return std::string(reinterpret_cast<const char*>(bytes.data() + offset + 1), length);
}

void WriteU8At(std::span<std::uint8_t> bytes, std::size_t offset, std::uint8_t value) {
  bytes[offset] = value;
}

void WriteS16At(std::span<std::uint8_t> bytes, std::size_t offset, std::int16_t value) {
  const auto bits = static_cast<std::uint16_t>(value);
  bytes[offset] = static_cast<std::uint8_t>(bits & 0xFF);
  bytes[offset + 1] = static_cast<std::uint8_t>(bits >> 8);
}

void WriteS32At(std::span<std::uint8_t> bytes, std::size_t offset, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  // Stores the low byte at offset, then each higher byte after it.
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

void WriteRealAt(std::span<std::uint8_t> bytes, std::size_t offset, double value) {
  // A value read from these bytes is written back as they were, whatever
  // encoding of it they held.
  if (ReadRealAt(bytes, offset) == value) return;
  const text::RealBytes encoded = text::RealToBytes(value);
  std::copy(encoded.begin(), encoded.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

void WriteCountedAt(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t capacity,
                    std::string_view text) {
  if (text.size() > capacity) text = text.substr(0, capacity);
  // The comparison uses the cut text, so a field that already holds the first `capacity`
  // characters is not rewritten.
  if (ReadCountedAt(bytes, offset, capacity) == text) return;
  // Only the length byte and the text's own characters change. Bytes after a shorter text keep
  // their old contents.
  bytes[offset] = static_cast<std::uint8_t>(text.size());
  std::copy(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset + 1));
}

}  // namespace formats
