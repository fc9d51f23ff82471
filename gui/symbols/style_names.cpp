#include "gui/symbols/style_names.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/ui/window_tree.h"

namespace {

using style_names::StringAndInt;

// Byte order, unsigned; a prefix sorts first.
bool NameLess(const char* a, const char* b)
{
    return std::string_view(a).compare(b) < 0;  // char_traits<char> compares as unsigned char
}

std::vector<StringAndInt> ListOf(const StringAndInt* entries, size_t count, size_t capacity)
{
    std::vector<StringAndInt> list;
    list.reserve(capacity);
    list.assign(entries, entries + count);
    return list;
}

void Append(std::string* output, const char* name)
{
    *output += name;
    *output += " | ";
}

void DropLastBar(std::string* output, size_t before)
{
    if (output->size() > before) {
        output->resize(output->size() - 3);
    }
}

std::unique_ptr<CQZStringAndIntTable>& Instance()
{
    static std::unique_ptr<CQZStringAndIntTable> table;
    return table;
}

}  // namespace

CQZStringAndIntTable::CQZStringAndIntTable()
{
    using namespace style_names;
    main_.reserve(kOwnNameCount + 120);
    main_.assign(kOwnNames, kOwnNames + kOwnNameCount);
    windowStyles_ = ListOf(kWindowStyles, kWindowStylesCount, 20);
    buttonStyles_ = ListOf(kButtonStyles, kButtonStylesCount, 30);
    staticStyles_ = ListOf(kStaticStyles, kStaticStylesCount, 30);
    editStyles_ = ListOf(kEditStyles, kEditStylesCount, 20);
    comboBoxStyles_ = ListOf(kComboBoxStyles, kComboBoxStylesCount, 15);
    listBoxStyles_ = ListOf(kListBoxStyles, kListBoxStylesCount, 15);
    scrollBarStyles_ = ListOf(kScrollBarStyles, kScrollBarStylesCount, 15);
    for (const auto* list : {&windowStyles_, &buttonStyles_, &staticStyles_, &editStyles_, &comboBoxStyles_,
                             &listBoxStyles_, &scrollBarStyles_}) {
        main_.insert(main_.end(), list->begin(), list->end());
    }
    std::sort(main_.begin(), main_.end(),
              [](const StringAndInt& a, const StringAndInt& b) { return NameLess(a.name, b.name); });
}

int32_t CQZStringAndIntTable::FindValue(const char* name) const
{
    const char* sought = name != nullptr ? name : "";
    auto it = std::lower_bound(main_.begin(), main_.end(), sought,
                               [](const StringAndInt& e, const char* n) { return NameLess(e.name, n); });
    if (it == main_.end() || std::strcmp(it->name, sought) != 0) {
        return -1;
    }
    return it->value;
}

bool CQZStringAndIntTable::ParseFlagList(const char* text, int32_t* output) const
{
    if (text == nullptr || *text == '\0' || output == nullptr) {
        return false;
    }
    constexpr size_t kMaxRead = 512;
    constexpr size_t kMaxName = 511;
    char name[kMaxName + 1];
    size_t length = 0;
    auto finish = [&]() {
        name[length] = '\0';
        const int32_t value = FindValue(name);
        if (value != -1) {
            *output |= value;
        }
        length = 0;
    };
    size_t read = 0;
    for (; read < kMaxRead && text[read] != '\0'; ++read) {
        const char c = text[read];
        if (c == ' ') {
            continue;
        }
        if (c == '|') {
            finish();
            continue;
        }
        if (length < kMaxName) {
            name[length++] = c;
        }
    }
    // A name the 512 characters cut off before its bar is dropped.
    if (text[read] == '\0') {
        finish();
    }
    return true;
}

bool CQZStringAndIntTable::ParseFlagList(const char* text, uint32_t* output) const
{
    if (output == nullptr) {
        return false;
    }
    int32_t value = static_cast<int32_t>(*output);
    const bool ok = ParseFlagList(text, &value);
    *output = static_cast<uint32_t>(value);
    return ok;
}

void CQZStringAndIntTable::ClassText(const std::vector<StringAndInt>& list, size_t headLength, uint32_t mask,
                                     uint32_t style, std::string* output)
{
    const size_t before = output->size();
    for (size_t i = 0; i < headLength && i < list.size(); ++i) {
        if ((style & mask) == static_cast<uint32_t>(list[i].value)) {
            Append(output, list[i].name);
            break;
        }
    }
    for (size_t i = headLength; i < list.size(); ++i) {
        const auto value = static_cast<uint32_t>(list[i].value);
        if ((value & style) == value) {
            Append(output, list[i].name);
        }
    }
    DropLastBar(output, before);
}

bool CQZStringAndIntTable::ButtonStyleToText(uint32_t style, std::string* output) const
{
    if (output == nullptr) {
        return false;
    }
    ClassText(buttonStyles_, 10, 0xF, style, output);
    return true;
}

bool CQZStringAndIntTable::StaticStyleToText(uint32_t style, std::string* output) const
{
    if (output == nullptr) {
        return false;
    }
    ClassText(staticStyles_, 19, 0x1F, style, output);
    return true;
}

bool CQZStringAndIntTable::EditStyleToText(uint32_t style, std::string* output) const
{
    if (output == nullptr) {
        return false;
    }
    ClassText(editStyles_, 0, 0, style, output);
    return true;
}

bool CQZStringAndIntTable::ComboBoxStyleToText(uint32_t style, std::string* output) const
{
    if (output == nullptr) {
        return false;
    }
    ClassText(comboBoxStyles_, 3, 0x3, style, output);
    return true;
}

bool CQZStringAndIntTable::ListBoxStyleToText(uint32_t style, std::string* output) const
{
    if (output == nullptr) {
        return false;
    }
    ClassText(listBoxStyles_, 0, 0, style, output);
    return true;
}

bool CQZStringAndIntTable::ScrollBarStyleToText(uint32_t style, std::string* output) const
{
    if (output == nullptr) {
        return false;
    }
    ClassText(scrollBarStyles_, 0, 0, style, output);
    return true;
}

bool CQZStringAndIntTable::StyleToText(uint32_t style, std::string* output, HWND window) const
{
    if (output == nullptr) {
        return false;
    }
    ClassText(windowStyles_, 0, 0, style, output);
    if (window == nullptr) {
        return true;
    }
    char className[513] = {};
    GetClassName(window, className, static_cast<int>(sizeof className));
    std::string classText;
    const std::string_view name(className);
    if (name == "Button") {
        ButtonStyleToText(style, &classText);
    } else if (name == "Static") {
        StaticStyleToText(style, &classText);
    } else if (name == "Edit") {
        EditStyleToText(style, &classText);
    } else if (name == "ComboBox") {
        ComboBoxStyleToText(style, &classText);
    } else if (name == "ListBox") {
        ListBoxStyleToText(style, &classText);
    } else if (name == "ScrollBar") {
        ScrollBarStyleToText(style, &classText);
    }
    if (output->empty()) {
        *output = classText;
    } else if (!classText.empty()) {
        *output += " | " + classText;
    }
    return true;
}

bool CQZStringAndIntTable::ExStyleToText(uint32_t exStyle, std::string* output) const
{
    if (output == nullptr) {
        return false;
    }
    static const StringAndInt kExStyles[] = {
        {"WS_EX_ACCEPTFILES", 0x10},      {"WS_EX_CLIENTEDGE", 0x200},     {"WS_EX_CONTEXTHELP", 0x400},
        {"WS_EX_CONTROLPARENT", 0x10000}, {"WS_EX_DLGMODALFRAME", 0x1},    {"WS_EX_LEFTSCROLLBAR", 0x4000},
        {"WS_EX_MDICHILD", 0x40},         {"WS_EX_NOPARENTNOTIFY", 0x4},   {"WS_EX_OVERLAPPEDWINDOW", 0x300},
        {"WS_EX_PALETTEWINDOW", 0x188},   {"WS_EX_RIGHT", 0x1000},         {"WS_EX_RTLREADING", 0x2000},
        {"WS_EX_STATICEDGE", 0x20000},    {"WS_EX_TOOLWINDOW", 0x80},      {"WS_EX_TOPMOST", 0x8},
        {"WS_EX_TRANSPARENT", 0x20},      {"WS_EX_WINDOWEDGE", 0x100},
    };
    const size_t before = output->size();
    for (const StringAndInt& entry : kExStyles) {
        const auto value = static_cast<uint32_t>(entry.value);
        if ((value & exStyle) == value) {
            Append(output, entry.name);
        }
    }
    DropLastBar(output, before);
    return true;
}

CQZStringAndIntTable* GetStringAndIntTable() { return Instance().get(); }

CQZStringAndIntTable* CreateStringAndIntTable()
{
    if (!Instance()) {
        Instance() = std::make_unique<CQZStringAndIntTable>();
    }
    return Instance().get();
}

void DestroyStringAndIntTable() { Instance().reset(); }
