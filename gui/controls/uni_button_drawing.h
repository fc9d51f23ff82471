#pragma once
// What the skinned button asks of its drawing object beyond the drawing
// base: its state bitmaps by type, the face bitmap, colours by kind, fonts,
// text alignment, bitmap indexes and the size its text needs. The drawing
// object tells the button what it paints through its listener list
// (gui/drawing/uni_button_gui_listener.h). It sits above the controls and
// is made for the button through one maker installed with the control
// classes (InstallGuiControls); without a maker a button has none and
// paints nothing.

#include <cstdint>
#include <functional>
#include <memory>

#include "core/memory/smart_pointer.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "gui/drawing/bitmap_placement.h"
#include "gui/drawing/button_focus_frame.h"
#include "gui/drawing/control_gui_base.h"
#include "platform/afx/gdi_objects.h"

class IQZUniButtonDrawing : public CQZ_ControlGUIBase {
public:
    using Dib = SmartPointer<CQZ_DIB>;
    using Colour = RGBAColor<short>;

    // Cuts (or generates) the state bitmap of type 0..8 from the skin bitmap: 1 done, 0 refused.
    virtual int SetStateDIB(int32_t type, const CQZ_DIBBase* skin, const RECT* source, CQZ_ControlBase& control) = 0;
    virtual Dib GetFaceDIB() const = 0;
    virtual Dib GetStandardDIB() const = 0;
    virtual Dib GetSecondDIB() const = 0;
    virtual Dib GetThirdDIB() const = 0;
    virtual Dib GetFourthDIB() const = 0;
    virtual Dib GetFifthDIB() const = 0;
    virtual Dib GetPressedDIB() const = 0;
    virtual Dib GetDisabledDIB() const = 0;
    virtual Dib GetMouseOverDIB() const = 0;
    virtual Dib GetMarkerDIB() const = 0;

    virtual int16_t GetHoverDIBIndex() const = 0;
    virtual void SetHoverDIBIndex(int16_t index) = 0;
    virtual int16_t GetHoverCheckedDIBIndex() const = 0;
    virtual void SetHoverCheckedDIBIndex(int16_t index) = 0;
    virtual int16_t GetDisabledDIBIndex() const = 0;
    virtual void SetDisabledDIBIndex(int16_t index) = 0;
    virtual int16_t GetDisabledCheckedDIBIndex() const = 0;
    virtual void SetDisabledCheckedDIBIndex(int16_t index) = 0;
    virtual int32_t GetFaceIndex() const = 0;
    virtual void SetFaceIndex(int32_t index) = 0;

    // The text colour is the base's Color.
    virtual Colour GetHiliteColor() const = 0;
    virtual void SetHiliteColor(Colour colour) = 0;
    virtual Colour GetPressedColor() const = 0;
    virtual void SetPressedColor(Colour colour) = 0;
    virtual Colour GetDisabledColor() const = 0;
    virtual void SetDisabledColor(Colour colour) = 0;
    virtual Colour GetMouseOverColor() const = 0;
    virtual void SetMouseOverColor(Colour colour) = 0;
    virtual Colour GetBackgroundColor() const = 0;
    virtual void SetBackgroundColor(Colour colour) = 0;
    virtual Colour GetBorderColor() const = 0;
    virtual void SetBorderColor(Colour colour) = 0;
    virtual Colour GetMarkerColor() const = 0;
    virtual void SetMarkerColor(Colour colour) = 0;

    virtual void SetFont(SmartPointer<LOGFONT> font) = 0;
    virtual void SetPressedFont(SmartPointer<LOGFONT> font) = 0;
    virtual void SetDisabledFont(SmartPointer<LOGFONT> font) = 0;
    virtual void SetHoverFont(SmartPointer<LOGFONT> font) = 0;
    // The GDI font of the last look that selected one (null before).
    virtual SmartPointer<CFont> GetCurrentFont() const = 0;

    // The focus frame's style (setting it also takes the pen colour as the border colour).
    virtual tagsQZBBorderStyle GetBorderStyle() const = 0;
    virtual void SetBorderStyle(tagsQZBBorderStyle style) = 0;
    virtual uint32_t GetMarkerStyle() const = 0;
    virtual void SetMarkerStyle(uint32_t style) = 0;
    virtual CQZRect<int> GetMarkerRect() const = 0;
    virtual void SetMarkerRect(CQZRect<int> rect) = 0;

    virtual CQZSize<int> GetMinTextExtent() const = 0;
    virtual void SetMinTextExtent(int cx, int cy) = 0;
    virtual CQZSize<int> GetMaxTextExtent() const = 0;
    virtual void SetMaxTextExtent(int cx, int cy) = 0;
    // How state bitmaps are generated and the face is placed.
    virtual SmartPointer<QZBitmapPlacement> GetGenericOptions() const = 0;
    virtual void SetGenericOptions(SmartPointer<QZBitmapPlacement> options) = 0;

    virtual uint32_t GetTextAlignment() const = 0;
    virtual void SetTextAlignment(uint32_t alignment) = 0;
    // The size the button's text needs.
    virtual CQZSize<int> GetPreferredSize(CQZ_ControlBase& control) = 0;
};

using UniButtonDrawingMaker = std::function<std::unique_ptr<IQZUniButtonDrawing>()>;

// Installs the maker (an empty one: none); returns the previous one.
UniButtonDrawingMaker SetUniButtonDrawingMaker(UniButtonDrawingMaker maker);
// A new drawing object, null while no maker is installed.
std::unique_ptr<IQZUniButtonDrawing> MakeUniButtonDrawing();
