// In-memory dialog templates for the dialog and control tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/desktop/dialogs.h"

namespace desktop_test {

// Builds an in-memory dialog template.
class TemplateBuilder {
public:
    // The item count goes in as zero and its offset is kept, because Item patches it as controls
    // are added. DS_SETFONT is set just when a face is given, in step with the point size and face
    // written after the title.
    TemplateBuilder(DWORD style, short cx, short cy, const char* face = nullptr, WORD points = 0) {
        Dword(style | (face ? DS_SETFONT : 0));
        Dword(0);
        countAt_ = bytes_.size();
        Word(0);
        Word(10), Word(10), Word(static_cast<WORD>(cx)), Word(static_cast<WORD>(cy));
        Word(0);  // no menu
        Word(0);  // the dialog class
        Text("Settings");
        if (face) {
            Word(points);
            Text(face);
        }
    }
    // Padding comes first because a dialog item must start on a four-byte boundary: after 62
    // bytes, two zeros are added and the item begins at 64.
    TemplateBuilder& Item(WORD atom, DWORD style, short x, short y, short cx, short cy, WORD id,
                          const char* text) {
        while (bytes_.size() % 4) bytes_.push_back(0);
        Dword(style | WS_VISIBLE);
        Dword(0);
        Word(static_cast<WORD>(x)), Word(static_cast<WORD>(y)), Word(static_cast<WORD>(cx)),
            Word(static_cast<WORD>(cy));
        Word(id);
        Word(0xFFFF), Word(atom);
        Text(text);
        Word(0);  // no creation data
        ++count_;
        // Patches the low byte of the count, so a template can hold up to 255 items.
        bytes_[countAt_] = static_cast<uint8_t>(count_);
        return *this;
    }
    const DLGTEMPLATE* Get() {
        // Copies into 32-bit words for alignment, rounding up, so 62 bytes take 16 words. The
        // returned pointer lasts until the next Get or the end of the builder.
        aligned_.assign((bytes_.size() + 3) / 4, 0);
        std::memcpy(aligned_.data(), bytes_.data(), bytes_.size());
        return reinterpret_cast<const DLGTEMPLATE*>(aligned_.data());
    }

private:
    void Word(WORD w) {
        bytes_.push_back(static_cast<uint8_t>(w));
        bytes_.push_back(static_cast<uint8_t>(w >> 8));
    }
    void Dword(DWORD d) {
        Word(static_cast<WORD>(d));
        Word(static_cast<WORD>(d >> 16));
    }
    void Text(const char* ascii) {
        for (const char* p = ascii; *p; ++p) Word(static_cast<WORD>(*p));
        Word(0);
    }
    std::vector<uint8_t> bytes_;
    std::vector<uint32_t> aligned_;
    size_t countAt_ = 0;
    int count_ = 0;
};

}  // namespace desktop_test
