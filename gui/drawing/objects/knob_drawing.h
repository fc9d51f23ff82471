#pragma once
// What the rotary knob and its drawing objects know of each other. The knob
// hands its drawing object the skin parts (0 background, 1 position
// indicator or lit arc, 2 cap), three colours, the pointer inset (the
// needle reduction), the rotation centre (the pivot) and, for the extended
// look, where the arc starts; it listens to the knob's property changes and
// paints the knob's two looks into its render context. The drawing object
// reads the knob's value, default and maximum through IQZKnobValues.

#include <cstdint>

#include "core/memory/smart_pointer.h"
#include "gui/observers/listener_list.h"
#include "gui/observers/property.h"
#include "platform/afx/gdi_objects.h"

class CQZ_ControlBase;
class CQZ_DIB;
class IQZMemoryRC;

// Style bits of the knob (its control base's style word) that its drawing
// objects read as well.
inline constexpr uint32_t QZK_FLG_NONE = 0;
inline constexpr uint32_t QZK_DEFAULT_FLAGS = 0;
inline constexpr uint32_t QZK_TRANSPARENT = 0x1;
inline constexpr uint32_t QZK_360DEGREES = 0x2;
inline constexpr uint32_t QZK_MOUSEROTATE = 0x10;
inline constexpr uint32_t QZK_WEMDEFAULT_FLAGS = 0x10;
inline constexpr uint32_t QZK_BITMAPSIZE = 0x20;
inline constexpr uint32_t QZK_EXTENDEDDESIGN = 0x40;

// Property-changed events of the knob.
inline constexpr int32_t kKnobValueEvent = 18;
inline constexpr int32_t kKnobDefaultEvent = 19;
inline constexpr int32_t kKnobMaximumEvent = 21;

// The values of a knob; a control that is not one shows the angle 0.
class IQZKnobValues {
public:
    virtual ~IQZKnobValues() = default;
    virtual long GetValue() const = 0;
    virtual long GetDefaultValue() const = 0;
    virtual long GetMaximum() const = 0;
};

class IQZKnobDrawing : public CQZPropertyChangedListener {
public:
    ~IQZKnobDrawing() override = default;

    // Marks the kept picture outdated.
    virtual void Invalidate(CQZ_ControlBase& control) = 0;
    virtual void ShowNormal(IQZMemoryRC& context, CQZ_ControlBase& control) = 0;
    virtual void ShowDisabled(IQZMemoryRC& context, CQZ_ControlBase& control) = 0;
    // Cuts the part out of the skin by the source rectangle; false for an
    // empty or outside rectangle, a part the object does not take or a
    // failed copy (the previous part then stays).
    virtual bool SetPartBitmap(int part, const CQZ_DIB* skin, const RECT& source, CQZ_ControlBase& control) = 0;
    // The background part.
    virtual SmartPointer<CQZ_DIB> GetBackground() const = 0;
    virtual RGBAColor<short> GetBackgroundColor() const = 0;
    virtual void SetBackgroundColor(short red, short green, short blue, short alpha) = 0;
    virtual RGBAColor<short> GetPointerColor() const = 0;
    virtual void SetPointerColor(short red, short green, short blue, short alpha) = 0;
    virtual RGBAColor<short> GetPointerDefaultColor() const = 0;
    virtual void SetPointerDefaultColor(short red, short green, short blue, short alpha) = 0;
    virtual int GetPointerInset() const = 0;
    virtual void SetPointerInset(int inset) = 0;
    virtual CQZPoint<int> GetCentre() const = 0;
    virtual void SetCentre(int x, int y) = 0;
    // The extended look (background, lit arc and turned cap) rather than
    // the plain one (background and pointer line).
    virtual bool IsExtended() const = 0;
    // Where the lit arc starts, turned from straight down; only the
    // extended look has an arc.
    virtual void SetArcStart(float radians) = 0;
};
