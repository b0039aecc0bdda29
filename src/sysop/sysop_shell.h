// The sysop's command shell (Alt-D): the caller is told to wait, the shell
// runs on the local console, and the interrupted screen is rebuilt on both
// sides afterwards.
#pragma once

#include <string>

#include "door/door.h"

namespace sysop {

// Runs the sysop's shell and rebuilds the screen. Does nothing where the
// sysop has no console of their own. A shell that cannot be started is
// passed over silently: the screen is rebuilt and the call goes on.
void RunSysopShell(door::Door& door);

// The program to run: COMSPEC when set, else SHELL, else /bin/sh. An empty
// variable counts as unset. The value names a program; it is never given to
// a shell as a command line.
std::string ShellProgram(const char* comspec, const char* shell);

}  // namespace sysop
