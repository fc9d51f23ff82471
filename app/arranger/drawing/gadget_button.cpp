/*
 * Draws the gadgets, tests points against them and changes their state word. DrawGadgetButton
 * picks DrawDown or DrawUp by the pressed bits; both choose a picture by state, fall back to a
 * filled box with edge lines, and finish with DrawLabel. ToggleGadgetButton and UpdateGadgetHover
 * change bits without drawing, so the caller has to draw the gadget again. Drawing writes to the
 * state too, since DrawLabel sets the tooltip bit from the measured label.
 */
#include "app/arranger/drawing/gadget_button.h"

#include <cstring>

#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/arranger_thread.h"
#include "app/skin/skin_colours.h"
#include "engine/video/bitmaps/cdib.h"
#include "model/arrangement/sample_info.h"

namespace {

// The skin's colour and font indexes of gadget labels.
constexpr int kColourUnselected = 22;
constexpr int kColourSelected = 23;
constexpr int kColourHighlight = 24;
constexpr int kColourDisabled = 25;
constexpr int kFontUnselected = 1;
constexpr int kFontSelected = 2;

constexpr COLORREF kGrey = 0x808080;
constexpr COLORREF kWhite = 0xFFFFFF;

void DrawPicture(HDC dc, const GadgetButton& g, const CDIB* picture) {
    auto* p = const_cast<CDIB*>(picture);
    if ((g.State & kGadgetTransparent) != 0)
        p->DrawTransparent(dc, g.X, g.Y, 0, 0, -1, -1, kGadgetTransparentColour);
    else
        p->Draw(dc, g.X, g.Y);
}

void Fill(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
    HBRUSH brush = ::CreateSolidBrush(colour);
    const RECT r{left, top, right, bottom};
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
}

// LineTo leaves its end point out, so the pixel at c is not drawn; callers pass a c one step
// beyond the last pixel they want.
void Polyline3(HDC dc, COLORREF colour, POINT a, POINT b, POINT c) {
    HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = ::SelectObject(dc, pen);
    ::MoveToEx(dc, a.x, a.y, nullptr);
    ::LineTo(dc, b.x, b.y);
    ::LineTo(dc, c.x, c.y);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
}

bool OwnerIsEmpty(const GadgetButton& g) { return g.Owner != nullptr && g.Owner->si_PlayListEntryCount <= 0; }

void DrawLabel(HDC dc, GadgetButton* g, int fontIndex, COLORREF colour) {
    // A gadget too low for text, or one without a label, leaves here and keeps its tooltip bit as
    // it was.
    if (g->Height <= 10 || g->Label[0] == '\0') return;
    const COLORREF disabled = GetSkinColor(kColourDisabled);
    // This colour marks an owner track without objects; the kGadgetDisabled bit does not choose
    // it.
    if (OwnerIsEmpty(*g) && disabled != kNoSkinColor) colour = disabled;
    HFONT font = nullptr;
    if (const LOGFONT* record = GetSkinFont(fontIndex)) font = ::CreateFontIndirect(record);
    // RestoreDC at the end brings back the old font, text colour and background mode; the new font
    // must be out of the context before it is deleted.
    const int saved = ::SaveDC(dc);
    if (font != nullptr) ::SelectObject(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, colour);
    // The length stops at the array's size, so a label that fills it needs no closing zero.
    const int length = static_cast<int>(::strnlen(g->Label, sizeof g->Label));
    // DT_CALCRECT draws nothing and resizes this copy of the box to the text, which is why the
    // drawing below starts from a new box.
    RECT measured{g->X, g->Y, g->X + g->Width, g->Y + g->Height};
    ::DrawText(dc, g->Label, length, &measured, DT_SINGLELINE | DT_RIGHT | DT_VCENTER | DT_CALCRECT);
    if (measured.right - measured.left > g->Width)
        g->State |= kGadgetShowsToolTip;
    else
        g->State &= ~kGadgetShowsToolTip;
    RECT box{g->X, g->Y, g->X + g->Width, g->Y + g->Height};
    ::DrawText(dc, g->Label, length, &box, DT_SINGLELINE | DT_RIGHT | DT_VCENTER | DT_END_ELLIPSIS);
    ::RestoreDC(dc, saved);
    if (font != nullptr) ::DeleteObject(font);
}

void DrawUp(HDC dc, GadgetButton* g) {
    // The disabled state goes first: without a Disabled picture such a gadget becomes a plain box,
    // even when it has a Released picture.
    const CDIB* picture = (g->State & kGadgetDisabled) != 0 ? g->Disabled
                          : (g->State & kGadgetAlternate) != 0 && g->AlternateReleased != nullptr ? g->AlternateReleased
                                                                                                  : g->Released;
    if (picture != nullptr) {
        DrawPicture(dc, *g, picture);
    } else {
        Fill(dc, g->X + 1, g->Y + 1, g->X + g->Width, g->Y + g->Height, g->ReleasedColour);
        // With X 10, Width 20, Y 0 and Height 16 the grey edge takes column 29 and row 15, the
        // white one row 1 and column 11 down to row 14.
        Polyline3(dc, kGrey, {g->X + g->Width - 1, g->Y + 1}, {g->X + g->Width - 1, g->Y + g->Height - 1},
                  {g->X, g->Y + g->Height - 1});
        Polyline3(dc, kWhite, {g->X + g->Width - 2, g->Y + 1}, {g->X + 1, g->Y + 1}, {g->X + 1, g->Y + g->Height - 1});
    }
    const bool hovered = (g->State & kGadgetDisabled) == 0 && (g->State & kGadgetHovered) != 0;
    if (hovered) {
        if (g->Hover != nullptr) {
            DrawPicture(dc, *g, g->Hover);
        } else {
            HBRUSH brush = ::CreateSolidBrush(GetSkinColor(kColourHighlight));
            const RECT r = GadgetToRect(*g);
            ::FrameRect(dc, &r, brush);
            ::DeleteObject(brush);
        }
    }
    DrawLabel(dc, g, kFontUnselected, GetSkinColor(hovered ? kColourHighlight : kColourUnselected));
}

void DrawDown(HDC dc, GadgetButton* g) {
    const CDIB* picture = (g->State & kGadgetDisabled) != 0                                 ? g->Disabled
                          : (g->State & kGadgetSecondState) != 0 && g->SecondPressed != nullptr ? g->SecondPressed
                          : (g->State & kGadgetAlternate) != 0 && g->AlternatePressed != nullptr ? g->AlternatePressed
                                                                                                 : g->Pressed;
    if (picture != nullptr) {
        DrawPicture(dc, *g, picture);
    } else {
        Fill(dc, g->X + 1, g->Y + 1, g->X + g->Width, g->Y + g->Height, g->PressedColour);
        // Grey along the top and left edges makes the box look sunken.
        Polyline3(dc, kGrey, {g->X + g->Width - 1, g->Y + 1}, {g->X + 1, g->Y + 1}, {g->X + 1, g->Y + g->Height});
    }
    DrawLabel(dc, g, kFontSelected, GetSkinColor(kColourSelected));
}

}  // namespace

RECT GadgetToRect(const GadgetButton& g) { return RECT{g.X, g.Y, g.X + g.Width, g.Y + g.Height}; }

void DrawGadgetButton(HDC dc, GadgetButton* gadget) {
    AssertOnArrangerThread();
    if (dc == nullptr || gadget == nullptr || gadget->Height <= 0) return;
    if (!IntersectWithClipBox(dc, GadgetToRect(*gadget), nullptr)) return;
    if ((gadget->State & (kGadgetPressed | kGadgetSecondState)) != 0)
        DrawDown(dc, gadget);
    else if (gadget->Width > 2 && gadget->Height > 2)
        DrawUp(dc, gadget);
}

// With X 10 and Width 20 the columns 10 to 30 hit, so two gadgets side by side both answer for the
// edge they share.
bool IsPointInGadget(const GadgetButton& g, int32_t x, int32_t y) {
    return (g.State & kGadgetDisabled) == 0 && g.X <= x && x <= g.X + g.Width && g.Y <= y && y <= g.Y + g.Height;
}

// With X 10 and Width 20 the columns 11 to 29 hit; the disabled bit is left to the caller.
bool IsPointStrictlyInGadget(const GadgetButton& g, int32_t x, int32_t y) {
    return g.X < x && x < g.X + g.Width && g.Y < y && y < g.Y + g.Height;
}

// With threeState the low two bits go 0, 1, 2, 0, without it 0, 1, 0. The second state is tested
// first and clears both bits.
void ToggleGadgetButton(GadgetButton* g, bool threeState) {
    if (g == nullptr || (g->State & kGadgetDisabled) != 0) return;
    if ((g->State & kGadgetSecondState) != 0) {
        g->State &= ~(kGadgetPressed | kGadgetSecondState);
    } else if ((g->State & kGadgetPressed) != 0) {
        g->State &= ~kGadgetPressed;
        if (threeState) g->State |= kGadgetSecondState;
    } else {
        g->State |= kGadgetPressed;
    }
}

bool UpdateGadgetHover(GadgetButton* g, int32_t x, int32_t y) {
    if (g == nullptr) return false;
    const bool was = (g->State & kGadgetHovered) != 0;
    const bool now = g->Height > 0 && (g->State & kGadgetDisabled) == 0 && IsPointStrictlyInGadget(*g, x, y);
    if (now)
        g->State |= kGadgetHovered;
    else
        g->State &= ~kGadgetHovered;
    return was != now;
}
