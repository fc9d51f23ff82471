#include "gui/program/dialog_template_writer.h"

#include "platform/ui/window.h"

namespace {

constexpr size_t kItemCountWord = 4;  // after the style and extended style

}  // namespace

DialogTemplateWriter::DialogTemplateWriter(uint32_t style, short cx, short cy, const char* title) {
    Dword(style);
    Dword(0);
    words_.push_back(0);  // the item count, raised by each item
    for (short v : {short(0), short(0), cx, cy}) words_.push_back(static_cast<uint16_t>(v));
    words_.push_back(0);  // no menu
    words_.push_back(0);  // the dialog class
    Text(title);
}

void DialogTemplateWriter::Item(uint32_t style, short x, short y, short cx, short cy, uint16_t id,
                                uint16_t classAtom, const char* title, bool visible) {
    ++words_[kItemCountWord];
    if (words_.size() % 2 != 0) words_.push_back(0);  // items start on a 32-bit boundary
    Dword(WS_CHILD | (visible ? WS_VISIBLE : 0) | style);
    Dword(0);
    for (short v : {x, y, cx, cy}) words_.push_back(static_cast<uint16_t>(v));
    words_.push_back(id);
    words_.push_back(0xFFFF);
    words_.push_back(classAtom);
    Text(title);
    words_.push_back(0);  // no creation data
}

void DialogTemplateWriter::Dword(uint32_t v) {
    words_.push_back(static_cast<uint16_t>(v));
    words_.push_back(static_cast<uint16_t>(v >> 16));
}

void DialogTemplateWriter::Text(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) words_.push_back(static_cast<uint8_t>(*p));
    words_.push_back(0);
}
