#pragma once
// Named values of one numeric field (or one column of a list edited in
// place): the field shows a value that has a name as display text built from
// a template, and reads the name back as the value. Numbers are written and
// read in the C locale whatever the program's locale is, so "1.5" stays
// "1.5" under a locale that writes "1,5".

#include <optional>
#include <string>
#include <vector>

struct ValueName {
    double value = 0.0;
    std::string name;
};

class CQZValueNameTable {
public:
    // Template "<STR>" and number format "%g" until the owner sets others.
    CQZValueNameTable() = default;

    void AddValueName(double value, const std::string& name) { entries_.push_back({value, name}); }
    void Clear() { entries_.clear(); }
    // "<VAL>" stands for the formatted number and "<STR>" for the name, each as often as wanted.
    void SetDisplayTemplate(const std::string& text) { template_ = text; }
    // A printf-style format for one floating-point value ("%.1f"), checked as
    // IsOneFloatingFormat (gui/values/number_text.h) does: any other format is
    // refused (false) and the previous one stays.
    bool SetNumberFormat(const std::string& format);
    const std::string& GetNumberFormat() const { return format_; }
    const std::vector<ValueName>& Entries() const { return entries_; }

    // The first entry whose value equals `value` exactly.
    std::optional<ValueName> FindByValue(double value) const;
    // The first entry whose name equals `word` without regard to case.
    std::optional<ValueName> FindByName(const std::string& word) const;

    // Number text to display text: true when the text began with a number
    // that has a name; otherwise false and the text is left as it was.
    bool ValueTextToDisplay(std::string& text) const;
    // Entered text to number text: a leading number, else a leading word that
    // names a value, becomes the number in the table's format; otherwise
    // false and the text is left as it was.
    bool DisplayToValueText(std::string& text) const;

private:
    bool Format(double value, std::string* out) const;

    std::vector<ValueName> entries_;
    std::string template_ = "<STR>";
    std::string format_ = "%g";
};
