// wallplan: the sysop's maze editor, and a checker for maze files.
#include <clocale>
#include <iostream>
#include <string>
#include <vector>

#include "editor/maze_check.h"

namespace {

constexpr const char* kUsage =
    "Usage: wallplan              draw, load and save maze files (MAZE.1 ... MAZE.999)\n"
    "                             in the current directory; needs an 80 x 25 terminal\n"
    "       wallplan --check [FILE...]\n"
    "                             check the named maze files (every MAZE.* here when\n"
    "                             none is named): dots, starts, and every problem;\n"
    "                             exit code 1 when any maze has one\n"
    "       wallplan --help       this text\n"
    "       wallplan --version    the program's title and build date\n";

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "");
  const std::vector<std::string> words(argv + 1, argv + argc);
  if (!words.empty() && words[0] == "--check") {
    const std::vector<std::string> files(words.begin() + 1, words.end());
    return editor::RunMazeCheck(files, std::cout);
  }
  if (words.size() == 1 && words[0] == "--help") {
    std::cout << kUsage;
    return 0;
  }
  if (words.size() == 1 && words[0] == "--version") {
    std::cout << "Wallplan v1.0, the Nibblet maze editor (built " NIBBLET_BUILD_DATE ")\n";
    return 0;
  }
  if (!words.empty()) {
    std::cerr << "wallplan: unknown argument '" << words[0] << "'\n" << kUsage;
    return 2;
  }
  std::cerr << "wallplan: the editor is not built yet; use --check\n";
  return 1;
}
