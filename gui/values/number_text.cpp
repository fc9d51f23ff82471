/*
 * Writes a double as text and reads one back, both under one shared "C" locale object, so the
 * program's locale never changes the decimal point. The writer first has the format scanned,
 * because snprintf gets exactly one double and the format must use up exactly that. If the locale
 * object cannot be made, writing gives "" and reading gives false.
 */
#include "gui/values/number_text.h"

#include <locale.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Made on the first call and kept for the life of the program; a null result is kept too, so both
// callers test for it.
locale_t CLocale() {
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool IsOneFloatingFormat(const char* format) {
    if (format == nullptr) return false;
    const size_t length = ::strnlen(format, kNumberFormatField);
    if (length >= kNumberFormatField) return false;
    int conversions = 0;
    for (size_t i = 0; i < length; ++i) {
        if (format[i] != '%') continue;
        // Steps past the '%'; for "%%" the loop's own step then passes the second one, so the pair
        // counts as no conversion.
        ++i;
        if (i < length && format[i] == '%') continue;
        while (i < length && std::strchr("-+ #0", format[i]) != nullptr) ++i;
        while (i < length && IsDigit(format[i])) ++i;
        if (i < length && format[i] == '.') {
            ++i;
            while (i < length && IsDigit(format[i])) ++i;
        }
        if (i < length && format[i] == 'l') ++i;
        // '*', 'L' and a second 'l' are not skipped above, so they end up here and are refused, as
        // does a format that stops inside a conversion.
        if (i >= length || std::strchr("eEfFgG", format[i]) == nullptr) return false;
        ++conversions;
    }
    return conversions == 1;
}

std::string WriteNumberText(const std::string& format, double value) {
    const locale_t c = CLocale();
    if (c == static_cast<locale_t>(nullptr) || !IsOneFloatingFormat(format.c_str())) return std::string();
    // The format's own text, and a number of at most a few hundred digits.
    char buffer[kNumberFormatField + 512];
    // uselocale changes the calling thread only, and the previous locale must be back before any
    // return.
    const locale_t previous = ::uselocale(c);
    // The format holds one checked floating conversion.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int n = std::snprintf(buffer, sizeof buffer, format.c_str(), value);
#pragma GCC diagnostic pop
    ::uselocale(previous);
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<size_t>(n));
    // Cut short: a character the buffer's end split is dropped whole.
    size_t cut = sizeof buffer - 1;
    size_t lead = cut;
    while (lead > 0 && (static_cast<unsigned char>(buffer[lead - 1]) & 0xC0) == 0x80) --lead;
    // With 1000 columns and then three-byte characters, cut is 1023 and the last lead byte is at
    // 1021. 1021 + 3 exceeds 1023, so cut becomes 1021, leaving seven whole characters.
    if (lead > 0 && static_cast<unsigned char>(buffer[lead - 1]) >= 0xC0) {
        const unsigned char b = static_cast<unsigned char>(buffer[lead - 1]);
        const size_t need = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
        if (lead - 1 + need > cut) cut = lead - 1;
    }
    return std::string(buffer, cut);
}

bool ReadNumberText(const char* text, double* value) {
    const locale_t c = CLocale();
    if (text == nullptr || c == static_cast<locale_t>(nullptr)) return false;
    char* end = nullptr;
    const double v = ::strtod_l(text, &end, c);
    // Nothing was converted, so *value keeps what the caller had in it.
    if (end == text) return false;
    *value = v;
    return true;
}
