// Today's date as the screens and data files write it.
#pragma once

#include <string>

#include "os/clock.h"

namespace text {

// Today's date as MM/DD/YY, and the current month's name ("Jan".."Dec").
std::string DateText(os::Clock& clock);
std::string MonthName(os::Clock& clock);
extern const char* const kMonthNames[12];

}  // namespace text
