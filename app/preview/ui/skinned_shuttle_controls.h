#pragma once
// The jog and shuttle of a preview window, drawn by the skin: the jog is a
// skinned static whose animated icon turns with the drag (one hundredth of
// value a frame, backwards for a positive value, the turn kept from drag to
// drag); the shuttle is a skinned slider whose thumb follows the mouse while
// the drag distance sets the speed, and goes back to the slider's default on
// release. Both drive the one shuttle driver exactly as the button controls
// do, and tell their own window of the drag (WM_COMMAND 0x1501/0x1502/0x1503).
// The preview window owns them. User-interface thread only.

#include "app/preview/ui/shuttle_control.h"
#include "gui/controls/static/static_control.h"
#include "gui/valuecontrols/fader.h"

// The dialog items of the preview window's layout.
inline constexpr UINT kPreviewJogItem = 52419;      // "ID_NEWTRAKO_CTRL_JOG"
inline constexpr UINT kPreviewShuttleItem = 52421;  // "ID_NEWTRAKO_CTRL_SHUTTLE"

// A drag over a skinned control: the value, where the last mouse event
// was, and the notifications to the control's own window.
struct ShuttleDragState {
    double value = 0.0;
    int lastX = 0;
    int lastY = 0;
    double dragBase = 0.0;
    bool dragging = false;
    // A press at the message's point: announced, then the focus and the mouse taken.
    void Press(HWND window, LPARAM point);
    // A move while the window holds the mouse: with a client width above 0
    // the value follows (true; the caller redraws, then calls Changed).
    bool Move(HWND window, LPARAM point, double sensitivity);
    void Changed(HWND window);
    // A release while the window holds the mouse: let go and announced (true).
    bool Release(HWND window);
    // The mouse taken away during the drag: the drag's end announced.
    void CaptureLost(HWND window);
    // Back to rest; true when the value was further than the tolerance from it.
    bool SpringBack(double tolerance);
    static void Notify(HWND window, WORD code);
};

class CVovevJogControl_CQZ_Static : public CQZ_Static {
public:
    CVovevJogControl_CQZ_Static();
    explicit CVovevJogControl_CQZ_Static(CTransportShuttleButtons& driver);
    ~CVovevJogControl_CQZ_Static() override;

    // The static made from its record (a dialog item taken over with
    // SubclassDlgItem is known to the wheel routing as well).
    int CreateJog(CWnd* parent, UINT id, const QZStaticDesign* record);

    double Value() const { return drag_.value; }
    int LastAnimationStep() const { return lastStep_; }
    double WheelTotal() const { return behaviour_.WheelTotal(); }

    virtual double GetSensitivity(UINT keyFlags) { return JogSensitivity(keyFlags); }
    virtual void Redraw() { Refresh(true); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;

private:
    void TurnAnimation();

    ShuttleDragState drag_;
    int lastStep_ = 0;
    JogBehaviour behaviour_;
};

class CVovevShuttleControl_CQZ_Fader : public CQZ_Fader {
public:
    CVovevShuttleControl_CQZ_Fader();
    explicit CVovevShuttleControl_CQZ_Fader(CTransportShuttleButtons& driver);
    ~CVovevShuttleControl_CQZ_Fader() override;

    // The slider's window, then known to the wheel routing.
    bool CreateShuttle(CWnd* parent, const RECT& rect, UINT id);

    double Value() const { return drag_.value; }

    virtual double GetSensitivity(UINT) { return 1.0; }
    virtual void Redraw() { Refresh(false); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;

private:
    ShuttleDragState drag_;
    ShuttleSpeedBehaviour behaviour_;
};
