#include "text/date_text.h"

#include <cstdint>

#include "text/number_text.h"
#include "text/string_text.h"

namespace text {

const char* const kMonthNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string DateText(os::Clock& clock) {
  const os::CivilTime now = clock.Now();
  return TwoDigits(LongToText(now.month)) + "/" + TwoDigits(LongToText(now.day)) + "/" +
         TwoDigits(LongToText(now.year));
}

std::string MonthName(os::Clock& clock) {
  const std::int32_t month = TextToLong(DateText(clock).substr(0, 2));
  if (month < 1 || month > 12) return "";
  return kMonthNames[month - 1];
}

}  // namespace text
