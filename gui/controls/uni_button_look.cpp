// The button's look and text setters: each hands its value to the drawing
// object and answers 0, -1 or false without one.
#include <cstdlib>

#include "gui/controls/uni_button.h"

namespace {
RGBAColor<short> ColourOf(COLORREF c) {
    return RGBAColor<short>{static_cast<short>(c & 0xFF), static_cast<short>((c >> 8) & 0xFF),
                            static_cast<short>((c >> 16) & 0xFF), 255};
}
COLORREF RefOf(const RGBAColor<short>& c) {
    return RGB(static_cast<BYTE>(c.red), static_cast<BYTE>(c.green), static_cast<BYTE>(c.blue));
}
constexpr COLORREF kNoColour = static_cast<COLORREF>(-1);
}  // namespace

int CQZ_UniButton::SetButtonText(const char* text) {
    if (text == nullptr) return 0;
    propText.Set(CString(text));
    Redraw();
    return 1;
}

bool CQZ_UniButton::SetTextColor(COLORREF colour, uint32_t selector, bool redraw) {
    if (!drawing_) return false;
    const RGBAColor<short> c = ColourOf(colour);
    switch (selector) {
        case QZB_COLOR_TEXT: drawing_->SetColor(c.red, c.green, c.blue, c.alpha); break;
        case QZB_COLOR_HILITE: drawing_->SetHiliteColor(c); break;
        case QZB_COLOR_DISABLED: drawing_->SetDisabledColor(c); break;
        case QZB_COLOR_PRESSED: drawing_->SetPressedColor(c); break;
        case QZB_COLOR_MOUSEOVER: drawing_->SetMouseOverColor(c); break;
        case QZB_COLOR_BACKGROUND: drawing_->SetBackgroundColor(c); break;
        case QZB_COLOR_BORDER: drawing_->SetBorderColor(c); break;
        case QZB_COLOR_MARKER: drawing_->SetMarkerColor(c); break;
        default: break;
    }
    if (redraw) Redraw();
    return true;
}

COLORREF CQZ_UniButton::GetTextColor(uint32_t selector) const {
    if (!drawing_) return kNoColour;
    switch (selector) {
        case QZB_COLOR_TEXT: return RefOf(drawing_->GetColor());
        case QZB_COLOR_HILITE: return RefOf(drawing_->GetHiliteColor());
        case QZB_COLOR_DISABLED: return RefOf(drawing_->GetDisabledColor());
        case QZB_COLOR_PRESSED: return RefOf(drawing_->GetPressedColor());
        case QZB_COLOR_MOUSEOVER: return RefOf(drawing_->GetMouseOverColor());
        case QZB_COLOR_BORDER: return RefOf(drawing_->GetBorderColor());
        case QZB_COLOR_MARKER: return RefOf(drawing_->GetMarkerColor());
        default: return kNoColour;  // the background colour (32) is not read back
    }
}

COLORREF CQZ_UniButton::SetAllTextColors(COLORREF colour) {
    if (!drawing_) return kNoColour;
    const COLORREF old = GetTextColor(QZB_COLOR_TEXT);
    for (uint32_t selector : {QZB_COLOR_TEXT, QZB_COLOR_HILITE, QZB_COLOR_DISABLED, QZB_COLOR_PRESSED,
                              QZB_COLOR_MOUSEOVER}) {
        SetTextColor(colour, selector, false);
    }
    if ((GetDesignState() & kButtonHasText) != 0) Redraw();
    return old;
}

void CQZ_UniButton::SetTextColors(COLORREF text, COLORREF pressed, COLORREF mouseOver) {
    if (!drawing_) return;
    SetTextColor(text, QZB_COLOR_TEXT, false);
    SetTextColor(pressed, QZB_COLOR_PRESSED, false);
    SetTextColor(mouseOver, QZB_COLOR_MOUSEOVER, false);
    if ((GetDesignState() & kButtonHasText) != 0) Redraw();
}

void CQZ_UniButton::SetTextColorsEx(COLORREF text, COLORREF pressed, COLORREF mouseOver, COLORREF hilite,
                                    COLORREF disabled, COLORREF) {
    if (!drawing_) return;
    if (hilite != kNoColour) SetTextColor(hilite, QZB_COLOR_HILITE, false);
    if (disabled != kNoColour) SetTextColor(disabled, QZB_COLOR_DISABLED, false);
    SetTextColors(text, pressed, mouseOver);
}

uint32_t CQZ_UniButton::SetTextFormat(uint32_t format) {
    if (!drawing_) return 0;
    const uint32_t old = drawing_->GetFormat();
    drawing_->SetFormat(format);
    textFormatSet_ = true;
    return old;
}

uint32_t CQZ_UniButton::GetTextFormat() const { return drawing_ ? drawing_->GetFormat() : 0; }

bool CQZ_UniButton::SetFont(const LOGFONT* font, uint32_t selector, bool redraw) {
    if (font == nullptr || !drawing_) return false;
    auto copy = [&] { return SmartPointer<LOGFONT>(new LOGFONT(*font)); };
    switch (selector) {
        case 1: drawing_->SetFont(copy()); break;
        case 2: drawing_->SetPressedFont(copy()); break;
        case 4: drawing_->SetDisabledFont(copy()); break;
        case 8: drawing_->SetHoverFont(copy()); break;
        default:
            drawing_->SetFont(copy());
            drawing_->SetPressedFont(copy());
            drawing_->SetDisabledFont(copy());
            drawing_->SetHoverFont(copy());
            break;
    }
    if (redraw) Redraw();
    return true;
}

CQZSize<int> CQZ_UniButton::GetTextExtent() {
    if (!drawing_) return CQZSize<int>{0, 0};
    return drawing_->GetPreferredSize(*this);
}

void CQZ_UniButton::FitToText() {
    if (!drawing_) return;
    CQZSize<int> size = GetTextExtent();
    if (HasEx(QZB_XFLG_DYNAMICHRESIZE) && !HasEx(QZB_XFLG_DYNAMICVRESIZE)) size.cy = GetSize().cy;
    propSize.Set(size);
}

bool CQZ_UniButton::SetDib(int32_t index, CQZ_DIB* image, const RECT* source) {
    if (!drawing_) return false;
    // The image a running animation rewrites gets its own pixels back before it can be replaced.
    StopAnimation(false, false);
    if (drawing_->SetStateDIB(index, image, source, *this) == 0) return false;
    if (index == QZB_DIB_STANDARD && Has(QZB_BITMAP_SIZE) && image != nullptr && image->IsUsable()) {
        propSize.Set(CQZSize<int>{image->GetWidth(), std::abs(image->GetHeight())});
    }
    return true;
}

SmartPointer<CQZ_DIB> CQZ_UniButton::GetDib(int32_t index) const { return DibByIndex(index); }

SmartPointer<CQZ_DIB> CQZ_UniButton::DibByIndex(int32_t index) const {
    if (!drawing_) return {};
    switch (index) {
        case QZB_DIB_STANDARD: return drawing_->GetStandardDIB();
        case QZB_DIB_SECOND: return drawing_->GetSecondDIB();
        case QZB_DIB_THIRD: return drawing_->GetThirdDIB();
        case QZB_DIB_FOURTH: return drawing_->GetFourthDIB();
        case QZB_DIB_FIFTH: return drawing_->GetFifthDIB();
        case QZB_DIB_PRESSED: return drawing_->GetPressedDIB();
        case QZB_DIB_DISABLED: return drawing_->GetDisabledDIB();
        case QZB_DIB_MOUSEOVER: return drawing_->GetMouseOverDIB();
        case QZB_DIB_MARKER: return drawing_->GetMarkerDIB();
        default: return {};
    }
}

bool CQZ_UniButton::SetHoverDibIndexes(int16_t hover, int16_t hoverChecked) {
    if (!drawing_) return false;
    for (int16_t index : {hover, hoverChecked}) {
        if (index != -1 && !DibByIndex(index)) return false;
    }
    drawing_->SetHoverDIBIndex(hover);
    drawing_->SetHoverCheckedDIBIndex(hoverChecked);
    return true;
}

bool CQZ_UniButton::SetDisabledDibIndexes(int16_t disabled, int16_t disabledChecked) {
    if (!drawing_) return false;
    for (int16_t index : {disabled, disabledChecked}) {
        if (index != -1 && !DibByIndex(index)) return false;
    }
    drawing_->SetDisabledDIBIndex(disabled);
    drawing_->SetDisabledCheckedDIBIndex(disabledChecked);
    return true;
}

void CQZ_UniButton::SetFaceIndex(int32_t index) {
    if (!drawing_) return;
    drawing_->SetFaceIndex(index);
    Redraw(1);
}

int32_t CQZ_UniButton::GetFaceIndex() const { return drawing_ ? drawing_->GetFaceIndex() : 0; }

void CQZ_UniButton::SetMarker(COLORREF colour, int left, int top, int right, int bottom, uint32_t style) {
    if (!drawing_) return;
    if (style != 0) drawing_->SetMarkerStyle(style);
    if (left != 0 || top != 0 || right != 0 || bottom != 0) {
        const RECT c = Client();
        CQZRect<int> marker{left, top, right, bottom};
        const uint32_t kept = drawing_->GetMarkerStyle();
        if ((kept & 0x2) != 0) {  // centred
            int w = right - left, h = bottom - top;
            if (const SmartPointer<CQZ_DIB> image = drawing_->GetMarkerDIB(); image && image->IsUsable()) {
                w = image->GetWidth();
                h = std::abs(image->GetHeight());
            }
            const int x = c.left + ((c.right - c.left) - w) / 2;
            const int y = c.top + ((c.bottom - c.top) - h) / 2;
            marker = CQZRect<int>{x, y, x + w, y + h};
        } else if ((kept & 0x1) != 0) {  // margins
            marker = CQZRect<int>{c.left + left, c.top + top, c.right - right, c.bottom - bottom};
        }
        drawing_->SetMarkerRect(marker);
    }
    SetTextColor(colour, QZB_COLOR_MARKER, false);
    Redraw();
}

CQZSize<int> CQZ_UniButton::SetMinTextExtent(CQZSize<int> extent) {
    if (!drawing_) return CQZSize<int>{0, 0};
    const CQZSize<int> old = drawing_->GetMinTextExtent();
    drawing_->SetMinTextExtent(extent.cx, extent.cy);
    return old;
}

CQZSize<int> CQZ_UniButton::SetMaxTextExtent(CQZSize<int> extent) {
    if (!drawing_) return CQZSize<int>{0, 0};
    const CQZSize<int> old = drawing_->GetMaxTextExtent();
    drawing_->SetMaxTextExtent(extent.cx, extent.cy);
    return old;
}

void CQZ_UniButton::SetGenericOffset(const RECT& border, uint32_t type) {
    if (!drawing_) return;
    const SmartPointer<QZBitmapPlacement> current = drawing_->GetGenericOptions();
    SmartPointer<QZBitmapPlacement> copy(current ? new QZBitmapPlacement(*current) : new QZBitmapPlacement());
    if (type != 0) copy->type = static_cast<uint16_t>(type);
    copy->borders = border;
    drawing_->SetGenericOptions(copy);
}

void CQZ_UniButton::SetGenericOptions(const QZBitmapPlacement* options) {
    if (!drawing_ || options == nullptr) return;
    drawing_->SetGenericOptions(SmartPointer<QZBitmapPlacement>(new QZBitmapPlacement(*options)));
}

void CQZ_UniButton::SetBorderStyle(uint32_t flags, const RECT& inset, uint16_t width, int32_t cornerWidth,
                                   int32_t cornerHeight, uint32_t penColour, uint32_t penStyle) {
    if (!drawing_) return;
    tagsQZBBorderStyle style = drawing_->GetBorderStyle();
    style.flags = static_cast<uint16_t>(flags);
    style.thickness = width;
    style.inset = CQZRect<int>{inset.left, inset.top, inset.right, inset.bottom};
    style.cornerWidth = cornerWidth;
    style.cornerHeight = cornerHeight;
    style.penColor = penColour;
    style.penStyle = penStyle;
    drawing_->SetBorderStyle(style);
}

void CQZ_UniButton::SetBorderStyleStruct(const tagsQZBBorderStyle& style) {
    if (drawing_) drawing_->SetBorderStyle(style);
}
