#include "call/menus.h"

#include <cstddef>
#include <string_view>

#include "call/menu_keys.h"
#include "call/sysop_menu.h"
#include "game/round_loop.h"
#include "league/league_exchange.h"
#include "league/league_screen.h"
#include "prompts/colour_writer.h"
#include "records/player_db.h"
#include "screens/instructions_screen.h"
#include "screens/menu_screens.h"
#include "screens/table_screens.h"
#include "sysop/supervision.h"

namespace call {
namespace {

// One item of a caller's menu: its key, the word echoed when it is chosen,
// what it does (nothing for "?" and Q), and whether it ends the menu.
struct MenuItem {
  char key;
  std::string_view echo;
  void (*act)(door::Door&, Call&);
  bool endsMenu;
};

void Play(door::Door& door, Call& call) {
  screens::TodayHighScreen(door, call.records);
  game::PlayGame(door, call.game);
}

// On a board in a league the league's table follows the board's own, so
// that no menu needs another key.
void ShowHighScores(door::Door& door, Call& call) {
  screens::HighScoresScreen(door, call.records);
  screens::HallOfFameScreen(door, call.records);
  if (const auto standing = league::LeagueStandingIfAny(door, call.records))
    league::LeagueScreen(door, *standing);
}

void ShowInstructions(door::Door& door, Call& call) {
  screens::InstructionsScreen(door, call.records);
}

void ShowSysopMenu(door::Door& door, Call& call) {
  SysopMenu(door, call.records);
}

void ShowYourInfo(door::Door& door, Call& call) {
  screens::YourInfoScreen(door, call.records);
}

// Play ends the main menu: after the games the caller goes on to the short
// menu, and more games come only through the play-again question.
constexpr MenuItem kMainItems[] = {
    {'P', "Play", Play, true},
    {'H', "HighScores", ShowHighScores, false},
    {'I', "Instrucs.", ShowInstructions, false},
    {'S', "Sysop", ShowSysopMenu, false},
    {'Y', "Your Info", ShowYourInfo, false},
    {'Q', "Quit", nullptr, true},
    {'?', "Redraw", nullptr, false},
};
constexpr std::string_view kMainKeys = "PYHIQ?";
constexpr std::string_view kMainKeysWithSysop = "PHIQYS?";

constexpr MenuItem kShortItems[] = {
    {'H', "HighScores", ShowHighScores, false},
    {'Y', "Your Info", ShowYourInfo, false},
    {'Q', "Quit", nullptr, true},
    {'?', "Menu", nullptr, false},
};
constexpr std::string_view kShortKeys = "HQY?";

// Draws the menu, reads an allowed key, echoes the item's word, pauses and
// acts, until an item ends the menu.
template <std::size_t N>
void RunMenu(door::Door& door, Call& call, void (*drawScreen)(door::Door&, const Call&),
             std::string_view allowed, const MenuItem (&items)[N]) {
  for (;;) {
    drawScreen(door, call);
    const std::uint8_t key = ReadMenuKey(door, allowed);
    for (const MenuItem& item : items) {
      if (item.key != key) continue;
      EchoChoice(door, item.echo);
      if (item.act) item.act(door, call);
      if (item.endsMenu) return;
      break;
    }
  }
}

}  // namespace

void MainMenu(door::Door& door, Call& call) {
  RunMenu(
      door, call, [](door::Door& d, const Call& c) { screens::MainMenuScreen(d, c.sysopAllowed); },
      call.sysopAllowed ? kMainKeysWithSysop : kMainKeys, kMainItems);
}

void ShortMenu(door::Door& door, Call& call) {
  RunMenu(
      door, call, [](door::Door& d, const Call&) { screens::ShortMenuScreen(d); }, kShortKeys,
      kShortItems);
  records::SavePlayer(door, call.records.player);
}

}  // namespace call
