/*
 * Draws one-colour frames, fills, lines and fitted text into a caller's device context, and fills
 * in font records. The shapes take their pen and brush from SolidTools, which gives the context
 * its old tools back at the end of the scope; lines use the pen the caller has selected. Text goes
 * through FitTextToWidth, which measures with the font selected in the context, so the font has to
 * be set before the call.
 */
#include "app/arranger/drawing/drawing_utilities.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/skin/skin_colours.h"

namespace {

// A pen and brush of one colour selected for the scope.
class SolidTools {
public:
    // For a hollow shape the brush is a GDI stock object, which is not this class's to delete, so
    // brush_ stays null.
    SolidTools(HDC dc, COLORREF pen, bool hollow) : dc_(dc) {
        pen_ = ::CreatePen(PS_SOLID, 1, pen);
        brush_ = hollow ? nullptr : ::CreateSolidBrush(pen);
        oldPen_ = ::SelectObject(dc, pen_);
        oldBrush_ = ::SelectObject(dc, hollow ? ::GetStockObject(HOLLOW_BRUSH) : brush_);
    }
    // The old tools go back first, because a pen or brush must not be deleted while a context
    // still has it selected.
    ~SolidTools() {
        ::SelectObject(dc_, oldPen_);
        ::SelectObject(dc_, oldBrush_);
        ::DeleteObject(pen_);
        if (brush_ != nullptr) ::DeleteObject(brush_);
    }
    SolidTools(const SolidTools&) = delete;
    SolidTools& operator=(const SolidTools&) = delete;

private:
    HDC dc_;
    HPEN pen_;
    HBRUSH brush_;
    HGDIOBJ oldPen_, oldBrush_;
};

SIZE Extent(HDC dc, const char* text, size_t length) {
    SIZE size{};
    ::GetTextExtentPoint32(dc, text, static_cast<int>(length), &size);
    return size;
}

}  // namespace

void DrawFocusFrame(HDC dc, const ViewRect& rect, COLORREF colour) {
    if (dc == nullptr || rect.Width <= 0 || rect.Height <= 0) return;
    // Rectangle leaves out the right and bottom coordinates: with Left 10 and Width 5 the outline
    // runs from column 10 to column 14.
    SolidTools tools(dc, colour, true);
    ::Rectangle(dc, rect.Left, rect.Top, rect.Left + rect.Width, rect.Top + rect.Height);
}

void DrawRectFrame(HDC dc, const RECT& rect, COLORREF colour) {
    if (dc == nullptr || !IntersectWithClipBox(dc, rect, nullptr)) return;
    SolidTools tools(dc, colour, true);
    ::Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
}

void FillRectSolid(HDC dc, const RECT& rect, COLORREF colour) {
    if (dc == nullptr) return;
    SolidTools tools(dc, colour, false);
    ::Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom);
}

void DrawLineInclusive(HDC dc, int x0, int y0, int x1, int y1) {
    if (dc == nullptr) return;
    ::MoveToEx(dc, x0, y0, nullptr);
    // LineTo leaves its end point out: a line of one point is one pixel long.
    ::LineTo(dc, x1, x0 == x1 && y0 == y1 ? y1 + 1 : y1);
}

const std::string& FitTextToWidth(HDC dc, const char* text, int width, bool* shortened) {
    // Every object's label on every redraw (a drag's motions among them): the room is kept.
    thread_local std::string shown;
    shown.assign(text != nullptr ? text : "");
    bool cut = false;
    if (dc != nullptr && Extent(dc, shown.data(), shown.size()).cx > width) {
        cut = true;
        size_t kept = shown.size();
        // Each turn takes one more character off the kept part and puts the dots on again: "Piano"
        // becomes "Pian...", then "Pia...". With no character left the dots alone stay, even when
        // they are wider than `width`.
        do {
            // Back over a whole character: a UTF-8 sequence is never cut inside.
            if (kept > 0) --kept;
            while (kept > 0 && (static_cast<unsigned char>(shown[kept]) & 0xC0) == 0x80) --kept;
            shown.resize(kept);
            shown += "...";
        } while (kept > 0 && Extent(dc, shown.data(), shown.size()).cx > width);
    }
    if (shortened != nullptr) *shortened = cut;
    return shown;
}

bool DrawTextFitted(HDC dc, const char* text, RECT* rect, uint32_t align) {
    if (dc == nullptr || text == nullptr || rect == nullptr) return false;
    const int width = rect->right - rect->left;
    bool shortened = false;
    const std::string& shown = FitTextToWidth(dc, text, width, &shortened);
    const SIZE extent = Extent(dc, shown.data(), shown.size());
    int x = rect->left;
    // A text 60 wide in a rectangle from 10 to 110 starts at 10 + (100 - 60) / 2 = 30, and the
    // rectangle's right becomes 90. A shortened text stays at the left edge.
    if (!shortened && (align & 0x6) != 0) x += (width - extent.cx) / 2;
    // Cut at the rectangle as the text is drawn, the context's clip left as it is.
    ::ExtTextOut(dc, x, rect->top, ETO_CLIPPED, rect, shown.data(), static_cast<int>(shown.size()), nullptr);
    rect->right = x + extent.cx;
    rect->bottom = rect->top + extent.cy;
    return true;
}

void MakeArrangerSkinLogFont(LOGFONT* out, int size, const char* face, int style) {
    if (out == nullptr) return;
    *out = LOGFONT{};
    // A negative height asks GDI for the height of the characters, not of the whole text cell.
    out->lfHeight = -size;
    out->lfWeight = style == 2 ? 700 : 500;
    out->lfItalic = style == 1 ? 1 : 0;
    out->lfCharSet = 1;
    out->lfOutPrecision = 1;
    out->lfClipPrecision = 2;
    out->lfQuality = static_cast<BYTE>(GetFontQuality());
    out->lfPitchAndFamily = 34;
    const char* name = face != nullptr && face[0] != '\0' ? face : GetDefaultFontName(0);
    // A face name too long for the record is cut and still ends with a zero.
    std::snprintf(out->lfFaceName, sizeof out->lfFaceName, "%s", name != nullptr ? name : "");
}
