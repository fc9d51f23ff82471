#pragma once
// The command-update object for one control window and the picture control
// that stretches its bitmap. The windows are reached through small
// interfaces that the user interface implements; tests use recording fakes.

#include <cstdint>

#include "core/dialogs/drawing_helpers.h"

// The kinds of control the command update treats specially.
enum class CmdUIControlKind {
    Plain,             // any other window: the framework's own operations
    SkinnedFader,      // has its own enable operation
    SkinnedUniButton,  // the skinned kit's button with a three-state check
    OwnerDrawnButton,  // a checked flag drawn by the button itself
    UniButton,         // the GUI library's universal button
};

// One control window as the command update sees it.
class ICmdUIControl {
public:
    virtual ~ICmdUIControl() = default;
    virtual CmdUIControlKind Kind() const = 0;
    virtual int ControlId() const = 0;
    virtual bool HasHandle() const { return true; }
    virtual bool IsEnabled() const = 0;
    // The framework's enable and check of a window.
    virtual void FrameworkEnable(bool on) = 0;
    virtual void FrameworkSetCheck(int state) = 0;
    // The fader's own enable operation.
    virtual void FaderEnable(bool /*on*/) {}
    // The skinned kit's button: set or clear the check, redraw (indeterminate
    // shows the third state).
    virtual void SetButtonChecked(bool /*on*/) {}
    virtual void RedrawButton(bool /*indeterminate*/) {}
    // The owner-drawn button's checked flag and an immediate redraw
    // (invalidate, erase, update now).
    virtual bool OwnerDrawnChecked() const { return false; }
    virtual void SetOwnerDrawnChecked(bool /*on*/) {}
    virtual void RedrawNow() {}
    // The universal button's check operation (0, 1, 2).
    virtual void SetUniButtonCheck(int /*state*/) {}
    // The parent window, null at the top.
    virtual ICmdUIControl* Parent() const = 0;
};

class CWem4CmdUI;

// A window that may handle a command update (the command handler of a parent
// with the update-command-UI code): true when it handled it.
class ICmdUIHandler {
public:
    virtual ~ICmdUIHandler() = default;
    virtual bool OnUpdateCommandUI(CWem4CmdUI& cmdUI) = 0;
};

class CWem4CmdUI {
public:
    CWem4CmdUI(ICmdUIControl* target, int id) : m_pOther(target), m_nID(id) {}
    virtual ~CWem4CmdUI() = default;

    virtual void Enable(bool on = true);
    virtual void SetCheck(int state = 1);

    ICmdUIControl* m_pOther;  // the control, may be null
    int m_nID;                // the command (control) identifier
    bool m_bForMenu = false;  // the object updates a menu item
    bool m_bEnableChanged = false;
    bool m_bContinueRouting = false;
};

// Lets the parents of a control window update it: the parents are asked in
// turn (only the first without walkAll) until one handles the update; when
// none did and routeToFrame is set, the framework's update through the main
// window's active frame decides, with disableIfNoHandler. False without a
// window or a handle. handlerOf gives the handler of a parent window (null:
// that window handles nothing).
bool UpdateCommandUIFromParents(ICmdUIControl* window, bool walkAll, bool routeToFrame,
                                bool disableIfNoHandler,
                                ICmdUIHandler* (*handlerOf)(ICmdUIControl* parent));

// --- The stretched picture control -------------------------------------------

// Half-tone stretching and the text mapping mode as the device context names them.
inline constexpr int kStretchModeHalftone = 4;
inline constexpr int kMapModeText = 1;

// What the picture control draws with: its bitmap and a device context.
class IStretchPainter {
public:
    virtual ~IStretchPainter() = default;
    // The control's bitmap (its STM_GETIMAGE picture); false when it has none.
    virtual bool GetBitmapSize(int& width, int& height) = 0;
    virtual DrawingRect ClientRect() = 0;
    // Each answers the previous mode.
    virtual int SetStretchMode(int mode) = 0;
    virtual int SetMapMode(int mode) = 0;
    // Stretches the whole bitmap over dest from a compatible memory context.
    virtual void StretchBitmap(const DrawingRect& dest, int srcWidth, int srcHeight) = 0;
};

// A static control whose bitmap is painted stretched over its client area.
class CStretchBmpStatic {
public:
    // Erase-background and paint both draw the stretched bitmap; true (the
    // background counts as erased). Nothing is drawn without a bitmap.
    bool OnEraseBkgnd(IStretchPainter& painter) { return Draw(painter); }
    bool OnPaint(IStretchPainter& painter) { return Draw(painter); }

private:
    static bool Draw(IStretchPainter& painter);
};
