// Bringing a call up: the maze set, the caller's record, the statistics,
// the score tables, the opening screen, the roll-overs and the daily limits;
// then the check that the caller's terminal has ANSI.
#pragma once

#include "call/call.h"
#include "door/door.h"

namespace call {

void StartUp(door::Door& door, Call& call);
// Today's allowance of games and minutes, and the right to the sysop menu.
void CheckDailyLimits(door::Door& door, Call& call);
// A caller without ANSI is asked whether to go on; No ends the call with
// 100. Start-up asks before the opening screen; this ends the call of a
// caller who said No there.
void CheckAnsi(door::Door& door, Call& call);
// The question itself: "Ansi was NOT detected..."; true for Yes, which turns
// ANSI on for the caller.
bool AskToGoOnWithoutAnsi(door::Door& door);
// Seeds the game's random numbers from the time of day.
void SeedRandom(door::Door& door, game::Game& game);

}  // namespace call
