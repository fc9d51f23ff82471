#pragma once
// Dates and times as text in the user's formats (the LC_TIME of the
// environment, whatever the program's own locale is).

#include <ctime>
#include <string>

// What FormatSystemTime writes.
enum class SystemTimePart { Date, Time };

// The local time (seconds since 1970, nanoseconds ignored) as the user's
// date ("%x") or time ("%X"); empty when the moment cannot be converted.
std::string FormatSystemTime(const struct timespec& moment, SystemTimePart part);
// Date and time joined by a space.
std::string FormatSystemDateAndTime(const struct timespec& moment);
