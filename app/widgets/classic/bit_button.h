#pragma once
// The older kits' owner-drawn push button with an icon or a bitmap and a
// caption on the colour button's grey 3D face, with an optional latched
// (toggled) look shown sunken over a checker pattern.

#include "app/widgets/classic/color_button.h"
#include "platform/gdi/gdi.h"

class CBitButton : public CColorButton {
public:
    CBitButton();
    ~CBitButton() override;
    CBitButton(const CBitButton&) = delete;
    CBitButton& operator=(const CBitButton&) = delete;

    void DrawItem(DRAWITEMSTRUCT* item) override;
    // A coordinate of -1 becomes (client extent - item extent) / 2.
    POINT CenterRect(POINT position, int width, int height) const;

    COLORREF m_faceColor = 0xC0C0C0;
    COLORREF m_secondColor = 0xA0A0A0;
    int m_edgeWidth;
    // Owned: deleted with the button.
    HICON m_icon = nullptr;
    HBITMAP m_bitmap = nullptr;
    HBITMAP m_disabledBitmap = nullptr;
    int m_imageWidth = 0, m_imageHeight = 0;
    bool m_autoLayout = true;
    POINT m_imagePosition{}, m_captionPosition{};
    int m_leftMargin = 4, m_gap = 8;
    bool m_flat = false;
    bool m_latched = false, m_latchDisabled = false;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;

private:
    void Sink(HDC dc, const RECT& r, int& shift) const;

    UINT lastState_ = 0, lastAction_ = 0;
    RECT client_{};  // the client area of the last drawing
};
