#pragma once
// The root of every drawing object: the part of a skinned control that owns
// its skin and paints its face into the control's off-screen render context,
// keeping that face until something invalidates it. A control drives it by
// six operations (invalidate, ask whether the kept face is valid, paint one
// of four looks); four observable design properties reach the concrete
// object's accessors. The skin bitmap placement drawing objects share (the
// generic options of the templates) is QZBitmapPlacement of
// gui/drawing/bitmap_placement.h.
//
// Names: the drawing layer of the value controls calls the same four
// properties and accessors TextColor, TextOffset and TextFormat (with
// Alpha); they are these slots: TextColor = Color, TextOffset = Offset,
// TextFormat = Format, its IsUpToDate is IsFaceValid, and its DrawNormal/
// DrawDisabled/DrawHighlighted/DrawPressed are ShowNormal/ShowDisabled/
// ShowHover/ShowPressed. Each derived level builds its own properties on a
// self cell of its own, filled last, so a set during its construction does
// nothing; the concrete objects are in gui/drawing/objects.

#include <cstdint>

#include "gui/observers/property.h"

class CQZ_ControlBase;
class IQZMemoryRC;

class CQZ_ControlGUIBase {
public:
    using Self = CQZ_ControlGUIBase;
    CQZ_ControlGUIBase();
    virtual ~CQZ_ControlGUIBase();
    CQZ_ControlGUIBase(const CQZ_ControlGUIBase&) = delete;
    CQZ_ControlGUIBase& operator=(const CQZ_ControlGUIBase&) = delete;

    // Marks the kept face outdated (and recomputes a layout that follows the control's geometry).
    virtual void Invalidate(CQZ_ControlBase& control) = 0;
    virtual bool IsFaceValid() const = 0;
    // The four looks, painted into the context's device context only while the face is outdated.
    virtual void ShowNormal(IQZMemoryRC& context, CQZ_ControlBase& control) = 0;
    virtual void ShowDisabled(IQZMemoryRC& context, CQZ_ControlBase& control) = 0;
    virtual void ShowHover(IQZMemoryRC& context, CQZ_ControlBase& control) = 0;
    virtual void ShowPressed(IQZMemoryRC& context, CQZ_ControlBase& control) = 0;
    virtual uint8_t GetAlpha() const = 0;
    virtual void SetAlpha(uint8_t alpha) = 0;
    // The main colour (a button's text colour).
    virtual RGBAColor<short> GetColor() const = 0;
    virtual void SetColor(short red, short green, short blue, short alpha) = 0;
    // Insets left, top, right, bottom (a button's text margins).
    virtual CQZRect<int> GetOffset() const = 0;
    virtual void SetOffset(int left, int top, int right, int bottom) = 0;
    // Format flags (a button's DT_ text format).
    virtual uint32_t GetFormat() const = 0;
    virtual void SetFormat(uint32_t format) = 0;

private:
    // Filled last by the constructor: a property set while the object is built does nothing.
    Self* self_ = nullptr;

public:
    template <typename T>
    using Prop = conceptual::Property<Self, T, conceptual::kReadWrite>;

    // Destroyed in reverse order, each telling its observers once.
    Prop<uint8_t> propAlpha;
    Prop<RGBAColor<short>> propColor;
    Prop<CQZRect<int>> propOffset;
    Prop<uint32_t> propFormat;
};
