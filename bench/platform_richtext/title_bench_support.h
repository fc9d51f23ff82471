#pragma once
// What the title benchmarks share: a DIB section to draw into, a document
// formatted like a title, and DrawText of its plain text as the peer.

#include <cstring>
#include <string>

#include "platform/gdi/gdi.h"
#include "platform/richtext/richedit.h"

namespace title_bench {

struct Dib {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    Dib(int w, int h, int bits = 32) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, static_cast<WORD>(bits), BI_RGB, 0, 0, 0, 0, 0};
        void* p = nullptr;
        bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &p, nullptr, 0);
        dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, bitmap);
    }
};

// White Arial of the height (twips), centred.
inline void FormatAsTitle(plat::richtext::RichEdit& re, const std::string& text, LONG twips) {
    using namespace plat::richtext;
    re.SetText(text);
    re.SetSel(0, -1);
    CHARFORMAT2 cf{};
    cf.dwMask = CFM_SIZE | CFM_FACE | CFM_COLOR;
    cf.yHeight = twips;
    cf.crTextColor = RGB(255, 255, 255);
    std::strcpy(cf.szFaceName, "Arial");
    re.SetCharFormat(SCF_SELECTION, cf);
    PARAFORMAT2 pf{};
    pf.dwMask = PFM_ALIGNMENT;
    pf.wAlignment = PFA_CENTER;
    re.SetParaFormat(pf);
}

// DrawText of the text in one Arial of the pixel height, centred and wrapped.
inline void DrawTextOnce(HDC dc, const std::string& text, LONG pixels, int w, int h) {
    LOGFONT lf{};
    lf.lfHeight = -pixels;
    lf.lfWeight = FW_NORMAL;
    lf.lfQuality = ANTIALIASED_QUALITY;
    std::strcpy(lf.lfFaceName, "Arial");
    HFONT font = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    RECT r{0, 0, w, h};
    DrawText(dc, text.c_str(), -1, &r, DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteObject(font);
}

}  // namespace title_bench
