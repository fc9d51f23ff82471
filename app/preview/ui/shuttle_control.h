#pragma once
// The shuttle and jog controls under a preview: push-button windows that
// draw a scrolling band picture and turn a horizontal drag into a value.
// The shuttle's value sets the driver's speed and springs back to rest on
// release; the jog's value moves the position frame by frame, and the mouse
// wheel over the jog turns it without taking the focus.
//
// A control reports its drag to its own window as WM_COMMAND (the control
// id in the low word, the code in the high word, its window as lParam); the
// parent hears nothing. User-interface thread only.

#include <string>

#include "app/preview/play_position_windows.h"
#include "platform/afx/controls.h"
#include "platform/image/picture.h"

class CTransportShuttleButtons;

inline constexpr WORD kShuttleDragStart = 0x1501;
inline constexpr WORD kShuttleDragEnd = 0x1502;
inline constexpr WORD kShuttleValueChanged = 0x1503;

// One unit of the jog's value is 15 frames; a wheel unit is 1/1800 of it
// (a notch of 120 is one frame), five times that with Shift.
inline constexpr double kJogFramesPerUnit = 15.0;
inline constexpr double kJogUnitsPerWheelUnit = -1.0 / 1800.0;

// The shuttle's speed for a value: 10^v - 1 forwards, 1 - 10^-v backwards,
// v limited to [-2, 2]; quantised onto the shuttle's scale, ×10 with Shift.
double ShuttleSpeedForValue(double value, bool shift);

// What the shuttle does with the driver, over whichever control drags it:
// a drag start takes the driver (button mode 1), value changes and Shift set
// its speed, the drag end stops it.
class ShuttleSpeedBehaviour {
public:
    explicit ShuttleSpeedBehaviour(CTransportShuttleButtons& driver) : driver_(driver) {}
    void DragStart();
    // While the shuttle holds the driver: the speed for the value.
    void ApplySpeed(double value);
    void DragEnd();

private:
    CTransportShuttleButtons& driver_;
};

// What the jog does with the driver: a drag holds the position (speed 0,
// button mode 2) and moves it by the value; a wheel notch outside a drag is
// one whole move of its own. One unit is 15 frames of the driver's project.
class JogBehaviour {
public:
    explicit JogBehaviour(CTransportShuttleButtons& driver) : driver_(driver) {}
    void DragStart();
    void ValueChanged(double value);
    // True when the drag had the driver (it is stopped now).
    bool DragEnd();
    // The wheel's delta with its key flags; `value` is the control's, moved
    // when a drag holds the jog (then `redraw` is set).
    void Wheel(short delta, UINT keyFlags, double* value, bool* redraw);
    double WheelTotal() const { return wheelTotal_; }

private:
    bool Jogging() const;
    bool Start();
    void End();
    double UnitsToSeconds(double units) const;
    double SecondsToUnits(double seconds) const;
    CTransportShuttleButtons& driver_;
    double savedSpeed_ = 0.0;
    double wheelTotal_ = 0.0;
};

// The drag protocol and the band drawing.
class CShuttleControl_CButton : public CButton {
public:
    CShuttleControl_CButton();
    ~CShuttleControl_CButton() override;

    // Before creation: the band (relative to the program's data folder) and
    // whether it is drawn on a cylinder.
    void SetBandImage(const std::string& file, bool cylinder);
    // The band is drawn inside the client rectangle reduced on each side by
    // the difference of the two rectangles (nothing when inner is empty).
    // With a 24-bit picture, its part inside the outer rectangle becomes a
    // frame drawn around the band over the whole client area (corners as
    // they are, sides and middle stretched); an outer rectangle that is
    // empty or leaves the picture gives no frame.
    void SetBorders(const RECT& inner, const RECT& outer, const vidcraft::image::Picture* picture = nullptr);
    bool HasOverlay() const { return overlay_.width > 0; }
    // Loads the band, then makes the button window (the low 16 style bits
    // cleared). A missing band leaves a blank control (see LoadBandImage).
    BOOL Create(const char* text, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Value 0; the band found in the program's data folder (exactly, then
    // without case), its skin variant taken when there is one. A band that
    // cannot be loaded shows "\"<name>\" missing." once and draws nothing.
    bool LoadBandImage();
    bool HasBandImage() const { return band_.width > 0; }

    double Value() const { return value_; }
    const std::string& BandFile() const { return bandFile_; }
    bool IsCylinder() const { return cylinder_; }
    // The band as drawn last (its target rectangle's size).
    const vidcraft::image::Picture& BandDrawing() const { return drawing_; }

    virtual double GetSensitivity(UINT keyFlags);
    // Draws the band at once.
    virtual void Redraw();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Attached to an existing button (SubclassWindow, SubclassDlgItem): the
    // band loaded, the button's own style bits cleared, redrawn.
    void PreSubclassWindow() override;
    // A notification of the control's own drag (kShuttleDragStart ...).
    virtual void OnShuttleNotify(WORD code) { (void)code; }
    // The wheel over the control; true when it was used.
    virtual bool OnWheel(short delta, UINT keyFlags) {
        (void)delta;
        (void)keyFlags;
        return false;
    }
    void Notify(WORD code);
    // Back to rest: value 0, redrawn when it was not already there.
    void SpringBack(double tolerance);
    void SetValue(double value) { value_ = value; }
    RECT BandRect() const;
    void DrawBand(HDC dc);
    void DrawOverlay(HDC dc, const RECT& client);

    double value_ = 0.0;
    bool dragging_ = false;  // between the press and the drag's end
    bool creating_ = false;  // Create makes the window (and has loaded the band)
    int lastX_ = 0;
    int lastY_ = 0;
    double dragBase_ = 0.0;
    std::string bandFile_;
    bool cylinder_ = true;
    vidcraft::image::Picture band_;
    vidcraft::image::Picture drawing_;
    vidcraft::image::Picture overlay_;
    RECT outer_{0, 0, 0, 0};
    RECT inner_{0, 0, 0, 0};
};

// The shuttle: flat band; while it drags, the driver runs at the value's speed.
class CVovevShuttleControl_CButton : public CShuttleControl_CButton {
public:
    CVovevShuttleControl_CButton();
    explicit CVovevShuttleControl_CButton(CTransportShuttleButtons& driver);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnShuttleNotify(WORD code) override;

private:
    ShuttleSpeedBehaviour behaviour_;
};

// The jog: cylinder band; the value is an offset from where the drag began.
class CVovevJogControl_CButton : public CShuttleControl_CButton {
public:
    CVovevJogControl_CButton();
    explicit CVovevJogControl_CButton(CTransportShuttleButtons& driver);

    double GetSensitivity(UINT keyFlags) override;
    double WheelTotal() const { return behaviour_.WheelTotal(); }

protected:
    void OnShuttleNotify(WORD code) override;
    bool OnWheel(short delta, UINT keyFlags) override;

private:
    JogBehaviour behaviour_;
};

// The jog's sensitivity: five times with Shift.
double JogSensitivity(UINT keyFlags);

// The transport bar's wrappers. A control made with new whose object goes
// with its window (the bar does not keep it):
template <typename Control>
class CAutoDeleteControl : public Control {
public:
    using Control::Control;

protected:
    void PostNcDestroy() override {
        Control::PostNcDestroy();
        delete this;
    }
};

// A control that follows the play position (its updates run with every
// published position once the bar adds its window to that set).
template <typename Control>
class CControlIsPlayPositionDependant : public Control, public IControlIsPlayPositionDependant {
public:
    using Control::Control;
};
