// Writes in-memory dialog templates for the common dialogs (their layouts
// live in code, not in the program's resources).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/desktop/dialogs.h"

namespace afx_dialogs {

inline constexpr WORD kButtonClass = 0x0080;
inline constexpr WORD kEditClass = 0x0081;
inline constexpr WORD kStaticClass = 0x0082;
inline constexpr WORD kListBoxClass = 0x0083;
inline constexpr WORD kComboBoxClass = 0x0085;

class TemplateWriter {
public:
    TemplateWriter(DWORD style, short cx, short cy, const char* title);
    // An item of a predefined class; WS_CHILD is added.
    TemplateWriter& Item(WORD atom, DWORD style, short x, short y, short cx, short cy, WORD id, const char* text);
    // The finished template (DWORD-aligned), valid while the writer lives.
    const DLGTEMPLATE* Get();

private:
    void Word(WORD w);
    void Dword(DWORD d);
    void Text(const char* utf8);
    std::vector<uint8_t> bytes_;
    std::vector<uint32_t> aligned_;
    WORD count_ = 0;
};

}  // namespace afx_dialogs
