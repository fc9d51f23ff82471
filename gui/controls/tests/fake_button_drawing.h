#pragma once
// A drawing object for the skinned button's tests: it keeps what the button
// hands it (state bitmaps copied from the skin, colours, fonts, indexes) and
// counts the looks it is asked to paint, painting nothing while its face is
// valid.

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui/controls/uni_button_drawing.h"
#include "gui/observers/listener_list.h"

namespace button_test {

class FakeButtonDrawing : public IQZUniButtonDrawing {
public:
    using Colour = IQZUniButtonDrawing::Colour;
    std::vector<std::string> looks;   // every look asked for
    int paints = 0;                   // looks painted (face outdated)
    int invalidations = 0;
    bool faceValid = false;
    std::array<Dib, 9> dibs;
    Dib face;
    Colour text{}, hilite{}, pressed{}, disabled{}, mouseOver{}, background{}, border{}, marker{};
    std::array<SmartPointer<LOGFONT>, 4> fonts;
    int16_t hoverIndex = 7, hoverCheckedIndex = -1, disabledIndex = 6, disabledCheckedIndex = -1;
    int32_t faceIndex = 0;
    uint32_t format = 0, alignment = 0, markerStyle = 0;
    CQZRect<int> offset{}, markerRect{};
    uint8_t alpha = 255;

    void Invalidate(CQZ_ControlBase&) override {
        ++invalidations;
        faceValid = false;
    }
    bool IsFaceValid() const override { return faceValid; }
    void ShowNormal(IQZMemoryRC&, CQZ_ControlBase&) override { Look("normal"); }
    void ShowDisabled(IQZMemoryRC&, CQZ_ControlBase&) override { Look("disabled"); }
    void ShowHover(IQZMemoryRC&, CQZ_ControlBase&) override { Look("hover"); }
    void ShowPressed(IQZMemoryRC&, CQZ_ControlBase&) override { Look("pressed"); }
    uint8_t GetAlpha() const override { return alpha; }
    void SetAlpha(uint8_t a) override { alpha = a; }
    RGBAColor<short> GetColor() const override { return text; }
    void SetColor(short r, short g, short b, short a) override { text = Colour{r, g, b, a}; }
    CQZRect<int> GetOffset() const override { return offset; }
    void SetOffset(int l, int t, int r, int b) override { offset = CQZRect<int>{l, t, r, b}; }
    uint32_t GetFormat() const override { return format; }
    void SetFormat(uint32_t f) override { format = f; }

    int SetStateDIB(int32_t type, const CQZ_DIBBase* skin, const RECT* source, CQZ_ControlBase&) override {
        if (type < 0 || type > 8 || skin == nullptr || !skin->IsUsable()) return 0;
        Dib copy(new CQZ_DIB());
        if (copy->CopyFrom(*skin, source) == 0 || !copy->IsUsable()) return 0;
        dibs[static_cast<size_t>(type)] = copy;
        if (type == 0) face = copy;
        faceValid = false;
        return 1;
    }
    Dib GetFaceDIB() const override { return face; }
    Dib GetStandardDIB() const override { return dibs[0]; }
    Dib GetSecondDIB() const override { return dibs[1]; }
    Dib GetThirdDIB() const override { return dibs[2]; }
    Dib GetFourthDIB() const override { return dibs[3]; }
    Dib GetFifthDIB() const override { return dibs[4]; }
    Dib GetPressedDIB() const override { return dibs[5]; }
    Dib GetDisabledDIB() const override { return dibs[6]; }
    Dib GetMouseOverDIB() const override { return dibs[7]; }
    Dib GetMarkerDIB() const override { return dibs[8]; }

    int16_t GetHoverDIBIndex() const override { return hoverIndex; }
    void SetHoverDIBIndex(int16_t i) override { hoverIndex = i; }
    int16_t GetHoverCheckedDIBIndex() const override { return hoverCheckedIndex; }
    void SetHoverCheckedDIBIndex(int16_t i) override { hoverCheckedIndex = i; }
    int16_t GetDisabledDIBIndex() const override { return disabledIndex; }
    void SetDisabledDIBIndex(int16_t i) override { disabledIndex = i; }
    int16_t GetDisabledCheckedDIBIndex() const override { return disabledCheckedIndex; }
    void SetDisabledCheckedDIBIndex(int16_t i) override { disabledCheckedIndex = i; }
    int32_t GetFaceIndex() const override { return faceIndex; }
    void SetFaceIndex(int32_t i) override { faceIndex = i; }

    Colour GetHiliteColor() const override { return hilite; }
    void SetHiliteColor(Colour c) override { hilite = c; }
    Colour GetPressedColor() const override { return pressed; }
    void SetPressedColor(Colour c) override { pressed = c; }
    Colour GetDisabledColor() const override { return disabled; }
    void SetDisabledColor(Colour c) override { disabled = c; }
    Colour GetMouseOverColor() const override { return mouseOver; }
    void SetMouseOverColor(Colour c) override { mouseOver = c; }
    Colour GetBackgroundColor() const override { return background; }
    void SetBackgroundColor(Colour c) override { background = c; }
    Colour GetBorderColor() const override { return border; }
    void SetBorderColor(Colour c) override { border = c; }
    Colour GetMarkerColor() const override { return marker; }
    void SetMarkerColor(Colour c) override { marker = c; }

    void SetFont(SmartPointer<LOGFONT> f) override { fonts[0] = f; }
    void SetPressedFont(SmartPointer<LOGFONT> f) override { fonts[1] = f; }
    void SetDisabledFont(SmartPointer<LOGFONT> f) override { fonts[2] = f; }
    void SetHoverFont(SmartPointer<LOGFONT> f) override { fonts[3] = f; }
    SmartPointer<CFont> GetCurrentFont() const override { return {}; }

    tagsQZBBorderStyle GetBorderStyle() const override { return borderStyle; }
    void SetBorderStyle(tagsQZBBorderStyle style) override { borderStyle = style; }
    tagsQZBBorderStyle borderStyle;
    uint32_t GetMarkerStyle() const override { return markerStyle; }
    void SetMarkerStyle(uint32_t s) override { markerStyle = s; }
    CQZRect<int> GetMarkerRect() const override { return markerRect; }
    void SetMarkerRect(CQZRect<int> r) override { markerRect = r; }
    CQZSize<int> GetMinTextExtent() const override { return minExtent; }
    void SetMinTextExtent(int cx, int cy) override { minExtent = CQZSize<int>{cx, cy}; }
    CQZSize<int> GetMaxTextExtent() const override { return maxExtent; }
    void SetMaxTextExtent(int cx, int cy) override { maxExtent = CQZSize<int>{cx, cy}; }
    SmartPointer<QZBitmapPlacement> GetGenericOptions() const override { return generic; }
    void SetGenericOptions(SmartPointer<QZBitmapPlacement> g) override { generic = g; }
    CQZSize<int> minExtent{}, maxExtent{};
    SmartPointer<QZBitmapPlacement> generic{new QZBitmapPlacement()};
    uint32_t GetTextAlignment() const override { return alignment; }
    void SetTextAlignment(uint32_t a) override { alignment = a; }
    CQZSize<int> GetPreferredSize(CQZ_ControlBase&) override { return CQZSize<int>{60, 18}; }

private:
    void Look(const char* name) {
        looks.emplace_back(name);
        if (!faceValid) ++paints;
        faceValid = true;
    }
};

// A 24-bit image filled with one byte value.
inline CQZ_DIB* MakeImage(int width, int height, uint8_t value, int bitCount = 24) {
    auto* image = new CQZ_DIB();
    image->CreateFromParams(width, height, bitCount, 0);
    if (image->IsUsable()) {
        const size_t bytes = static_cast<size_t>(image->GetStride()) * static_cast<size_t>(std::abs(height));
        for (size_t i = 0; i < bytes; ++i) image->GetBits()[i] = value;
    }
    return image;
}

}  // namespace button_test
