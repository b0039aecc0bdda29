// SIGTERM, SIGHUP and SIGINT end the program through its normal end path;
// SIGPIPE never kills it. A self-pipe wakes every poll() when one arrives.
#pragma once

namespace platform {

void InstallSignalHandlers();
// The signal that asked the program to end, or 0; the first one counts.
int TerminationSignal();
// That signal is SIGHUP: the terminal or connection the program runs on went
// away, which for a caller's line is a hang-up.
bool HangUpSignalled();
// Read end of the self-pipe; every wait polls it. -1 before installation.
int SignalWakeFd();

}  // namespace platform
