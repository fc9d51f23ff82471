/*
 * Paints a coloured 3D push button with a centred, wrapped caption, and offers border, text and
 * checker drawing as separate functions. Attach ties the object to a dialog control and stores the
 * colours and border width that DrawItem uses. DrawItem reads the caption from the window at each
 * painting and picks the normal, focused, pressed or disabled look from the item state. Double
 * clicks are turned into ordinary clicks for the parent; other messages go on to CBitmapButton.
 */
#include "app/widgets/classic/color_button.h"

#include <cstdlib>
#include <string>

#include "app/widgets/classic/solid_line.h"
#include "platform/afx/app.h"

namespace {

// The high byte 0x02 makes this a palette-relative colour, as PALETTERGB does, so a palette device
// takes the nearest entry of its palette.
constexpr COLORREF PaletteGrey(int v) {
    return 0x02000000u | RGB(static_cast<uint8_t>(v), static_cast<uint8_t>(v), static_cast<uint8_t>(v));
}

std::string WindowTextOf(HWND hwnd) {
    char text[513] = {};
    ::GetWindowText(hwnd, text, 512);
    return text;
}

}  // namespace

// Returns 1 on success. On 0 no field has changed, because the control is subclassed before
// anything is stored.
int CColorButton::Attach(int id, CWnd* parent, COLORREF textColor, COLORREF faceColor, COLORREF thirdColor,
                         int borderWidth, bool loadBitmaps) {
    if (parent == nullptr || !SubclassDlgItem(static_cast<UINT>(id), parent)) return 0;
    controlId_ = id;
    textColor_ = textColor;
    faceColor_ = faceColor;
    thirdColor_ = thirdColor;
    borderWidth_ = borderWidth;
    loadBitmaps_ = loadBitmaps ? 1 : 0;
    return 1;
}

// The sign of the width selects the look, positive raised and negative sunken, and its size is the
// number of one-pixel rings; 0 draws nothing.
void CColorButton::DrawBorder(CDC* dc, RECT r, int width) {
    const int rings = std::abs(width);
    for (int ring = 0; ring < rings; ++ring) {
        COLORREF light = RGB(255, 255, 255), dark = RGB(128, 128, 128);
        if (rings != 1) {
            // Both shades get darker from ring to ring: the light one runs 255, 223, 213 and the
            // dark one 127, 85, 63 for rings 0, 1 and 2.
            light = PaletteGrey(0xC0 + 63 / (ring + 1));
            dark = PaletteGrey(255 / (ring + 2));
        }
        COLORREF topLeft = light, bottomRight = dark;
        if (width < 0) {
            topLeft = dark;
            bottomRight = light;
            // Only a sunken border of two or more rings ends in this nearly black inner edge.
            if (rings > 1 && ring == rings - 1) bottomRight = RGB(1, 1, 1);
        }
        DrawSolidLine(dc, r.left, r.top, r.right, r.top, topLeft);
        DrawSolidLine(dc, r.left, r.top, r.left, r.bottom, topLeft);
        // The bottom and right lines start one pixel in, which leaves the bottom-left and
        // top-right corner pixels in the top-left colour.
        DrawSolidLine(dc, r.left + 1, r.bottom - 1, r.right, r.bottom - 1, bottomRight);
        DrawSolidLine(dc, r.right - 1, r.top + 1, r.right - 1, r.bottom, bottomRight);
        r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
}

// Measures the text wrapped to the width of `rect`, then centres that block: 40 pixels of text in
// 100 give dx = 30. Without DT_CENTER the lines are left-aligned inside the block. The text colour
// is restored afterwards, but the background mode stays transparent.
void CColorButton::DrawCentredText(CDC* dc, const char* text, RECT rect, COLORREF color) {
    const COLORREF oldColor = dc->SetTextColor(color);
    dc->SetBkMode(TRANSPARENT);
    RECT measured = rect;
    dc->DrawText(text, -1, &measured, DT_WORDBREAK | DT_CALCRECT);
    const int dx = ((rect.right - rect.left) - (measured.right - measured.left)) / 2;
    const int dy = ((rect.bottom - rect.top) - (measured.bottom - measured.top)) / 2;
    RECT placed{rect.left + dx, rect.top + dy, rect.left + dx + (measured.right - measured.left),
                rect.top + dy + (measured.bottom - measured.top)};
    dc->DrawText(text, -1, &placed, DT_WORDBREAK);
    dc->SetTextColor(oldColor);
}

void CColorButton::DrawItem(DRAWITEMSTRUCT* item) {
    if (item == nullptr) return;
    CDC* dc = CDC::FromHandle(item->hDC);
    const UINT state = item->itemState;
    const RECT r = item->rcItem;
    const RECT focus{r.left + 4, r.top + 4, r.right - 4, r.bottom - 4};
    const std::string text = WindowTextOf(m_hWnd);

    dc->FillSolidRect(&r, faceColor_);
    DrawBorder(dc, r, borderWidth_);
    if ((state & ODS_DISABLED) == 0) DrawCentredText(dc, text.c_str(), r, textColor_);
    if ((state & ODS_FOCUS) != 0) {
        ::DrawFocusRect(*dc, &focus);
        if ((state & ODS_SELECTED) != 0) {
            // The pressed look starts from a fresh face. The fill also wipes the focus frame drawn
            // just before; otherwise the second DrawFocusRect would invert it away.
            dc->FillSolidRect(&r, faceColor_);
            DrawBorder(dc, r, -1);
            const RECT moved{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
            DrawCentredText(dc, text.c_str(), moved, textColor_);
            ::DrawFocusRect(*dc, &focus);
        }
    } else if ((state & ODS_DISABLED) != 0) {
        // Gives the engraved look of disabled text. The white copy, one pixel right and down, must
        // come first so that the grey one lies on top.
        const RECT moved{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
        DrawCentredText(dc, text.c_str(), moved, RGB(255, 255, 255));
        DrawCentredText(dc, text.c_str(), r, RGB(128, 128, 128));
    }
    if (loadBitmaps_ != 0) LoadNamedBitmaps();
}

// The four bitmaps "<text>U", "<text>D", "<text>F" and "<text>X"; once the
// up bitmap is there the button becomes 50 x 50 pixels where it stands.
void CColorButton::LoadNamedBitmaps() {
    const std::string text = WindowTextOf(m_hWnd);
    // The order must match that of the suffixes below, since both arrays are walked with one
    // index.
    CBitmap* const targets[] = {&m_bitmap, &m_bitmapSel, &m_bitmapFocus, &m_bitmapDisabled};
    const char suffixes[] = {'U', 'D', 'F', 'X'};
    for (int i = 0; i < 4; ++i) {
        // The former bitmap is released before the new one is attached; DrawItem can call this at
        // each painting, and the old handles would otherwise pile up.
        targets[i]->DeleteObject();
        targets[i]->Attach(::LoadBitmap(AfxGetResourceHandle(), (text + suffixes[i]).c_str()));
    }
    if (m_bitmap.GetSafeHandle() != nullptr)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 50, 50, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
}

// A double click counts as a second click: the parent hears BN_CLICKED.
LRESULT CColorButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_LBUTTONDBLCLK) {
        // The id stored by Attach names the control to the parent. Returning 0 without calling the
        // base class keeps the double click from being handled a second time.
        if (HWND parent = ::GetParent(m_hWnd))
            ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(controlId_), BN_CLICKED),
                          reinterpret_cast<LPARAM>(m_hWnd));
        return 0;
    }
    return CBitmapButton::WindowProc(message, wParam, lParam);
}

void FillCheckered(CDC* dc, const RECT& rect, COLORREF color) {
    dc->FillSolidRect(&rect, RGB(192, 192, 192));
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // Even rows start at x = 0 and odd rows at x = 1, so the coloured pixels alternate with the
    // grey laid down first.
    for (int y = 0; y <= height; ++y)
        for (int x = y % 2; x <= width; x += 2) dc->SetPixel(x, y, color);
}
