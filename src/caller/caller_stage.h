// The caller stage: the one place between the door and the caller's line.
// It holds the line (Door::line), encodes what the door sends and decodes
// what the caller types back into the PC keys the local keyboard gives
// (door/caller_keys.h). Output leaves here and only
// here, in one of two forms: the door's bytes as written (literal output,
// and every caller without ANSI), or, for an ANSI caller in lean output, the
// picture: at each flush only what changed on the screen cells since the
// last one, against the model of the caller's terminal (Door::callerScreen).
// Either form is CP437 or UTF-8, as the caller's terminal wants. Every read
// of the line, every carrier test and every flush goes through here; the
// console operations (SendToCaller, KeyWaiting, CallerCharReady,
// ReadCallerChar, WaitCallerChar, ProbeAnsi) and WaitKey are built on it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "caller/caller_keys.h"
#include "session/command_line.h"
#include "platform/caller_line.h"

namespace door {

struct Door;

struct CallerStage {
  Charset charset = Charset::kCp437;
  std::string partialKey;           // a UTF-8 key whose bytes have not all arrived
  CallerKeyDecoder keys;            // the caller's keys, decoded, not yet taken
  bool watchingHeldOutput = false;  // a flush is waiting out the caller's XOFF
  // The model of the caller's terminal has been brought up to date by a
  // picture since it was last forgotten.
  bool screenModelled = false;
};

namespace caller {

// Whether the local interpreter acts on `byte` as a control rather than
// showing its glyph; such a byte reaches the caller unchanged.
bool IsControl(std::uint8_t byte);
// The bytes a caller with `charset` receives for CP437 text.
std::string Encode(Charset charset, std::string_view cp437);
// Feeds one byte from the line, arrived at `nowMs`, to the decoders; complete
// keys land in stage.keys.
void Decode(CallerStage& stage, std::uint8_t byte, std::int64_t nowMs);

// Sets the charset of the caller's terminal for both directions; the model
// of that terminal starts afresh with its glyphs.
void UseCharset(Door& door, Charset charset);
// Whether the caller is sent pictures rather than the door's bytes: an ANSI
// caller in lean output.
bool Lean(const Door& door);
// Nothing about the caller's terminal is known any more: in lean output the
// next flush draws every cell of rows 1-23 afresh. For a repaint from
// scratch (the line just started, a screen rebuilt after a chat or shell).
void ForgetScreen(Door& door);

// Queues CP437 text the door wrote for the caller; nothing in a local
// session. In lean output only what is not picture keeps its place in the
// stream: bells and the cursor-position request, each after the picture so
// far.
void Send(Door& door, std::string_view cp437);
// Queues the bytes that show one CP437 glyph on the caller's terminal, even
// that of a byte the terminal would act on (an escape shows as an arrow).
// Nothing in lean output, where the changed cell carries the glyph.
void SendGlyph(Door& door, std::uint8_t glyph);
// Hands the queued output (in lean output first the picture) to the line
// and writes it. This is where output leaves the door for the caller, once
// per burst. While the caller holds
// output with XOFF it keeps watching the call: carrier, termination, the
// minutes left and the inactivity limit still end it.
void Flush(Door& door);
// A decoded key from the caller is waiting.
bool CharReady(Door& door);
// The next key from the caller as one byte, 0 for a special key (a cursor or
// function key, or a NUL); none when nothing has arrived (unlike the line's
// ReadChar, this cannot be mistaken for a real 0xFF).
std::optional<std::uint8_t> TakeChar(Door& door);
// The next key from the caller whole, as the PC keyboard gives it: a special
// key with its scan code.
std::optional<platform::PcKey> TakeKey(Door& door);
// Throws away every key the caller has sent so far, those still in the line
// included.
void DiscardKeys(Door& door);
bool CarrierPresent(Door& door);
// Descriptor to poll for the caller's bytes, or -1.
int InputFd(const Door& door);
// How long a wait of `timeoutMs` may block before it looks at the carrier
// again: a modem's lost carrier wakes no wait, so a serial line with modem
// lines cuts every wait short (a hang-up ends the call within a second). A
// begun key sequence cuts it short too, so that a lone Esc comes through
// when its wait lapses.
int WaitSliceMs(const Door& door, int timeoutMs);
// Flushes (in lean output the last picture, and the door's colour as the
// BBS expects it) and leaves the line as the BBS needs it.
void Close(Door& door);

// Opens the caller's line for the session's connection (a remote session):
// standard I/O, the telnet socket or the serial device. A line that cannot
// be opened is a start-up failure that names it.
std::unique_ptr<platform::CallerLine> OpenLine(Door& door, const CommandLine& commandLine);

}  // namespace caller
}  // namespace door
