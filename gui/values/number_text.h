#pragma once
// Numbers of numeric fields as text: one printf conversion of a double,
// written and read in the C locale whatever the program's locale is, so a
// German LC_NUMERIC still gives "1.50".

#include <cstddef>
#include <string>

// The longest number format a field takes, its end included.
inline constexpr size_t kNumberFormatField = 512;

// True for a format of exactly one floating conversion (flags "-+ #0", width
// and precision written out, an optional 'l', one of e E f F g G) with "%%"
// anywhere beside it, shorter than kNumberFormatField. Anything else could read
// an argument that was never passed ("%s", "%n", two conversions).
bool IsOneFloatingFormat(const char* format);

// `value` written with `format`, which IsOneFloatingFormat took; "" for a
// format it refuses. A text longer than the format field and a number is cut
// at a character boundary.
std::string WriteNumberText(const std::string& format, double value);

// The number at the start of the text (leading blanks skipped, as a "%lf"
// scan reads it); false when the text does not start with one.
bool ReadNumberText(const char* text, double* value);
