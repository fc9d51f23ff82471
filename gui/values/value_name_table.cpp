/*
 * Translates between the number text of a field and the names in entries_. Both directions try
 * ReadNumberText first, go through a double, and write numbers with Format. The caller's text is
 * assigned only as the last step, so each failure on the way leaves it unchanged.
 */
#include "gui/values/value_name_table.h"

#include "gui/values/number_text.h"
#include "platform/text/nocase.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

void ReplaceAll(std::string& text, const std::string& token, const std::string& by) {
    // The search goes on behind the inserted text, so a name that itself contains the token is not
    // expanded again and the loop ends.
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + by.size())) {
        text.replace(at, token.size(), by);
    }
}

}  // namespace

std::optional<ValueName> CQZValueNameTable::FindByValue(double value) const {
    for (const ValueName& e : entries_) {
        // No tolerance: -1.0000000000000002 does not find -1. A NaN equals nothing and so finds no
        // entry.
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

bool CQZValueNameTable::SetNumberFormat(const std::string& format) {
    // c_str() would end at an embedded null and hide what follows it from the check, so such a
    // format is refused first.
    if (format.find('\0') != std::string::npos || !IsOneFloatingFormat(format.c_str())) return false;
    format_ = format;
    return true;
}

bool CQZValueNameTable::Format(double value, std::string* out) const {
    std::string text = WriteNumberText(format_, value);
    if (text.empty()) return false;
    *out = std::move(text);
    return true;
}

bool CQZValueNameTable::ValueTextToDisplay(std::string& text) const {
    double value = 0.0;
    if (!ReadNumberText(text.c_str(), &value)) return false;
    const std::optional<ValueName> entry = FindByValue(value);
    if (!entry) return false;
    std::string number;
    if (!Format(value, &number)) return false;
    std::string display = template_;
    // The number goes in before the name, so a "<VAL>" inside a name stays as it is written.
    ReplaceAll(display, "<VAL>", number);
    ReplaceAll(display, "<STR>", entry->name);
    text = std::move(display);
    return true;
}

bool CQZValueNameTable::DisplayToValueText(std::string& text) const {
    double value = 0.0;
    // A leading number wins over any name: "3 Auto" gives 3. Only without one is the first word
    // looked up, so "  AUTO please" searches for "AUTO".
    if (!ReadNumberText(text.c_str(), &value)) {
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
