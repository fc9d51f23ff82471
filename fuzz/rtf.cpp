// Rich text (RTF) read into the rich-text control: whatever is read writes
// back to RTF that reads as the same document, and lays out and draws into a
// small surface within bounds.

#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_target.h"
#include "platform/gdi/gdi.h"
#include "platform/richtext/richedit.h"
#include "platform/richtext/rtf.h"

namespace fuzz_rtf {

namespace {

using plat::richtext::CHARRANGE;
using plat::richtext::Document;
using plat::richtext::FORMATRANGE;
using plat::richtext::ReadRtf;
using plat::richtext::RichEdit;
using plat::richtext::WriteRtf;

void Check(bool ok) {
    if (!ok) std::abort();
}

// A 64 x 32 surface to draw into.
struct Target {
    HBITMAP bitmap;
    HDC dc;
    HGDIOBJ old;
    Target() {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = 64;
        // A negative height makes the bitmap top-down, with row 0 first in memory.
        info.bmiHeader.biHeight = -32;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bitmap);
    }
    ~Target() {
        // The old bitmap goes back first, because GDI does not delete a bitmap that is still
        // selected into a device context.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
};

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    const std::string_view rtf(reinterpret_cast<const char*>(data), size);
    RichEdit re;
    re.LimitText(1 << 20);
    re.SetRtf(rtf);
    const Document& doc = re.GetDocument();
    // Only input that starts as RTF has to survive the round trip; other bytes have still been
    // through SetRtf. On input shorter than five bytes substr just returns what there is.
    if (rtf.substr(0, 5) == "{\\rtf") {
        const std::string written = WriteRtf(doc);
        Document back;
        Check(ReadRtf(written, back).ok);
        // Compares the documents and not the RTF text, since the same content can be spelled in
        // many ways.
        Check(back == doc);
    }
    // Lay out and draw the start of the text; the lines keep inside the text.
    if (doc.Length() <= 4096) {
        Target t;
        FORMATRANGE fr{};
        fr.hdc = t.dc;
        // The rectangle is in twips, 1/1440 inch. At 96 dpi a pixel is 15 twips, so 64 x 32 pixels
        // become 960 x 480.
        fr.rc = RECT{0, 0, 64 * 15, 32 * 15};
        // From 0 to -1 means the whole text.
        fr.chrg = CHARRANGE{0, -1};
        const LONG next = re.FormatRange(true, &fr);
        // The result is the index of the first character that did not fit, so it equals the length
        // when all of the text fitted.
        Check(next >= 0 && next <= doc.Length());
        // A call without a range releases what the control cached for formatting, so it follows
        // the last real one.
        re.FormatRange(false, nullptr);
        Check(re.GetLineCount() >= 1);
        (void)re.PosFromChar(doc.Length());
    }
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    std::vector<std::string> seeds;
    RichEdit re;
    // The literal is split before "e" because a hex escape takes every hex digit after it, and
    // \x9Fe would be one oversized character. The text also holds a four-byte UTF-8 character,
    // which needs two UTF-16 units.
    re.SetText("Title line\nsecond line \xE2\x82\xAC \xF0\x9F\x8E\xAC\n\tGr\xC3\xBC\xC3\x9F" "e");
    re.SetSel(0, 5);
    plat::richtext::CHARFORMAT2 cf{};
    // Only the fields named in the mask are applied. The height is in twips, so 720 is 36 points.
    cf.dwMask = plat::richtext::CFM_BOLD | plat::richtext::CFM_COLOR | plat::richtext::CFM_SIZE;
    cf.dwEffects = plat::richtext::CFE_BOLD;
    cf.crTextColor = RGB(255, 0, 0);
    cf.yHeight = 720;
    re.SetCharFormat(plat::richtext::SCF_SELECTION, cf);
    plat::richtext::PARAFORMAT2 pf{};
    pf.dwMask = plat::richtext::PFM_ALIGNMENT | plat::richtext::PFM_LINESPACING | plat::richtext::PFM_STARTINDENT;
    pf.wAlignment = plat::richtext::PFA_CENTER;
    // Rule 4 takes the line spacing as an exact height in twips: 400 is 20 points.
    pf.bLineSpacingRule = 4;
    pf.dyLineSpacing = 400;
    pf.dxStartIndent = 300;
    re.SetParaFormat(pf);
    seeds.push_back(re.GetRtf());
    // Adds the RTF of a control without text as a seed.
    re.SetText("");
    seeds.push_back(re.GetRtf());
    // The escapes other writers use.
    seeds.push_back(
        "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}{\\f1\\fcharset128 MS;}}"
        "{\\colortbl ;\\red0\\green0\\blue255;}{\\*\\generator w}\\pard\\qr\\cf1\\'cf\\'f0\\f1\\'82\\'a0"
        "\\uc2\\u8364??\\line\\~\\par}");
    return seeds;
}

}  // namespace fuzz_rtf

VIDCRAFT_FUZZ_TARGET(rtf)
