#pragma once
// The texts the object dialogs' pages show: variant texts that hold one text
// per media key, numbers and time spans filled into them, the object name
// as its fixed field holds it, tempos and percentages.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// A variant text is made of segments "<k...>", one text per key character
// k. The text of a key is its segment, else that of 'a', else that of '-',
// else empty. Text outside segments is ignored; an unclosed segment ends the text.
std::string VariantText(std::string_view variants, char key);

// The media key of a media kind word: 'b' picture, 's' sound, 'v' video, '-' other.
char MediaKeyOf(uint32_t kind);

// Fills "%ld" and "%d" (with an optional zero flag and a width of at most
// two digits) with the integers in turn, "%.1f" and "%.2f" with the
// doubles in turn, "%%" with "%". Any other '%' sequence is kept as it is,
// and a conversion without a value left is kept too: the text never reads
// past what it is given.
std::string FillNumbers(std::string_view text, std::initializer_list<int64_t> integers,
                        std::initializer_list<double> doubles = {});
// Fills "%H", "%M" and "%S" with the hours, minutes and seconds of a span
// (not negative) and turns "%%" into "%" for a later FillNumbers.
std::string FillTimeSpan(std::string_view text, int64_t seconds);

// A file size in the variant of the size text: below 1024 bytes variant
// '1' with the bytes, below 1 MiB variant '2' in kByte, else '3' in MByte.
std::string FormatFileSizeText(std::string_view variants, int64_t bytes);

// The name as the object's 30-byte name field keeps it: at most 29 bytes,
// cut before a character that would not fit whole.
std::string CutObjectName(std::string_view name);

// "%6.2f".
std::string FormatTempoText(double bpm);
// "%+5.1f", or "0.0" within 0.001 of zero.
std::string FormatPercentText(double value);
