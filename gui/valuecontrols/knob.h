#pragma once
// The library's rotary knob: an integer value between 0 and a maximum that
// the user turns by dragging (around the knob's centre with
// QZK_MOUSEROTATE, else straight: one unit per pixel right or up), by the
// wheel a skinned dialog forwards, by clicks either side of the middle and
// by double clicks that toggle between the default and the last value away
// from it. Changes are the property-changed events 18 (value), 19 (default)
// and 21 (maximum) and message 0x9004 to the notify window: posted after
// presses, double clicks and drag steps, sent before a wheel step stores
// its value. All drawing is its drawing object's, made by the installed
// maker (InstallGuiControls): without one the knob has no look and Create
// answers 0.

#include <cstdint>
#include <functional>
#include <memory>

#include "gui/controls/simple_control.h"
#include "gui/designs/value_control_designs.h"
#include "gui/drawing/objects/knob_drawing.h"
#include "gui/observers/property.h"
#include "gui/rendering/memory_render_context.h"

// The message to the notify window: wParam the control id, lParam a value.
inline constexpr UINT kKnobMessage = 0x9004;
// State bit of the knob while it holds the mouse capture.
inline constexpr uint32_t kKnobDragging = 0x8;

// Makes the drawing object of a knob, extended or plain; installed at start-up.
using KnobDrawingMaker = std::function<std::unique_ptr<IQZKnobDrawing>(bool extended)>;
// Installs the maker (an empty one: none); returns the previous one.
KnobDrawingMaker SetKnobDrawingMaker(KnobDrawingMaker maker);

class CQZ_Knob : public CQZ_SimpleControl, public IQZKnobValues {
    DECLARE_DYNAMIC(CQZ_Knob)
    DECLARE_MESSAGE_MAP()
public:
    CQZ_Knob();
    ~CQZ_Knob() override;

    // Runs the record's steps in order (subclass, create, move, Init, the
    // indicator and cap parts of the extended look, pivot), then gives the
    // extended look its arc start, the colours and the needle reduction and
    // marks the design. The record's designer words are the window style
    // and the rectangle (left, top, right, bottom); its presets are the
    // maximum, the value and the default. 0 for a null parent or record, a
    // failing window step or no drawing object after the Init step (the
    // steps before stay), else 1.
    int Create(CWnd* parent, UINT id, const QZKnobDesign* record);
    void Init(UINT id, long maximum, long defaultValue, const CQZ_DIB* skin, long value, CWnd* notify, uint32_t flags,
              const RECT* placement, bool realize);
    // A new drawing object, id, notify window, flags and the three values
    // (not clamped); the value is also the previous value.
    void SetParameters(UINT id, long maximum, long defaultValue, long value, uint32_t flags, CWnd* notify);
    void SetBackground(const CQZ_DIB* skin, const RECT* placement);
    // Part 0 background, 1 position indicator, 2 knob. With QZK_BITMAPSIZE
    // the knob then takes the size of the drawing object's background.
    void LoadPart(int kind, const CQZ_DIB* skin, const RECT& placement);
    // Stores the value, then 0 when it is negative and the maximum when it is
    // above: each store raises event 18. Nothing for the current value unless forced.
    void SetPos(long value, bool force);
    long GetPos() const { return propValue.Get(); }
    void SetPivotPoint(POINT point);
    void SetColors(COLORREF pen, COLORREF defaultColor);
    // The previous reduction; 0 without a drawing object.
    int SetNeedleReduction(int amount);
    // One wheel step by delta, wrapping round a full-circle knob.
    void Step(long delta);
    void Refresh(bool erase);
    IQZKnobDrawing* GetDrawingObject() const { return drawing_.get(); }
    int GetDragPhase() const { return dragPhase_; }

    // Fraction of the range at an offset from the centre: 0 and 1 at the
    // bottom of a full circle; a 300-degree scale from 150 degrees left of
    // the top (0) to 150 degrees right of it (1), beyond in the gap below.
    static float AngleToFraction(int dx, int dy, bool fullCircle);
    // One drag step to the mouse position (client coordinates).
    void TrackMouse(int x, int y, const RECT& client);

    virtual bool IsRotaryDragEnabled() const;
    long GetValue() const override { return value_; }
    virtual void SetValue(long value);
    long GetDefaultValue() const override { return default_; }
    virtual void SetDefaultValue(long value);
    virtual long GetPreviousValue() const { return previous_; }
    long GetMaximum() const override { return maximum_; }
    virtual void SetMaximum(long value);

    // The control base's mark, then the render context takes the knob's size.
    void MarkDesignDirty() override;
    CQZControlRC& GetContext() { return context_; }

private:
    CQZ_Knob* self_ = nullptr;

public:
    conceptual::Property<CQZ_Knob, long, conceptual::kReadWrite> propValue;
    conceptual::Property<CQZ_Knob, long, conceptual::kReadWrite> propDefaultValue;
    conceptual::Property<CQZ_Knob, long, conceptual::kReadOnly> propPreviousValue;
    conceptual::Property<CQZ_Knob, long, conceptual::kReadWrite> propMaximum;

protected:
    LRESULT OnMouseMoveKnob(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDownKnob(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonUpKnob(WPARAM wParam, LPARAM lParam);
    LRESULT OnLButtonDblClkKnob(WPARAM wParam, LPARAM lParam);
    LRESULT OnRButtonDownKnob(WPARAM wParam, LPARAM lParam);
    LRESULT OnCaptureChangedKnob(WPARAM wParam, LPARAM lParam);
    LRESULT OnSizeKnob(WPARAM wParam, LPARAM lParam);
    LRESULT OnPaintKnob(WPARAM wParam, LPARAM lParam);
    LRESULT OnEnableKnob(WPARAM wParam, LPARAM lParam);
    LRESULT OnWheelKnob(WPARAM wParam, LPARAM lParam);

private:
    bool Has(uint32_t flag) const { return (GetDesignStyle() & flag) != 0; }
    void CreateDrawingObject(uint32_t flags);
    void DestroyDrawingObject();
    void Raise(int32_t event);
    void Press(int x, int y, WPARAM wParam, LPARAM lParam);
    // Posts 0x9004 with the value when the notify window has a window.
    void PostValue(long value);
    long Clamped(long value) const;
    RECT Client() const;

    CWnd* notify_ = nullptr;
    long maximum_ = 0;
    long value_ = 0;
    long default_ = 0;
    long previous_ = 0;
    POINT last_{0, 0};
    int dragPhase_ = 0;
    std::unique_ptr<IQZKnobDrawing> drawing_;
    CQZControlRC context_;
};
