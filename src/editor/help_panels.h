// The editor's fixed screen: two boxes that explain the keys and show the
// cast of characters, either side of the maze area. Rows 24 and 25 and the
// columns between the boxes are blank, white on black.
#pragma once

#include <array>
#include <cstdint>

#include "console/screen_cells.h"

namespace editor {

// The whole 80 x 25 image as the screen holds it: character, attribute.
const std::array<std::uint8_t, console::kScreenBytes>& HelpPanelImage();

}  // namespace editor
