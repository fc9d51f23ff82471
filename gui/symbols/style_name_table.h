#pragma once
// The entries of the symbolic name table: the names and values every list is
// built from (style_name_table.cpp).

#include <cstddef>
#include <cstdint>

namespace style_names {

struct StringAndInt {
    const char* name;
    int32_t value;
};

// The names of the main list's own part.
extern const StringAndInt kOwnNames[];
extern const size_t kOwnNameCount;

// The class lists, in the order their reverse texts walk them.
extern const StringAndInt kWindowStyles[];
extern const size_t kWindowStylesCount;
extern const StringAndInt kButtonStyles[];
extern const size_t kButtonStylesCount;
extern const StringAndInt kStaticStyles[];
extern const size_t kStaticStylesCount;
extern const StringAndInt kEditStyles[];
extern const size_t kEditStylesCount;
extern const StringAndInt kComboBoxStyles[];
extern const size_t kComboBoxStylesCount;
extern const StringAndInt kListBoxStyles[];
extern const size_t kListBoxStylesCount;
extern const StringAndInt kScrollBarStyles[];
extern const size_t kScrollBarStylesCount;

}  // namespace style_names
