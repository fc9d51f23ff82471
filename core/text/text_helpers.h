#pragma once
// Small text functions the whole program shares: string-table texts, number
// formatting with group separators and byte units, bounded copies, search and
// replace, Latin-1 upper case, a letter suffix for file names, parsing of
// decimal numbers and ratios as users type them, aspect-ratio names and
// splitting at a separator.
//
// Texts are UTF-8. Functions that make a text return it by value (no shared
// buffer, so any thread may call them); functions that fill a caller's buffer
// always terminate it and never cut a character in two.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// String-table identifiers of the byte units.
inline constexpr long kStringKB = 7181;
inline constexpr long kStringMB = 7182;
inline constexpr long kStringGB = 7183;

// The text of a string-table entry (empty when there is none).
std::string LoadStringTemp(long id);
// The same; a missing entry gives the fallback when one is given.
std::string LoadStringTempOr(long id, const char* fallback);

// Dots between groups of three digits ("1.234.567"), independent of the
// locale; a negative value carries one leading minus.
std::string FormatThousands(int32_t value);
std::string FormatThousands64(int64_t value);
std::string FormatThousands64Wrap(int64_t value);

// "<number> <unit>": KB below 2 MiB, MB below 2 GiB, else GB; one decimal
// fewer once the number reaches the threshold (when the threshold is above 0).
// A negative count is formatted as 0 KB.
std::string FormatByteSize(int64_t count, float threshold, long decimals);

// Copies at most length - 1 bytes and zero-fills the rest of the length bytes,
// so the buffer is always terminated. Null buffer or text: nothing, null.
char* CopyStringTerminated(char* buffer, const char* text, size_t length);
// Copies the whole text when it is shorter than size, else as much as fits
// before a terminator; a null text gives an empty buffer. Returns the buffer.
char* SafeStrCopy(char* buffer, const char* text, size_t size);
// Appends c unless the text already ends with it; false for a null or empty
// text, a text longer than the buffer size, or no room for c and terminator.
bool AppendCharIfMissing(char* text, size_t bufferSize, char c);
// Replaces every occurrence left to right, without overlap; the count.
int ReplaceAll(std::string& text, std::string_view search, std::string_view replacement);
// Where the search text starts in text, ignoring the case of ASCII letters;
// null when not found or either is null.
const char* FindNoCase(const char* text, const char* search);
// a-z and the Latin-1 small umlauts (0xE4, 0xF6, 0xFC) to capitals.
unsigned ToUpperLatin1(unsigned c);
// True for "0", "-000", " - 0 0" and the like: apart from blanks an optional
// minus and one or more zero digits.
bool IsZeroText(const char* text);
// Digit-by-digit parser that ignores characters it does not know; 1 on
// success, 0 for an empty text, no digit, a control character other than tab
// or a null result.
int ParseDigitsToFloat(const char* text, float* result);
// "take.wav" with 27 becomes "takeZB.wav": number / 26 letters Z and the
// letter of number mod 26 after the title. False for a negative number,
// number / 26 of 9 or more, no room in the buffer, or a title that would
// reach 260 characters.
bool AppendLetterSuffix(char* path, size_t bufferSize, int number);
// A decimal number as typed (comma or point): the value or -1.0. Texts longer
// than 30 characters give -1.0 rather than being cut.
double ParseDecimal(const char* text);
// "16:9" gives 16/9, a plain number its value; -1.0 for anything else and for
// texts longer than 40 characters.
double ParseRatio(const char* text);
// "1:1", "4:3", "16:9", "16:10", "2.21:1", a small "j:i" ratio, else "%.6f";
// "???" for a ratio of 0 or less.
std::string FormatAspectRatio(double ratio, double tolerance);
// Position of the first separator in text, or -1. Found at p: before gets the
// first p bytes when p < sizeBefore, after gets the rest behind the separator
// when it is shorter than sizeAfter. Not found: before gets as much of the
// text as fits. Both buffers are always terminated.
int SplitAtText(const char* text, const char* separator, char* before, char* after,
                size_t sizeBefore, size_t sizeAfter);
// UTF-8 to UTF-16; false for a null or empty text, no result or invalid UTF-8.
bool AnsiToWide(const char* text, std::u16string* result);
