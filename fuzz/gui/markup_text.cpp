// Markup text of skinned buttons as the plain-text engine reads it: the bytes
// as a button's text made into a markup document (with and without a font,
// by the first byte's flag bits), parsed, laid out and drawn; and the bytes
// as a whole markup document handed to the parser directly.

#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "gui/drawing/objects/markup_text_document.h"
#include "gui/rendering/memory_render_context.h"

namespace fuzz_markup_text {

static int FuzzOne(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint32_t flags = data[0] & 0x0F;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    CQZControlRC rc;
    rc.SetSize(64, 24);
    SmartPointer<LOGFONT> font;
    if ((data[0] & 0x10) != 0) {
        font = SmartPointer<LOGFONT>(new LOGFONT{});
        font->lfHeight = -11;
        std::snprintf(font->lfFaceName, sizeof font->lfFaceName, "%s", text.substr(0, 8).c_str());
    }
    CQZMarkupTextDocument document;
    if (document.SetText(text, flags, font) == 0) document.Draw(rc, RECT{0, 0, 64, 24});
    CQZMarkupTextDocument whole;
    if (whole.Parse(text) == 0) whole.Draw(rc, RECT{2, 2, 40, 20});
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    return {std::string("\x01Save & Exit"), std::string("\x12<Bold>markup</Bold>"),
            std::string("\x08<QZMarkup FontFamily=\"Arial\" FontSize=\"-12\">a &amp; b</QZMarkup>"),
            std::string(1, '\0') + "<QZMarkup FontFamily=\"x>broken</QZMarkup>"};
}

}  // namespace fuzz_markup_text

VIDCRAFT_FUZZ_TARGET(markup_text)
