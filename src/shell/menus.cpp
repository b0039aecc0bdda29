/*
 * Runs the caller's two menus. Each loop draws its menu screen, reads one key from that menu's key
 * string in the echo colour, echoes the choice's word with a pause, and acts on it. The main menu
 * ends on Play or Quit, the short menu only on Quit, after which the player's record is saved.
 */
#include "shell/menus.h"

#include <string_view>

#include "game/round_loop.h"
#include "records/player_db.h"
#include "screens/instructions_screen.h"
#include "screens/menu_screens.h"
#include "screens/table_screens.h"
#include "shell/sysop_menu.h"
#include "text/colour_writer.h"

namespace shell {
namespace {

// Light cyan on blue, the colour of the echo in a menu's input bar.
constexpr std::string_view kEchoColour = "^\\1B";

constexpr std::string_view kMainKeys = "PYHIQ?";
// The sysop's S key is offered only when the call allows the sysop menu; every string keeps '?',
// which each switch handles in its default branch as a redraw.
constexpr std::string_view kMainKeysWithSysop = "PHIQYS?";
constexpr std::string_view kShortKeys = "HQY?";

void ShowHighScores(door::Door& door, Call& call) {
  screens::HighScoresScreen(door, call.records);
  screens::HallOfFameScreen(door, call.records);
}

}  // namespace

// The colour is written before the key is read, so the typed key's echo appears in it.
std::uint8_t ReadMenuKey(door::Door& door, std::string_view allowed) {
  text::WriteCoded(door, kEchoColour);
  return text::ReadChoice(door, allowed);
}

void EchoChoice(door::Door& door, std::string_view word) {
  text::WriteCodedLine(door, word);
  door::Delay(door, kEchoPauseMs);
}

void MainMenu(door::Door& door, Call& call) {
  bool done = false;
  while (!done) {
    screens::MainMenuScreen(door, call.sysopAllowed);
    switch (ReadMenuKey(door, call.sysopAllowed ? kMainKeysWithSysop : kMainKeys)) {
      case 'P':
        EchoChoice(door, "Play");
        // After the games the caller goes on to the short menu; more games
        // come only through the play-again question.
        done = true;
        // Today's best scores are shown once, before the first game.
        screens::TodayHighScreen(door, call.records);
        game::PlayGame(door, call.game);
        break;
      case 'H':
        EchoChoice(door, "HighScores");
        ShowHighScores(door, call);
        break;
      case 'I':
        EchoChoice(door, "Instrucs.");
        screens::InstructionsScreen(door, call.records);
        break;
      case 'S':
        EchoChoice(door, "Sysop");
        SysopMenu(door, call.records);
        break;
      case 'Y':
        EchoChoice(door, "Your Info");
        screens::YourInfoScreen(door, call.records);
        break;
      case 'Q':
        EchoChoice(door, "Quit");
        done = true;
        break;
      default:  // '?'
        EchoChoice(door, "Redraw");
        break;
    }
  }
}

void ShortMenu(door::Door& door, Call& call) {
  bool done = false;
  while (!done) {
    screens::ShortMenuScreen(door);
    switch (ReadMenuKey(door, kShortKeys)) {
      case 'H':
        EchoChoice(door, "HighScores");
        ShowHighScores(door, call);
        break;
      case 'Y':
        EchoChoice(door, "Your Info");
        screens::YourInfoScreen(door, call.records);
        break;
      case 'Q':
        EchoChoice(door, "Quit");
        done = true;
        break;
      default:  // '?'
        EchoChoice(door, "Menu");
        break;
    }
  }
  // The record is saved only when the caller leaves the short menu; leaving the main menu by Quit
  // does not come through here.
  records::SavePlayer(door, call.records.player);
}

}  // namespace shell
