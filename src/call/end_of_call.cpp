#include "call/end_of_call.h"

#include <string>

#include "league/league_exchange.h"
#include "prompts/colour_writer.h"
#include "records/high_scores.h"
#include "records/player_db.h"
#include "records/score_pages.h"
#include "screens/game_flow_screens.h"
#include "screens/top_ten_bulletin.h"
#include "sysop/supervision.h"
#include "text/string_text.h"

namespace call {
namespace {

constexpr int kRuleLength = 54;

void WriteRule(door::Door& door) {
  prompts::WriteCoded(door, "^\\08");
  prompts::WriteCodedLine(door, text::RepeatText("\xC4", kRuleLength));  // CP437 ─
}

}  // namespace

void StoreMinutesLeft(door::Door& door, Call& call) {
  formats::PlayerRecord& player = call.records.player;
  // The day's minutes less those this call used: a call cut short by the
  // BBS's own limit leaves the player the rest of the day's minutes.
  if (!call.onGraceMinutes)
    player.minutesLeft = static_cast<std::int16_t>(
        call.dayMinutes + (door.session.timeLimit - call.limitAtStart) - sysop::MinutesUsed(door));
  records::SavePlayer(door, player);
  call.minutesStored = true;
}

void EndOfCall(door::Door& door, Call& call, std::int16_t exitCode) {
  door.summary.end = exitCode == kExitNoAnsi ? door::CallEnd::kNoAnsi : door::CallEnd::kLeft;
  StoreMinutesLeft(door, call);
  screens::WritingBulletinsScreen(door);
  // The table as the database stands now, with this call's own scores, not
  // the one loaded when the call began.
  screens::WriteTopTenBulletin(records::HighScoresFromPlayers(call.records));
  // The league's files go both ways after every call; like the pages below,
  // what goes wrong is told to the sysop and costs the caller nothing.
  for (const std::string& problem : league::ExchangeLeagueFiles(door, call.records))
    call.sysopNotes.push_back("League: " + problem + ".");
  if (door.session.writeScorePages) {
    // The pages are a courtesy to the BBS's web site: one that cannot be
    // written is told to the sysop and costs the caller nothing.
    records::ScoresSnapshot scores = records::ReadScoresSnapshot(door, call.records);
    scores.league = league::LeagueStandingIfAny(door, call.records);
    const std::string problem = records::WriteScorePages(scores);
    if (!problem.empty()) call.sysopNotes.push_back(problem + ".");
  }
  ShowVersion(door);
  door::EndProgram(exitCode);
}

void ShowVersion(door::Door& door) {
  prompts::NewLines(door, 2);
  WriteRule(door);
  prompts::WriteCodedLine(door, "^\\0F" + std::string(NIBBLET_TITLE) +
                                    " ^\\08- ^\\07Thanks for playing, back to the BBS you go!");
  door.lastMessage = std::string(NIBBLET_TITLE) + " - Thanks for playing, back to the BBS you go!";
  prompts::WriteCodedLine(door, "^\\03Compiled ^\\0F: ^\\0B" + std::string(kBuildDate));
  WriteRule(door);
  prompts::NewLines(door, 2);
  sysop::Delay(door, kEchoPauseMs);
}

}  // namespace call
