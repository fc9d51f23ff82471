/*
 * Turns values into display text, copies and splits text within caller buffers, and reads numbers
 * that users type. The thousands formatters end in GroupDigits, the bounded copies cut through
 * CopyCut, and ParseDecimal and ParseRatio check and normalise a local copy before StrToDoubleC
 * converts it. The one state kept between calls is a cached locale. Callers learn of bad input
 * from the return value, for example null, false or -1.0, and have to check it.
 */
#include "core/text/text_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <stdlib.h>

#include "core/text/numeric_helpers.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "platform/text/nocase.h"
#include "platform/text/utf16.h"
#include "platform/text/utf8.h"

namespace {

// The runtime's text-to-double conversion in the "C" locale, whatever locale
// the process runs in: the decimal point is always a point.
double StrToDoubleC(const char* text)
{
    // Created once, on the first call, and kept for the life of the process. Under a process
    // locale with a decimal comma, plain strtod would stop at the point and read "1.5" as 1.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return strtod_l(text, nullptr, cLocale);
}

// Formats the magnitude in groups; the leading group may be longer than three
// digits once the largest group count is reached.
std::string GroupDigits(bool negative, uint64_t magnitude, int maxGroups)
{
    // limit ends as the unit of the leading group. For 1234567 it grows to 1000000, so the text
    // starts with "1" and the second loop adds ".234" and ".567". maxGroups also bounds it: with 5
    // groups it stops at 10^12, so limit * 1000 cannot overflow.
    uint64_t limit = 1;
    int groups = 1;
    while (groups < maxGroups && magnitude >= limit * 1000) {
        limit *= 1000;
        ++groups;
    }
    std::string text = negative ? "-" : "";
    text += std::to_string(magnitude / limit);
    for (uint64_t unit = limit; unit > 1;) {
        unit /= 1000;
        char group[8];
        std::snprintf(group, sizeof group, ".%03u", static_cast<unsigned>((magnitude / unit) % 1000));
        text += group;
    }
    return text;
}

// Negating in unsigned arithmetic also covers the smallest int64_t, whose magnitude 2^63 has no
// signed counterpart; a plain -value would overflow there.
uint64_t Magnitude(int64_t value)
{
    return value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
}

// Copies at most maxBytes of text into buffer without splitting a character,
// then terminates it. buffer has room for maxBytes + 1.
void CopyCut(char* buffer, std::string_view text, size_t maxBytes)
{
    const size_t n = text.size() <= maxBytes ? text.size() : plat::Utf8CutPoint(text, maxBytes);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

bool IsPathSeparator(char c)
{
    return c == '\\' || c == '/';
}

}  // namespace

std::string LoadStringTemp(long id)
{
    const char* text = FindProgramString(id);
    return text != nullptr ? std::string(text) : std::string();
}

std::string LoadStringTempOr(long id, const char* fallback)
{
    const char* text = FindProgramString(id);
    if (text != nullptr) {
        return text;
    }
    return fallback != nullptr ? std::string(fallback) : std::string();
}

std::string FormatThousands(int32_t value)
{
    return GroupDigits(value < 0, Magnitude(value), 4);
}

std::string FormatThousands64(int64_t value)
{
    // With five groups, values from 10^15 on get a longer leading group: 1234567890123456789
    // becomes "1234567.890.123.456.789".
    return GroupDigits(value < 0, Magnitude(value), 5);
}

std::string FormatThousands64Wrap(int64_t value)
{
    return FormatThousands64(value);
}

std::string FormatByteSize(int64_t count, float threshold, long decimals)
{
    long unit = kStringKB;
    int64_t divisor = 1;
    if (count < 0) {
        count = 0;
    } else if (count >= 2147483648LL) {
        unit = kStringGB;
        divisor = 1048576;
    } else if (count >= 2097152) {
        unit = kStringMB;
        divisor = 1024;
    }
    // The integer division stops one factor of 1024 short of the shown unit, and the last step
    // runs in float to keep the fraction: 3670016 bytes give 3584 and then 3.5 MB.
    const float number = static_cast<float>(count / divisor) / 1024.0f;
    long digits = decimals;
    if (threshold > 0.0f && !(number < threshold)) {
        digits = decimals - 1;
    }
    // Zero decimals can become -1 above, and printf treats a negative precision as none given,
    // which would print six decimals.
    digits = std::clamp(digits, 0L, 20L);
    return FormatText("%.*f %s", static_cast<int>(digits), static_cast<double>(number),
                      LoadStringTemp(unit).c_str());
}

char* CopyStringTerminated(char* buffer, const char* text, size_t length)
{
    if (buffer == nullptr || text == nullptr) {
        return nullptr;
    }
    if (length == 0) {
        return buffer;
    }
    CopyCut(buffer, text, length - 1);
    const size_t used = std::strlen(buffer);
    // CopyCut may stop short of length - 1, so the fill starts at the actual terminator. With
    // length 8 and "abc" it clears bytes 3 to 7.
    std::memset(buffer + used, 0, length - used);
    return buffer;
}

char* SafeStrCopy(char* buffer, const char* text, size_t size)
{
    if (buffer == nullptr) {
        return nullptr;
    }
    if (size == 0) {
        return buffer;
    }
    CopyCut(buffer, text != nullptr ? text : "", size - 1);
    return buffer;
}

bool AppendCharIfMissing(char* text, size_t bufferSize, char c)
{
    if (text == nullptr || text[0] == '\0') {
        return false;
    }
    const size_t length = strnlen(text, bufferSize + 1);
    if (length > bufferSize) {
        return false;
    }
    if (text[length - 1] == c) {
        return true;
    }
    // Room for c and a terminator: "abc" fits a buffer of 5 but not one of 4.
    if (length + 2 > bufferSize) {
        return false;
    }
    text[length] = c;
    text[length + 1] = '\0';
    return true;
}

int ReplaceAll(std::string& text, std::string_view search, std::string_view replacement)
{
    // An empty search matches at every position, so the loop below would never end.
    if (search.empty()) {
        return 0;
    }
    int count = 0;
    size_t pos = 0;
    while ((pos = text.find(search, pos)) != std::string::npos) {
        text.replace(pos, search.size(), replacement);
        // Going on behind the inserted text keeps a replacement that contains the search from
        // matching again: "a" to "aa" turns "aba" into "aabaa" with a count of 2.
        pos += replacement.size();
        ++count;
    }
    return count;
}

const char* FindNoCase(const char* text, const char* search)
{
    if (text == nullptr || search == nullptr) {
        return nullptr;
    }
    const size_t pos = plat::FindNoCase(text, search);
    return pos == std::string_view::npos ? nullptr : text + pos;
}

unsigned ToUpperLatin1(unsigned c)
{
    if (c >= 'a' && c <= 'z') {
        return c - ('a' - 'A');
    }
    if (c == 0xE4 || c == 0xF6 || c == 0xFC) {
        // The capitals lie 0x20 lower, as in ASCII. Other Latin-1 letters, such as 0xE9, come back
        // unchanged.
        return c - 0x20;
    }
    return c;
}

bool IsZeroText(const char* text)
{
    if (text == nullptr) {
        return false;
    }
    // Cleared by the first minus or zero, so "--0" and "0-" are rejected; sawZero rejects blanks
    // alone or a lone minus.
    bool minusAllowed = true;
    bool sawZero = false;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == ' ') {
            continue;
        }
        if (*p == '-' && minusAllowed) {
            minusAllowed = false;
            continue;
        }
        if (*p == '0') {
            minusAllowed = false;
            sawZero = true;
            continue;
        }
        return false;
    }
    return sawZero;
}

int ParseDigitsToFloat(const char* text, float* result)
{
    if (text == nullptr || result == nullptr || text[0] == '\0') {
        return 0;
    }
    double integerPart = 0.0;
    double fractionPart = 0.0;
    double fractionScale = 0.1;
    bool negative = false;
    bool inFraction = false;
    bool sawIntegerDigit = false;
    bool sawDigit = false;
    // Skipped characters do not end the number: "1a2.5" gives 12.5, "1,5" gives 15 and, as a
    // second point is skipped too, "1.2.3" gives 1.23. The result is written only on success.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != '\0'; ++p) {
        // Read as unsigned, since the bytes of multi-byte UTF-8 characters would be negative in a
        // signed char and be taken for control characters.
        const unsigned char c = *p;
        if (c < 32 && c != '\t') {
            return 0;
        }
        if (c == '-' && !sawIntegerDigit && !inFraction) {
            negative = true;
        } else if (c == '.' && !inFraction) {
            inFraction = true;
        } else if (c >= '0' && c <= '9') {
            sawDigit = true;
            if (inFraction) {
                fractionPart += (c - '0') * fractionScale;
                fractionScale /= 10.0;
            } else {
                sawIntegerDigit = true;
                integerPart = integerPart * 10.0 + (c - '0');
            }
        }
    }
    if (!sawDigit) {
        return 0;
    }
    const double value = integerPart + fractionPart;
    *result = static_cast<float>(negative ? -value : value);
    return 1;
}

bool AppendLetterSuffix(char* path, size_t bufferSize, int number)
{
    if (path == nullptr || number < 0 || number / 26 >= 9) {
        return false;
    }
    const std::string_view whole(path, strnlen(path, bufferSize));
    if (whole.size() >= bufferSize) {
        return false;  // not terminated within its buffer
    }
    size_t titleStart = 0;
    for (size_t i = whole.size(); i > 0; --i) {
        if (IsPathSeparator(whole[i - 1])) {
            titleStart = i;
            break;
        }
    }
    // A dot before the title belongs to a folder name: in "a.b/take" the letters go to the end of
    // the path.
    size_t extensionStart = whole.rfind('.');
    if (extensionStart == std::string_view::npos || extensionStart < titleStart) {
        extensionStart = whole.size();
    }
    std::string code(static_cast<size_t>(number / 26), 'Z');
    code.push_back(static_cast<char>('A' + number % 26));
    if (whole.size() + code.size() + 1 > bufferSize) {
        return false;
    }
    if (extensionStart - titleStart + code.size() >= 260) {
        return false;
    }
    // Built apart from path because whole is a view of that same buffer, and writing the letters
    // in place would overwrite the extension before it is moved.
    std::string result(whole.substr(0, extensionStart));
    result += code;
    result += whole.substr(extensionStart);
    std::memcpy(path, result.c_str(), result.size() + 1);
    return true;
}

double ParseDecimal(const char* text)
{
    if (text == nullptr || text[0] == '\0') {
        return -1.0;
    }
    const size_t length = strnlen(text, 31);
    if (length > 30) {
        return -1.0;
    }
    char copy[31];
    int points = 0;
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c == ',' || c == '.') {
            c = '.';
            ++points;
        } else if (!(c >= '0' && c <= '9') && c != ' ' && c != '+' && c != '-' && c != 'e' &&
                   c != 'E') {
            return -1.0;
        }
        copy[i] = c;
    }
    copy[length] = '\0';
    // Commas and points count together, so a grouped number such as "1.234,5" is refused instead
    // of being read as 1.234.
    if (points > 1) {
        return -1.0;
    }
    return StrToDoubleC(copy);
}

double ParseRatio(const char* text)
{
    if (text == nullptr || text[0] == '\0') {
        return -1.0;
    }
    const size_t length = strnlen(text, 41);
    if (length > 40) {
        return -1.0;
    }
    char copy[41];
    int points = 0;
    int exponents = 0;
    int colons = 0;
    size_t colonAt = 0;
    for (size_t i = 0; i < length; ++i) {
        char c = text[i];
        if (c == ',' || c == '.') {
            c = '.';
            ++points;
        } else if (c == 'e' || c == 'E') {
            ++exponents;
        } else if (c == ':') {
            ++colons;
            colonAt = i;
        } else if (!(c >= '0' && c <= '9') && c != ' ' && c != '+' && c != '-') {
            return -1.0;
        }
        copy[i] = c;
    }
    copy[length] = '\0';
    if (colons > 1) {
        return -1.0;
    }
    if (colons == 1) {
        if (points != 0 || exponents != 0 || colonAt == 0) {
            return -1.0;
        }
        copy[colonAt] = '\0';
        // The colon is now a terminator, so copy holds two texts: "16:9" is read as 16 from the
        // start and 9 from index 3. An empty right side, as in "16:", converts to 0 and gives
        // -1.0.
        const double a = StrToDoubleC(copy);
        const double b = StrToDoubleC(copy + colonAt + 1);
        return (a > 0.0 && b > 0.0) ? a / b : -1.0;
    }
    return points <= 1 ? StrToDoubleC(copy) : -1.0;
}

std::string FormatAspectRatio(double ratio, double tolerance)
{
    // Written as a negation so that NaN is caught as well.
    if (!(ratio > 0.0)) {
        return "???";
    }
    struct Named {
        double value;
        const char* name;
    };
    // Tested before the search below, which with a tight tolerance would name 1.6 "8:5".
    static const Named kNamed[] = {{1.0, "1:1"},
                                   {4.0 / 3.0, "4:3"},
                                   {16.0 / 9.0, "16:9"},
                                   {1.6, "16:10"},
                                   {static_cast<double>(2.21f), "2.21:1"}};
    for (const Named& named : kNamed) {
        if (IsNearlyEqual(ratio, named.value, tolerance)) {
            return named.name;
        }
    }
    // Small right sides come first, so 1.5 is named "3:2" and not "6:4". Only the whole numbers
    // around ratio * i are compared: with a tight tolerance 1.5 misses 1 and 2 for i = 1, then
    // hits 3 for i = 2.
    for (int i = 1; i <= 16; ++i) {
        const double f = ratio * i;
        const double first = std::max(1.0, std::floor(f));
        const double last = std::min(30.0, std::ceil(f));
        for (double j = first; j <= last; j += 1.0) {
            if (IsNearlyEqual(f, j, tolerance)) {
                return FormatText("%d:%d", static_cast<int>(j), i);
            }
        }
    }
    return FormatText("%.6f", ratio);
}

int SplitAtText(const char* text, const char* separator, char* before, char* after,
                size_t sizeBefore, size_t sizeAfter)
{
    if (text == nullptr || separator == nullptr || separator[0] == '\0') {
        return -1;
    }
    // Clearing first means that a part too long for its buffer leaves it empty rather than cut.
    // The text is read afterwards, so it must not overlap either buffer.
    if (before != nullptr && sizeBefore > 0) {
        std::memset(before, 0, sizeBefore);
    }
    if (after != nullptr && sizeAfter > 0) {
        std::memset(after, 0, sizeAfter);
    }
    const char* found = std::strstr(text, separator);
    if (found == nullptr) {
        if (before != nullptr && sizeBefore > 0) {
            CopyCut(before, text, sizeBefore - 1);
        }
        return -1;
    }
    const size_t p = static_cast<size_t>(found - text);
    if (before != nullptr && p < sizeBefore) {
        std::memcpy(before, text, p);
        before[p] = '\0';
    }
    const char* rest = found + std::strlen(separator);
    const size_t restLength = std::strlen(rest);
    if (after != nullptr && restLength < sizeAfter) {
        std::memcpy(after, rest, restLength + 1);
    }
    return static_cast<int>(p);
}

bool AnsiToWide(const char* text, std::u16string* result)
{
    if (text == nullptr || text[0] == '\0' || result == nullptr) {
        return false;
    }
    // Checked before the conversion, so a failure leaves the old content of result in place.
    if (!plat::IsValidUtf8(text)) {
        return false;
    }
    *result = plat::Utf8ToUtf16(text);
    return true;
}
