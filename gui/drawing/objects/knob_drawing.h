#pragma once
// The rotary knob's drawing objects, and what the knob and they know of
// each other. The knob hands its drawing object the skin parts (0
// background, 1 position indicator or lit arc, 2 cap), three colours, the
// pointer inset (the needle reduction), the rotation centre (the pivot) and,
// for the extended look, where the arc starts; the drawing object listens to
// the knob's property changes and paints the knob's two looks into its
// render context, reading the knob's value, default and maximum through
// IQZKnobValues.

#include <cstdint>
#include <vector>

#include "core/memory/smart_pointer.h"
#include "gui/drawing/control_gui_base.h"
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

// ---- the two drawing objects ----
//
// CQZ_KnobGUIBase paints a background (a fill, or the background bitmap
// when the fill colour is magenta) and, in the normal look, a pointer line
// two pixels wide from the centre. CQZ_KnobGUIExtended paints the
// background bitmap, the lit arc bitmap revealed from the arc start up to
// the value's angle and the cap bitmap turned to that angle. Angles are
// degrees from straight down growing clockwise on screen: 30 to 330 on a
// 300-degree knob, 0 to 360 on a full circle (QZK_360DEGREES); values
// outside 0..maximum draw as the nearer end, and a maximum of 0 shows the
// start. Each object keeps its picture until it is invalidated (also by a
// value change): a draw of an up-to-date object draws nothing.

// Flags of the drawing records.
inline constexpr uint32_t kKnobUpToDate = 0x1;
inline constexpr uint32_t kKnobPointerShown = 0x2;
// The background colour that shows the background bitmap instead of a fill.
inline constexpr COLORREF kKnobBitmapBackground = 0xFF00FF;

struct QZKnobDrawingRecord {
    uint8_t alpha = 255;
    uint32_t flags = 0;
    RGBAColor<short> textColor{0, 0, 0, 255};
    RGBAColor<short> backgroundColor{100, 100, 100, 255};
    RGBAColor<short> pointerColor{255, 255, 255, 255};
    RGBAColor<short> pointerDefaultColor{160, 160, 160, 255};
    int32_t inset = 6;
    uint32_t textFormat = 0;
    CQZRect<int> textOffset{};
    SmartPointer<CQZ_DIB> background;
    CQZPoint<int> centre{};
};

struct QZKnobExtendedRecord {
    uint8_t alpha = 255;
    uint32_t flags = 0;
    RGBAColor<short> textColor{0, 0, 0, 255};
    uint32_t textFormat = 0;
    CQZRect<int> textOffset{};
    SmartPointer<CQZ_DIB> arc;
    SmartPointer<CQZ_DIB> cap;
    CQZPoint<int> arcStart{};
};

class CQZ_KnobGUIBase : public CQZ_ControlGUIBase, public IQZKnobDrawing {
public:
    using Self = CQZ_KnobGUIBase;
    CQZ_KnobGUIBase();
    ~CQZ_KnobGUIBase() override;

    void Invalidate(CQZ_ControlBase& control) override;
    bool IsFaceValid() const override;
    // The normal look shows the pointer, the disabled one does not.
    void ShowNormal(IQZMemoryRC& context, CQZ_ControlBase& control) override;
    void ShowDisabled(IQZMemoryRC& context, CQZ_ControlBase& control) override;
    void ShowHover(IQZMemoryRC& context, CQZ_ControlBase& control) override;
    void ShowPressed(IQZMemoryRC& context, CQZ_ControlBase& control) override;
    uint8_t GetAlpha() const override;
    void SetAlpha(uint8_t alpha) override;
    RGBAColor<short> GetColor() const override;
    void SetColor(short red, short green, short blue, short alpha) override;
    CQZRect<int> GetOffset() const override;
    void SetOffset(int left, int top, int right, int bottom) override;
    uint32_t GetFormat() const override;
    void SetFormat(uint32_t format) override;

    // Part 0 only: the background, cut out of the skin.
    bool SetPartBitmap(int part, const CQZ_DIB* skin, const RECT& source, CQZ_ControlBase& control) override;
    SmartPointer<CQZ_DIB> GetBackground() const override;
    virtual void SetBackground(SmartPointer<CQZ_DIB> bitmap);
    RGBAColor<short> GetBackgroundColor() const override;
    void SetBackgroundColor(short red, short green, short blue, short alpha) override;
    RGBAColor<short> GetPointerColor() const override;
    void SetPointerColor(short red, short green, short blue, short alpha) override;
    RGBAColor<short> GetPointerDefaultColor() const override;
    void SetPointerDefaultColor(short red, short green, short blue, short alpha) override;
    int GetPointerInset() const override;
    void SetPointerInset(int inset) override;
    CQZPoint<int> GetCentre() const override;
    void SetCentre(int x, int y) override;
    bool IsExtended() const override { return false; }
    // The plain look has no arc: nothing to place.
    void SetArcStart(float /*radians*/) override {}

    // A resize of the knob centres the pointer; a value change outdates the picture.
    void OnPropertyChanged(CQZ_Sender* sender, int32_t event) override;

    // The value's angle in degrees from straight down, clockwise; 0 for a
    // control that is not a knob.
    static double GetAngle(CQZ_ControlBase& control);

    const QZKnobDrawingRecord& Record() const { return *record_; }

protected:
    // The plain record's own mark, which its setters clear.
    bool BaseUpToDate() const { return (record_->flags & kKnobUpToDate) != 0; }
    void MarkBaseUpToDate() { record_->flags |= kKnobUpToDate; }
    // True when the bitmap lies inside the skin and the rectangle is not empty.
    static bool SourceFits(const CQZ_DIB* skin, const RECT& source);
    virtual void Draw(IQZMemoryRC& context, CQZ_ControlBase& control);
    void DrawBackground(CDC* dc, CQZ_ControlBase& control);
    void DrawPointer(CDC* dc, CQZ_ControlBase& control, double radians);

private:
    template <typename T>
    void Change(T& field, const T& value);

    Self* self_ = nullptr;

public:
    template <typename T>
    using Prop = conceptual::Property<Self, T, conceptual::kReadWrite>;

    Prop<SmartPointer<CQZ_DIB>> propBackground;
    Prop<RGBAColor<short>> propBackgroundColor;
    Prop<RGBAColor<short>> propPointerColor;
    Prop<RGBAColor<short>> propPointerDefaultColor;
    Prop<int> propPointerInset;
    Prop<CQZPoint<int>> propCentre;

private:
    SmartPointer<QZKnobDrawingRecord> record_;
};

class CQZ_KnobGUIExtended : public CQZ_KnobGUIBase {
public:
    using Self = CQZ_KnobGUIExtended;
    CQZ_KnobGUIExtended();
    ~CQZ_KnobGUIExtended() override;

    // Its own picture and base values.
    void Invalidate(CQZ_ControlBase& control) override;
    bool IsFaceValid() const override;
    void ShowNormal(IQZMemoryRC& context, CQZ_ControlBase& control) override;
    void ShowDisabled(IQZMemoryRC& context, CQZ_ControlBase& control) override;
    void ShowHover(IQZMemoryRC& context, CQZ_ControlBase& control) override;
    void ShowPressed(IQZMemoryRC& context, CQZ_ControlBase& control) override;
    uint8_t GetAlpha() const override;
    void SetAlpha(uint8_t alpha) override;
    RGBAColor<short> GetColor() const override;
    void SetColor(short red, short green, short blue, short alpha) override;
    CQZRect<int> GetOffset() const override;
    void SetOffset(int left, int top, int right, int bottom) override;
    uint32_t GetFormat() const override;
    void SetFormat(uint32_t format) override;

    // Part 0 goes to the plain object's background (and still answers
    // false), 1 is the lit arc, 2 the cap.
    bool SetPartBitmap(int part, const CQZ_DIB* skin, const RECT& source, CQZ_ControlBase& control) override;
    bool IsExtended() const override { return true; }
    // The bottom of the background turned about the centre by the angle
    // (radians, clockwise on screen): where the lit arc starts.
    void SetArcStart(float radians) override;
    CQZPoint<int> GetArcStart() const { return ext_->arcStart; }
    virtual SmartPointer<CQZ_DIB> GetArcBitmap() const;
    virtual void SetArcBitmap(SmartPointer<CQZ_DIB> bitmap);
    virtual SmartPointer<CQZ_DIB> GetCapBitmap() const;
    virtual void SetCapBitmap(SmartPointer<CQZ_DIB> bitmap);

    // Only a value change outdates the picture; the centre is the knob's to set.
    void OnPropertyChanged(CQZ_Sender* sender, int32_t event) override;

    // The clip polygon that reveals the arc up to the value's angle: the
    // centre, the arc start (when its x is not 0), the corners passed and the
    // end point. Empty without a background bitmap.
    std::vector<POINT> ArcPolygon(CQZ_ControlBase& control) const;

protected:
    void Draw(IQZMemoryRC& context, CQZ_ControlBase& control) override;
    void DrawArc(CDC* dc, CQZ_ControlBase& control);
    void DrawCap(CDC* dc, CQZ_ControlBase& control);

private:
    // The rotation centre: Centre when its x is not 0, else the background's middle.
    POINT RotationCentre() const;

    Self* extSelf_ = nullptr;

public:
    template <typename T>
    using ExtProp = conceptual::Property<Self, T, conceptual::kReadWrite>;

    ExtProp<SmartPointer<CQZ_DIB>> propArcBitmap;
    ExtProp<SmartPointer<CQZ_DIB>> propCapBitmap;

private:
    SmartPointer<QZKnobExtendedRecord> ext_;
};
