#pragma once
// The one table of symbolic names of the skinned GUI library: option words in
// skin, template and layout files ("WS_CHILD | WS_VISIBLE") become 32-bit
// values, and a window's style and extended style become such a text again.
// Names are matched exactly (case matters); unknown names add nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "gui/symbols/style_name_table.h"
#include "platform/ui/ui_types.h"

class CQZStringAndIntTable {
public:
    using StringAndInt = style_names::StringAndInt;

    CQZStringAndIntTable();
    virtual ~CQZStringAndIntTable() = default;

    // The value of the name, or -1 (also the value of QZB_DIB_INVALID, which
    // therefore reads as unknown).
    int32_t FindValue(const char* name) const;
    // ORs the values of the names of the text into *output (never clearing
    // it). Reads at most the first 512 characters; blanks are dropped
    // wherever they stand. False for an empty text or no output.
    bool ParseFlagList(const char* text, int32_t* output) const;
    bool ParseFlagList(const char* text, uint32_t* output) const;

    // Appends the window style's names and, for a window of one of the six
    // standard classes, the class style's names, joined by " | ".
    bool StyleToText(uint32_t style, std::string* output, HWND window = nullptr) const;
    bool ExStyleToText(uint32_t exStyle, std::string* output) const;
    bool ButtonStyleToText(uint32_t style, std::string* output) const;
    bool StaticStyleToText(uint32_t style, std::string* output) const;
    bool EditStyleToText(uint32_t style, std::string* output) const;
    bool ComboBoxStyleToText(uint32_t style, std::string* output) const;
    bool ListBoxStyleToText(uint32_t style, std::string* output) const;
    bool ScrollBarStyleToText(uint32_t style, std::string* output) const;

    // The main list, sorted by name (for checks of the table).
    const std::vector<StringAndInt>& Names() const { return main_; }

private:
    // The names of a class list whose bits are all set in the style; a list
    // with a head first matches (style AND mask) against its head.
    static void ClassText(const std::vector<StringAndInt>& list, size_t headLength, uint32_t mask, uint32_t style,
                          std::string* output);

    std::vector<StringAndInt> main_;
    std::vector<StringAndInt> windowStyles_;
    std::vector<StringAndInt> buttonStyles_;
    std::vector<StringAndInt> staticStyles_;
    std::vector<StringAndInt> editStyles_;
    std::vector<StringAndInt> comboBoxStyles_;
    std::vector<StringAndInt> listBoxStyles_;
    std::vector<StringAndInt> scrollBarStyles_;
};

// The process's table, null until it is made. The GUI library's start-up
// makes it once and it lives until the end.
CQZStringAndIntTable* GetStringAndIntTable();
CQZStringAndIntTable* CreateStringAndIntTable();
void DestroyStringAndIntTable();
