// nibblet-admin: the sysop's command for a door directory's players,
// settings, resets and scores, safe while nodes play.
#include <clocale>
#include <iostream>
#include <string>
#include <vector>

#include "admin/admin_command.h"
#include "os/clock.h"
#include "os/signals.h"

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  os::InstallSignalHandlers();
  os::SystemClock clock;
  return admin::RunAdmin(std::vector<std::string>(argv + 1, argv + argc), clock, std::cin,
                         std::cout, std::cerr);
}
