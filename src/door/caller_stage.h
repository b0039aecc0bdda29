// The caller stage: the one place between the door and the caller's line.
// It holds the line (Door::line), encodes what the door sends (CP437, or
// UTF-8 for callers whose terminals want it) and decodes what the caller
// types back into CP437 keys. Every read of the line, every carrier test and
// every flush goes through here; the console operations (SendToCaller,
// KeyWaiting, CallerCharReady, ReadCallerChar, WaitCallerChar, ProbeAnsi) and
// WaitKey are built on it.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "door/command_line.h"
#include "platform/caller_line.h"

namespace door {

struct Door;

struct CallerStage {
  Charset charset = Charset::kCp437;
  std::string partialKey;           // a UTF-8 key whose bytes have not all arrived
  std::deque<std::uint8_t> keys;    // the caller's bytes, decoded, not yet taken
  bool watchingHeldOutput = false;  // a flush is waiting out the caller's XOFF
};

namespace caller {

// Whether the local interpreter acts on `byte` as a control rather than
// showing its glyph; such a byte reaches the caller unchanged.
bool IsControl(std::uint8_t byte);
// The bytes a caller with `charset` receives for CP437 text.
std::string Encode(Charset charset, std::string_view cp437);
// Feeds one byte from the line to the decoder; complete keys land in stage.keys.
void Decode(CallerStage& stage, std::uint8_t byte);

// Queues CP437 text for the caller; nothing in a local session.
void Send(Door& door, std::string_view cp437);
// Hands the queued output to the line and writes it. This is where output
// leaves the door for the caller, once per burst. While the caller holds
// output with XOFF it keeps watching the call: carrier, termination, the
// minutes left and the inactivity limit still end it.
void Flush(Door& door);
// A decoded key from the caller is waiting.
bool CharReady(Door& door);
// The next key from the caller; none when nothing has arrived (unlike the
// line's ReadChar, this cannot be mistaken for a real 0xFF).
std::optional<std::uint8_t> TakeChar(Door& door);
bool CarrierPresent(Door& door);
// Descriptor to poll for the caller's bytes, or -1.
int InputFd(const Door& door);
// Flushes and leaves the line as the BBS needs it.
void Close(Door& door);

// Opens the caller's line for the session's connection (a remote session):
// standard I/O, the telnet socket or the serial device. A line that cannot
// be opened is a start-up failure that names it.
std::unique_ptr<platform::CallerLine> OpenLine(Door& door, const CommandLine& commandLine);

}  // namespace caller
}  // namespace door
