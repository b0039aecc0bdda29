// SIGTERM, SIGHUP and SIGINT end the program through its normal end path;
// SIGPIPE never kills it; SIGWINCH (the terminal changed its size) lets the
// local console redraw in whatever wait the program is. A self-pipe wakes
// every poll() when one arrives.
#pragma once

#include <functional>

namespace os {

void InstallSignalHandlers();
// The signal that asked the program to end, or 0; the first one counts.
int TerminationSignal();
// That signal is SIGHUP: the terminal or connection the program runs on went
// away, which for a caller's line is a hang-up.
bool HangUpSignalled();
// Read end of the self-pipe; every wait polls it. -1 before installation.
int SignalWakeFd();
// Empties the self-pipe once a wait has seen it; the signals stay noted.
void DrainSignalWake();

// True once after the terminal changed its size (SIGWINCH); the flag is
// cleared by taking it.
bool TakeResize();
// What a wait does when the terminal changed its size before it goes on
// waiting: the local console sets it to redraw itself, and clears it when
// it is given back. Without one a size change is left for the next redraw.
void SetResizeAction(std::function<void()> action);
void RunResizeAction();

}  // namespace os
