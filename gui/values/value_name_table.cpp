#include "gui/values/value_name_table.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

#include "platform/text/nocase.h"

namespace {

locale_t CLocale() {
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// A number at the beginning of the text as a "%lf" conversion reads it:
// leading blanks skipped, then the longest number, in the C locale.
bool ScanLeadingNumber(const std::string& text, double* value) {
    const locale_t c = CLocale();
    if (c == static_cast<locale_t>(nullptr)) return false;
    const char* begin = text.c_str();
    char* end = nullptr;
    const double v = ::strtod_l(begin, &end, c);
    if (end == begin) return false;
    // strtod_l skips blanks as the scan does; a text of blanks alone reads nothing.
    *value = v;
    return true;
}

// The format holds exactly one conversion of a double (flags, width and
// precision written out, "%%" anywhere); anything else could read arguments
// that were never passed.
bool IsOneDoubleFormat(const std::string& format) {
    int conversions = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        ++i;
        if (i < format.size() && format[i] == '%') continue;
        while (i < format.size() && std::strchr("-+ #0'", format[i]) != nullptr) ++i;
        while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
        if (i < format.size() && format[i] == '.') {
            ++i;
            while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
        }
        if (i < format.size() && format[i] == 'l') ++i;
        if (i >= format.size() || std::strchr("fFeEgGaA", format[i]) == nullptr) return false;
        ++conversions;
    }
    return conversions == 1;
}

void ReplaceAll(std::string& text, const std::string& token, const std::string& by) {
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + by.size())) {
        text.replace(at, token.size(), by);
    }
}

}  // namespace

std::optional<ValueName> CQZValueNameTable::FindByValue(double value) const {
    for (const ValueName& e : entries_) {
        if (e.value == value) return e;
    }
    return std::nullopt;
}

std::optional<ValueName> CQZValueNameTable::FindByName(const std::string& word) const {
    for (const ValueName& e : entries_) {
        if (plat::EqualsNoCase(e.name, word)) return e;
    }
    return std::nullopt;
}

bool CQZValueNameTable::Format(double value, std::string* out) const {
    const locale_t c = CLocale();
    if (c == static_cast<locale_t>(nullptr) || !IsOneDoubleFormat(format_)) return false;
    const locale_t previous = ::uselocale(c);
    char small[64];
    int length = std::snprintf(small, sizeof small, format_.c_str(), value);
    std::string text;
    if (length >= 0 && static_cast<size_t>(length) < sizeof small) {
        text.assign(small, static_cast<size_t>(length));
    } else if (length >= 0) {
        text.resize(static_cast<size_t>(length) + 1);
        length = std::snprintf(text.data(), text.size(), format_.c_str(), value);
        text.resize(length >= 0 ? static_cast<size_t>(length) : 0);
    }
    ::uselocale(previous);
    if (length < 0) return false;
    *out = std::move(text);
    return true;
}

bool CQZValueNameTable::ValueTextToDisplay(std::string& text) const {
    double value = 0.0;
    if (!ScanLeadingNumber(text, &value)) return false;
    const std::optional<ValueName> entry = FindByValue(value);
    if (!entry) return false;
    std::string number;
    if (!Format(value, &number)) return false;
    std::string display = template_;
    ReplaceAll(display, "<VAL>", number);
    ReplaceAll(display, "<STR>", entry->name);
    text = std::move(display);
    return true;
}

bool CQZValueNameTable::DisplayToValueText(std::string& text) const {
    double value = 0.0;
    if (!ScanLeadingNumber(text, &value)) {
        size_t begin = 0;
        while (begin < text.size() && IsBlank(text[begin])) ++begin;
        size_t end = begin;
        while (end < text.size() && !IsBlank(text[end])) ++end;
        if (end == begin) return false;
        const std::optional<ValueName> entry = FindByName(text.substr(begin, end - begin));
        if (!entry) return false;
        value = entry->value;
    }
    std::string number;
    if (!Format(value, &number)) return false;
    text = std::move(number);
    return true;
}
