// Running another program on the program's own terminal (the sysop's command
// shell): started without a shell command line, waited for, and the terminal
// taken back afterwards. Tests replace it with a fake.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace os {

class ChildProgramRunner {
 public:
  virtual ~ChildProgramRunner() = default;
  // Writes `notice` on the terminal, runs `program` (a path, or a name looked
  // up on PATH) with no arguments and waits until it ends. False when it
  // could not be started. The caller has handed the terminal over first.
  virtual bool Run(const std::string& program, std::string_view notice) = 0;
};

// fork and exec on the program's terminal.
std::unique_ptr<ChildProgramRunner> MakeChildProgramRunner();

}  // namespace os
