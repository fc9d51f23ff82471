/*
 * Formats a moment as local date or time with a locale object made for the one call, so the
 * program's global locale is neither used nor changed while such an object can be had.
 */
#include "core/text/system_time_text.h"

#include <locale.h>

#include <cstring>

std::string FormatSystemTime(const struct timespec& moment, SystemTimePart part) {
    struct tm local;
    const time_t seconds = moment.tv_sec;
    if (localtime_r(&seconds, &local) == nullptr) return {};
    // The user's formats from the environment; the C formats when it names
    // no usable locale.
    locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    // If even the C locale cannot be created, c stays null and plain strftime is used below.
    locale_t c = user != static_cast<locale_t>(0) ? user : newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
    char buffer[128];
    // A text that does not fit yields 0, so the result is empty and the undefined buffer is not
    // read.
    const size_t n = c != static_cast<locale_t>(0)
                         ? strftime_l(buffer, sizeof buffer, part == SystemTimePart::Date ? "%x" : "%X", &local, c)
                         : strftime(buffer, sizeof buffer, part == SystemTimePart::Date ? "%x" : "%X", &local);
    if (c != static_cast<locale_t>(0)) freelocale(c);
    return std::string(buffer, n);
}

std::string FormatSystemDateAndTime(const struct timespec& moment) {
    const std::string date = FormatSystemTime(moment, SystemTimePart::Date);
    const std::string time = FormatSystemTime(moment, SystemTimePart::Time);
    // One missing half empties the whole result.
    if (date.empty() || time.empty()) return {};
    return date + " " + time;
}
