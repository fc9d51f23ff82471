#pragma once
// Dialog templates of the program's small dialogs written in memory: the
// header (style, size in dialog units, title) and one item per control of a
// predefined class, in the layout the dialog manager reads.

#include <cstdint>
#include <vector>

#include "platform/base/wintypes.h"

// The caption control the program's dialogs draw their bitmap caption into
// ("IDC_TITLE_CAPTION").
inline constexpr uint16_t kTitleCaptionId = 7900;

class DialogTemplateWriter {
public:
    static constexpr uint16_t kButton = 0x80, kEdit = 0x81, kStatic = 0x82;

    DialogTemplateWriter(uint32_t style, short cx, short cy, const char* title);
    // A child of the class; visible unless told otherwise.
    void Item(uint32_t style, short x, short y, short cx, short cy, uint16_t id, uint16_t classAtom,
              const char* title, bool visible = true);
    const std::vector<uint16_t>& Words() const { return words_; }

private:
    void Dword(uint32_t v);
    void Text(const char* text);

    std::vector<uint16_t> words_;
};
