#pragma once
// The owner-drawn push button of the older, not skinned dialogs: a coloured
// face with a bevelled border and centred text, optionally showing the four
// bitmaps named after its text; and the checkered fill of the bit button's
// disabled state.

#include <cstdint>

#include "platform/afx/controls.h"

class CColorButton : public CBitmapButton {
public:
    CColorButton() = default;

    // Takes over the dialog item `id` of `parent` (an owner-drawn button) and
    // keeps the colours (0x00BBGGRR) and the border width (negative draws
    // pressed). 1 on success, 0 when the item cannot be subclassed.
    int Attach(int id, CWnd* parent, COLORREF textColor, COLORREF faceColor, COLORREF thirdColor, int borderWidth,
               bool loadBitmaps);

    void DrawItem(DRAWITEMSTRUCT* item) override;

    COLORREF TextColor() const { return textColor_; }
    COLORREF FaceColor() const { return faceColor_; }
    COLORREF ThirdColor() const { return thirdColor_; }
    int BorderWidth() const { return borderWidth_; }
    int ControlId() const { return controlId_; }

    // The bevelled border of width `width` drawn into `rect` ring by ring
    // from the outside in.
    static void DrawBorder(CDC* dc, RECT rect, int width);
    // The text centred in `rect`, broken at words, in `color` on a
    // transparent background; the earlier text colour is restored.
    static void DrawCentredText(CDC* dc, const char* text, RECT rect, COLORREF color);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void LoadNamedBitmaps();

    COLORREF textColor_ = 0;
    COLORREF faceColor_ = 0;
    COLORREF thirdColor_ = 0;  // kept for derived buttons
    int borderWidth_ = 0;
    int controlId_ = -1;
    uint8_t loadBitmaps_ = 0;
};

// The bit button's disabled fill: 0xC0C0C0 with single pixels of `color` in
// a checker from the device context's origin, over columns 0 to
// right - left and rows 0 to bottom - top, both inclusive.
void FillCheckered(CDC* dc, const RECT& rect, COLORREF color);
