// SIGTERM, SIGHUP and SIGINT end the program through its normal end path;
// SIGPIPE never kills it. A self-pipe wakes every poll() when one arrives.
#pragma once

namespace platform {

void InstallSignalHandlers();
// The signal that asked the program to end, or 0.
int TerminationSignal();
// Read end of the self-pipe; every wait polls it. -1 before installation.
int SignalWakeFd();

}  // namespace platform
