#pragma once
// A value-name table as the formatter of a numeric field: the number text the
// field shows is replaced by its name, and a typed name is read back as its
// number. The table stays its owner's; it must outlive the formatter.

#include "gui/interfaces/value_formatter.h"
#include "gui/values/value_name_table.h"

class CQZValueNameFormatter : public IQZValueFormatter {
public:
    explicit CQZValueNameFormatter(const CQZValueNameTable& table) : table_(table) {}
    bool FormatValueText(std::string& text) const override { return table_.ValueTextToDisplay(text); }
    bool ParseValueText(std::string& text) const override { return table_.DisplayToValueText(text); }

private:
    const CQZValueNameTable& table_;
};
