/*
 * Builds a dialog template as a little-endian byte stream. The constructor writes the header, each
 * Item call appends one control and updates the count in that header, and Get copies the bytes
 * into 32-bit storage to align them. Word, Dword and Text append to one buffer, so the order of
 * the calls is the layout.
 */
#include "platform/afx/common_dialogs/template_writer.h"

#include <cstring>

namespace afx_dialogs {

TemplateWriter::TemplateWriter(DWORD style, short cx, short cy, const char* title) {
    Dword(style | DS_SETFONT);
    Dword(0);
    Word(0);  // the item count, set by Item
    Word(0), Word(0), Word(static_cast<WORD>(cx)), Word(static_cast<WORD>(cy));
    Word(0);  // no menu
    Word(0);  // the dialog class
    Text(title);
    Word(8);
    Text("MS Sans Serif");
}

// Each item has to start on a 4-byte boundary, so zero bytes are added before it: 45 bytes become
// 48.
TemplateWriter& TemplateWriter::Item(WORD atom, DWORD style, short x, short y, short cx, short cy, WORD id,
                                     const char* text) {
    while (bytes_.size() % 4) bytes_.push_back(0);
    Dword(style | WS_CHILD);
    Dword(0);
    Word(static_cast<WORD>(x)), Word(static_cast<WORD>(y)), Word(static_cast<WORD>(cx)), Word(static_cast<WORD>(cy));
    Word(id);
    Word(0xFFFF), Word(atom);
    Text(text);
    Word(0);  // no creation data
    ++count_;
    // The count lies at offset 8, behind the two 4-byte styles, low byte first.
    bytes_[8] = static_cast<uint8_t>(count_);
    bytes_[9] = static_cast<uint8_t>(count_ >> 8);
    return *this;
}

const DLGTEMPLATE* TemplateWriter::Get() {
    aligned_.assign((bytes_.size() + 3) / 4, 0);
    std::memcpy(aligned_.data(), bytes_.data(), bytes_.size());
    return reinterpret_cast<const DLGTEMPLATE*>(aligned_.data());
}

void TemplateWriter::Word(WORD w) {
    bytes_.push_back(static_cast<uint8_t>(w));
    bytes_.push_back(static_cast<uint8_t>(w >> 8));
}

void TemplateWriter::Dword(DWORD d) {
    Word(static_cast<WORD>(d));
    Word(static_cast<WORD>(d >> 16));
}

// Titles are ASCII or UTF-8; each byte sequence becomes UTF-16 units.
void TemplateWriter::Text(const char* utf8) {
    const auto* p = reinterpret_cast<const unsigned char*>(utf8 ? utf8 : "");
    while (*p) {
        uint32_t c = *p++;
        int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        // Keeps the lead byte's payload bits: C3 A9 gives C3 & 1F = 3, then (3 << 6) | 29 = E9.
        if (more) c &= 0x3F >> more;
        for (; more && (*p & 0xC0) == 0x80; --more) c = (c << 6) | (*p++ & 0x3F);
        if (c >= 0x10000) {
            c -= 0x10000;
            Word(static_cast<WORD>(0xD800 + (c >> 10)));
            Word(static_cast<WORD>(0xDC00 + (c & 0x3FF)));
        } else {
            Word(static_cast<WORD>(c));
        }
    }
    Word(0);
}

}  // namespace afx_dialogs
