// Field access inside the raw bytes of a data-file record: little-endian
// integers, counted strings (a length byte, then up to `capacity` CP437
// characters, always capacity + 1 bytes on disk) and six-byte reals. Writers
// change only the bytes that carry a field, so reserved bytes and whatever
// follows a text's end stay as they were.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace formats {

std::uint8_t ReadU8At(std::span<const std::uint8_t> bytes, std::size_t offset);
std::int16_t ReadS16At(std::span<const std::uint8_t> bytes, std::size_t offset);
std::int32_t ReadS32At(std::span<const std::uint8_t> bytes, std::size_t offset);
double ReadRealAt(std::span<const std::uint8_t> bytes, std::size_t offset);
// A length byte above the capacity is taken as the capacity.
std::string ReadCountedAt(std::span<const std::uint8_t> bytes, std::size_t offset,
                          std::size_t capacity);

void WriteU8At(std::span<std::uint8_t> bytes, std::size_t offset, std::uint8_t value);
void WriteS16At(std::span<std::uint8_t> bytes, std::size_t offset, std::int16_t value);
void WriteS32At(std::span<std::uint8_t> bytes, std::size_t offset, std::int32_t value);
// Leaves the six bytes alone when they already hold `value`.
void WriteRealAt(std::span<std::uint8_t> bytes, std::size_t offset, double value);
// Cuts the text at `capacity`; leaves the bytes alone when they already hold it.
void WriteCountedAt(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t capacity,
                    std::string_view text);

}  // namespace formats
