// wallplan: the sysop's maze editor, and a checker for maze files.
#include <clocale>
#include <iostream>
#include <string>
#include <vector>

#include "build_date.h"
#include "editor/edit_loop.h"
#include "editor/editor.h"
#include "editor/maze_check.h"
#include "os/clock.h"
#include "console/local_console.h"
#include "os/program_end.h"
#include "os/signals.h"
#include "version.h"

namespace {

// Printed for --help, and after the error for an unknown argument.
constexpr const char* kUsage =
    "Usage: wallplan              draw, load and save maze files (MAZE.1 ... MAZE.999)\n"
    "                             in the current directory; needs an 80 x 25 terminal\n"
    "       wallplan --check [FILE...]\n"
    "                             check the named maze files (every MAZE.* here when\n"
    "                             none is named): dots, starts, and every problem,\n"
    "                             files the door never plays among them; exit code 1\n"
    "                             when any maze has one\n"
    "       wallplan --help       this text\n"
    "       wallplan --version    the program's title and build date\n";

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  const std::vector<std::string> words(argv + 1, argv + argc);
  // Every word after --check is a file name, and the list may be empty. Because this test comes
  // first, "--check --help" checks a file named "--help".
  if (!words.empty() && words[0] == "--check") {
    const std::vector<std::string> files(words.begin() + 1, words.end());
    return editor::RunMazeCheck(files, std::cout);
  }
  // --help and --version count only as the sole word. "--help x" reaches the unknown-argument
  // branch, which names "--help".
  if (words.size() == 1 && words[0] == "--help") {
    std::cout << kUsage;
    return 0;
  }
  if (words.size() == 1 && words[0] == "--version") {
    std::cout << "Wallplan v" NIBBLET_VERSION ", the Nibblet maze editor (built " NIBBLET_BUILD_DATE
                 ")\n";
    return 0;
  }
  // Any other word ends with exit code 2 before the console is touched.
  if (!words.empty()) {
    std::cerr << "wallplan: unknown argument '" << words[0] << "'\n" << kUsage;
    return 2;
  }

  // Signal handlers are installed only for the editor, after every argument case has returned.
  os::InstallSignalHandlers();
  std::string consoleProblem;
  auto console = console::OpenLocalConsole(true, consoleProblem);
  // A console that cannot be opened ends the program with exit code 1 and the reason on standard
  // error.
  if (!console) {
    std::cerr << "wallplan: " << consoleProblem << '\n';
    return 1;
  }
  // The console is shut down before the message is written, as it is after the editor ends below.
  if (!console->Interactive()) {
    console->Shutdown();
    std::cerr << "wallplan: the maze editor needs a terminal of at least 80 x 25 on standard "
                 "input and output (try --check or --help)\n";
    return 1;
  }
  os::SystemClock clock;
  editor::Editor editor(clock, *console);
  // `RunUntilEnd` turns however the editor ended into an exit code and a fatal message. The
  // message is written only after the console has been shut down.
  const auto outcome = os::RunUntilEnd([&] { editor::RunEditor(editor); });
  console->Shutdown();
  if (!outcome.fatalMessage.empty()) std::cerr << "wallplan: " << outcome.fatalMessage << '\n';
  return outcome.exitCode;
}
