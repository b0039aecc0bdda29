#include "call/menu_keys.h"

#include "call/call.h"
#include "prompts/colour_writer.h"
#include "sysop/supervision.h"

namespace call {
namespace {

// Light cyan on blue, the colour of the echo in a menu's input bar.
constexpr std::string_view kEchoColour = "^\\1B";

}  // namespace

std::uint8_t ReadMenuKey(door::Door& door, std::string_view allowed) {
  prompts::WriteCoded(door, kEchoColour);
  return prompts::ReadChoice(door, allowed);
}

void EchoChoice(door::Door& door, std::string_view word) {
  prompts::WriteCodedLine(door, word);
  sysop::Delay(door, kEchoPauseMs);
}

}  // namespace call
