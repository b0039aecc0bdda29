// wallplan: the sysop's maze editor.
#include <iostream>

int main() {
  std::cerr << "wallplan: not built yet\n";
  return 1;
}
