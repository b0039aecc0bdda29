#include "door/caller_stage.h"

#include <algorithm>

#include "door/console_output.h"
#include "door/door.h"
#include "door/session_start.h"
#include "door/supervision.h"
#include "platform/cp437.h"
#include "platform/serial_line.h"
#include "platform/signals.h"
#include "platform/stdio_line.h"
#include "platform/telnet_line.h"

namespace door::caller {
namespace {

// The length of a UTF-8 sequence from its first byte; 0 for a byte that
// cannot begin one.
std::size_t SequenceLength(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Pulls what the line has received through the decoder.
void Pull(Door& door) {
  if (!door.Remote()) return;
  auto& line = *door.line;
  while (line.CharReady()) Decode(door.caller, line.ReadChar());
}

// Clears the stage's mark when a held flush ends, however it ends.
struct HeldWatch {
  explicit HeldWatch(CallerStage& watched) : stage(watched) { stage.watchingHeldOutput = true; }
  ~HeldWatch() { stage.watchingHeldOutput = false; }
  CallerStage& stage;
};

const std::string kBullet(kMessageBullet);

// Brings the caller's terminal to the screen cells, after what `out` holds.
// A terminal the model knows nothing of (the call's first picture, a repaint
// from scratch) is cleared whole first: whatever the BBS left there, its
// prompt on row 25 too, is gone, as it is in literal output.
void AppendPicture(Door& door, std::string& out) {
  if (!door.caller.screenModelled)
    ClearCallerScreen(door.callerScreen, door.output.textAttribute, out);
  SendScreenChanges(door.callerScreen, door.screen, out);
  door.caller.screenModelled = true;
}

// Lean output of what the door wrote: only the bytes that are no picture.
void SendLean(Door& door, std::string_view written) {
  static constexpr std::string_view kPositionRequest = "\x1b[6n";
  std::string out;
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (written[i] == '\a') {
      AppendPicture(door, out);
      out += '\a';
    } else if (written.substr(i).starts_with(kPositionRequest)) {
      AppendPicture(door, out);
      out += kPositionRequest;
      i += kPositionRequest.size() - 1;
    }
  }
  if (!out.empty()) door.line->Send(out);
}

// Lean output at a flush: the picture.
void SendPicture(Door& door) {
  std::string out;
  AppendPicture(door, out);
  if (!out.empty()) door.line->Send(out);
}

}  // namespace

bool IsControl(std::uint8_t byte) {
  return InterpreterControl(byte);
}

std::string Encode(Charset charset, std::string_view cp437) {
  if (charset == Charset::kCp437) return std::string(cp437);
  std::string out;
  out.reserve(cp437.size() * 2);
  for (char c : cp437) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (IsControl(byte) || (byte >= 0x20 && byte < 0x7F)) {
      out += c;  // the controls the door uses as controls, and printable ASCII
    } else {
      out += platform::Utf8Encode(platform::kCp437ToUnicode[byte]);
    }
  }
  return out;
}

void Decode(CallerStage& stage, std::uint8_t byte) {
  if (stage.charset == Charset::kCp437) {
    stage.keys.push_back(byte);
    return;
  }
  auto& partial = stage.partialKey;
  if (!partial.empty() && (byte & 0xC0) != 0x80) partial.clear();  // cut short: forget it
  if (partial.empty()) {
    const std::size_t length = SequenceLength(byte);
    if (length == 1) {
      stage.keys.push_back(byte);
      return;
    }
    if (length == 0) return;  // not UTF-8: nothing the caller meant
  }
  partial += static_cast<char>(byte);
  if (partial.size() < SequenceLength(static_cast<std::uint8_t>(partial[0]))) return;
  char32_t cp = 0;
  platform::Utf8Decode(partial, 0, cp);
  partial.clear();
  const int cp437 = platform::Cp437FromUnicode(cp);
  stage.keys.push_back(static_cast<std::uint8_t>(cp437 >= 0 ? cp437 : '?'));
}

void UseCharset(Door& door, Charset charset) {
  door.caller.charset = charset;
  door.callerScreen = CallerScreen(charset == Charset::kUtf8 ? Utf8Glyph : Cp437Glyph);
  door.caller.screenModelled = false;
}

bool Lean(const Door& door) {
  return door.outputMode == OutputMode::kLean && door.session.ansiEnabled && door.Remote();
}

void ForgetScreen(Door& door) {
  ForgetCallerScreen(door.callerScreen);
  door.caller.screenModelled = false;
}

void Send(Door& door, std::string_view cp437) {
  if (!door.Remote()) return;
  if (Lean(door)) {
    SendLean(door, cp437);
    return;
  }
  // These bytes change the caller's terminal behind the model's back (a
  // chat may yet turn ANSI on for a caller without it).
  if (door.caller.screenModelled) ForgetScreen(door);
  door.line->Send(Encode(door.caller.charset, cp437));
}

void SendGlyph(Door& door, std::uint8_t glyph) {
  if (!door.Remote() || Lean(door)) return;
  if (door.caller.screenModelled) ForgetScreen(door);
  door.line->Send(door.callerScreen.glyphs[glyph]);
}

void Flush(Door& door) {
  if (!door.line) return;
  if (Lean(door)) SendPicture(door);
  door.line->Flush();
  if (!door.Remote() || door.caller.watchingHeldOutput || !door.line->OutputHeld()) return;
  // The caller holds output with XOFF. The call goes on meanwhile: a hang-up,
  // a termination signal, the end of the caller's minutes or three minutes
  // of holding end it as they would at a key wait.
  HeldWatch watch(door.caller);
  const std::int64_t heldSince = door.clock.MonotonicMs();
  while (door.line->OutputHeld()) {
    CheckTermination(door);
    CheckCarrier(door);
    CheckTimeLeft(door);
    if (door.clock.MonotonicMs() - heldSince > kInactivityLimitSeconds * 1000LL)
      EndForInactivity(door);
    door.line->Flush();
  }
  CheckCarrier(door);  // the hold may have ended with the caller hanging up
}

bool CharReady(Door& door) {
  if (!door.caller.keys.empty()) return true;
  if (!door.Remote()) return false;
  // CP437 keys need no decoding: they wait in the line's receive buffer.
  if (door.caller.charset == Charset::kCp437) return door.line->CharReady();
  Pull(door);
  return !door.caller.keys.empty();
}

std::optional<std::uint8_t> TakeChar(Door& door) {
  if (!CharReady(door)) return std::nullopt;
  auto& keys = door.caller.keys;
  if (keys.empty()) return door.line->ReadChar();
  const std::uint8_t key = keys.front();
  keys.pop_front();
  return key;
}

void DiscardKeys(Door& door) {
  door.caller.keys.clear();
  door.caller.partialKey.clear();
  if (!door.Remote()) return;
  auto& line = *door.line;
  while (line.CharReady()) line.ReadChar();
}

bool CarrierPresent(Door& door) {
  // SIGHUP is the caller's line going away, as a closed pseudo-terminal.
  return door.Remote() && !platform::HangUpSignalled() && door.line->CarrierPresent();
}

int InputFd(const Door& door) {
  return door.Remote() ? door.line->InputFd() : -1;
}

int WaitSliceMs(const Door& door, int timeoutMs) {
  const int watch = door.Remote() ? door.line->CarrierWatchMs() : 0;
  return watch > 0 ? std::min(timeoutMs, watch) : timeoutMs;
}

void Close(Door& door) {
  if (!door.line) return;
  if (Lean(door)) {
    std::string out;
    AppendPicture(door, out);
    // At the end the caller's colour is the door's, as the BBS expects it.
    SetCallerColour(door.callerScreen, door.output.textAttribute, out);
    door.line->Send(out);
  }
  door.line->Close();
}

std::unique_ptr<platform::CallerLine> OpenLine(Door& door, const CommandLine& commandLine) {
  UseCharset(door, commandLine.charset);
  const auto& session = door.session;
  std::string problem;
  switch (session.connection) {
    case Connection::kLocal:
      return nullptr;
    case Connection::kStdio:
      return platform::OpenStdioLine(door.clock);
    case Connection::kTelnetSocket: {
      auto line = platform::OpenTelnetLine(door.clock, session.socketHandle, problem);
      if (!line)
        StartUpFailure(
            door, kBullet + " ERROR: Unable to use the caller's telnet socket: " + problem + "!");
      return line;
    }
    case Connection::kSerial:
      break;
  }
  const std::string device = session.lineDevice.empty()
                                 ? platform::SerialDeviceOfPort(session.comPort)
                                 : session.lineDevice;
  if (device.empty())
    StartUpFailure(door, kBullet + " ERROR: No serial port to open (COM" +
                             std::to_string(session.comPort) +
                             "); a BBS that runs doors on standard I/O wants --line stdio!");
  const std::int32_t rate = session.lockedRate != 0 ? session.lockedRate : session.baudRate;
  auto line = platform::OpenSerialLine(door.clock, device, rate, problem);
  if (!line)
    StartUpFailure(door, kBullet + " ERROR: Unable to open serial port " + device + " (" + problem +
                             "); a BBS that runs doors on standard I/O wants --line stdio!");
  return line;
}

}  // namespace door::caller
