// A whole call on fake seams: a fresh working directory, a local door whose
// keyboard is fed from a queue, and a transcript of every screen the program
// showed when it began to wait.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "call/call.h"
#include "call/call_flow.h"
#include "game/game.h"
#include "platform/program_end.h"
#include "records/records.h"
#include "support/fakes.h"
#include "support/temp_dir.h"
#include "text/date_text.h"

namespace call_test {

inline constexpr int kNoEnd = -1;

class CallFixture : public ::testing::Test {
 protected:
  CallFixture() {
    // A key comes a tenth of a second after the program starts to wait.
    f.clock.maxWaitStepMs = 100;
    f.clock.beforeWait = [this] { Snapshot(); };
    f.clock.onWait = [this] {
      if (afterWait) afterWait();
      FeedKey();
    };
  }

  // Keys the caller types, one at a time, each when the program waits for
  // a key (or, in the game, between two moves). For a remote caller they
  // arrive on the line.
  void Type(std::string_view keys) { script.append(keys); }

  // Runs the call to its end; gives the exit code.
  int RunCall() {
    try {
      call::RunCall(f.door, call);
    } catch (const platform::ProgramEnd& end) {
      return end.exitCode;
    }
    return kNoEnd;
  }

  // Gives the next scripted key when the program waits for input: in a key
  // wait, or in the pauses of the game that poll the keyboard. Never in an
  // echo's pause, so that every screen that waits for a key is seen.
  void FeedKey() {
    const bool slept = f.clock.sleeps.size() != sleepsSeen;
    sleepsSeen = f.clock.sleeps.size();
    if (slept && f.clock.sleeps.back() != game::kStartRedrawMs &&
        f.clock.sleeps.back() != game::kGameDelayMs)
      return;
    if (script.empty() || f.console.KeyWaiting() || (f.line && f.line->CharReady())) return;
    if (f.line)
      f.line->Receive(script.substr(0, 1));
    else
      f.console.Type(script.substr(0, 1));
    script.erase(0, 1);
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
  records::PlayerRecord StoredPlayer() const {
    records::PlayerRecord player;
    records::ReadPlayer(1, player);
    return player;
  }

  records::StatsRecord StoredStats() const {
    records::StatsRecord stats;
    records::ReadStats(stats);
    return stats;
  }

  // A player who has already played today, written before the call starts.
  void StorePlayer(std::int16_t gamesToday, std::int16_t gamesAllowed, std::int16_t minutesLeft) {
    std::filesystem::create_directory("data");
    records::PlayerRecord player;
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
    records::StatsRecord stats;
    records::DefaultStats(f.clock, stats);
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
  std::size_t sleepsSeen = 0;
  // Called at every wait, after the time advanced and before a key is fed.
  std::function<void()> afterWait;
};

}  // namespace call_test
