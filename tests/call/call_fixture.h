// A whole call on fake seams: a fresh working directory, a local door whose
// keyboard is fed from a queue, and a transcript of every screen the program
// showed when it began to wait.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "call/call.h"
#include "call/call_flow.h"
#include "game/game.h"
#include "os/program_end.h"
#include "records/player_db.h"
#include "records/records.h"
#include "records/stats.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "text/date_text.h"

namespace call_test {

inline constexpr int kNoEnd = -1;

// The call and its script, for tests of their own and for tests that play
// more than one call.
class ScriptedCall {
 public:
  ScriptedCall() {
    // A wait for a key looks again after a tenth of a second at the latest.
    f.clock.maxWaitStepMs = 100;
    f.clock.beforeWait = [this] { Snapshot(); };
    f.clock.onWait = [this] {
      if (afterWait) afterWait();
    };
    f.console.onLook = [this] { TypeNextKey(); };
  }

  // Keys the caller types, one at a time: each kAnswerMs after the program
  // looks for a key and finds none (in a key wait, or in the game between
  // two moves). For a remote caller they arrive on the line.
  void Type(std::string_view keys) { script.append(keys); }

  // How long the caller takes to answer: the key is there once the program
  // has waited at all after looking, whatever the length of the wait. The
  // program does not look for keys in an echo's pause, so every screen that
  // waits for a key is seen before its key comes.
  static constexpr std::int64_t kAnswerMs = 1;

  // Runs the call to its end; gives the exit code.
  int RunCall() {
    try {
      call::RunCall(f.door, call);
    } catch (const os::ProgramEnd& end) {
      return end.exitCode;
    }
    return kNoEnd;
  }

  // Types the next scripted key, to become available kAnswerMs from now,
  // unless a key typed before is still on its way or not yet taken.
  void TypeNextKey() {
    if (script.empty() || KeyOnItsWay()) return;
    const std::int64_t at = f.clock.ms + kAnswerMs;
    if (f.line)
      f.line->ReceiveAt(at, script.substr(0, 1));
    else
      f.console.TypeAt(at, script.substr(0, 1));
    script.erase(0, 1);
  }
  bool KeyOnItsWay() const {
    if (!f.console.keys.empty() || !f.console.later.empty()) return true;
    if (f.door.caller.HoldsKeys()) return true;
    return f.line && (!f.line->input.empty() || !f.line->later.empty());
  }

  // Keeps the screen as it stands, once per distinct picture: each row
  // without its trailing blanks, on a line of its own.
  void Snapshot() {
    std::string screen = "\n";
    for (int row = 1; row <= 25; ++row) screen += f.RowTrimmed(row) + "\n";
    if (screens.empty() || screens.back() != screen) screens.push_back(screen);
  }

  // True when some screen shown while waiting held the text.
  bool Showed(std::string_view text) const { return FirstShown(text) != kNotShown; }
  // True when some screen shown while waiting had a row of exactly this text.
  bool ShowedRow(std::string_view text) const { return Showed("\n" + std::string(text) + "\n"); }
  // The index of the first screen (from `from` on) and of the last screen
  // that held the text.
  static constexpr std::size_t kNotShown = static_cast<std::size_t>(-1);
  std::size_t FirstShown(std::string_view text, std::size_t from = 0) const {
    for (std::size_t i = from; i < screens.size(); ++i)
      if (screens[i].find(text) != std::string::npos) return i;
    return kNotShown;
  }
  std::size_t LastShown(std::string_view text) const {
    for (std::size_t i = screens.size(); i-- > 0;)
      if (screens[i].find(text) != std::string::npos) return i;
    return kNotShown;
  }

  // The caller's record as it is on disk now.
  formats::PlayerRecord StoredPlayer() const {
    formats::PlayerRecord player;
    formats::ReadPlayer(1, player);
    return player;
  }

  formats::StatsRecord StoredStats() const {
    formats::StatsRecord stats;
    formats::ReadStats(stats);
    return stats;
  }

  // A player who has already played today, written before the call starts.
  void StorePlayer(std::int16_t gamesToday, std::int16_t gamesAllowed, std::int16_t minutesLeft) {
    std::filesystem::create_directory("data");
    formats::PlayerRecord player;
    player.recordNo = 0;
    player.name = f.door.session.callerName;
    player.gamesToday = gamesToday;
    player.gamesAllowed = gamesAllowed;
    player.minutesLeft = minutesLeft;
    player.lastPlayed = text::DateText(f.clock);
    records::SavePlayer(f.door, player);
  }

  // Statistics with the given settings, written before the call starts.
  void StoreStats(std::int16_t turnsPerDay, std::int32_t sysopSecLevel) {
    std::filesystem::create_directory("data");
    formats::StatsRecord stats;
    formats::DefaultStats(f.clock, stats);
    stats.turnsPerDay = turnsPerDay;
    stats.sysopSecLevel = sysopSecLevel;
    records::SaveStats(f.door, stats);
  }

  bool Exists(const std::string& name) const { return std::filesystem::exists(dir.path() / name); }

  testing_support::TempWorkDir dir;
  testing_support::DoorFixture f;
  call::Call call;
  std::vector<std::string> screens;
  std::string script;
  // Called at every wait, after the time advanced.
  std::function<void()> afterWait;
};

class CallFixture : public ::testing::Test, public ScriptedCall {};

}  // namespace call_test
