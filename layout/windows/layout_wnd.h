// The layout side of a program window: CLayoutWnd sits beside a window class
// in one object (a mixin) and finds its window by a run-time cast of itself.
// It registers with the layout manager under a name and window ID, reports
// its rectangle to the current layout, takes its docked or floating style,
// moves, maximises and restores inside the layout. A layout asks it to
// convert, adjust and constrain rectangles, tells it of records about to be
// stored or saved, and has it keep its z-order behind other layout windows;
// the manager tells it when a switch hides or shows it. Every hook has a
// default that changes nothing.
#pragma once

#include <string>

#include "layout/records/layout_records.h"
#include "layout/windows/layout_wnd_manager.h"
#include "platform/afx/wnd.h"
#include "platform/gdi/gdi.h"

namespace layout {

// What the windows living as owned pop-ups or children of the main window
// (preview, explorer, project bin, free project window) offer besides.
class IChildLayoutWnd {
public:
    virtual ~IChildLayoutWnd() = default;
    virtual void BringToFront() = 0;
    virtual CWnd* GetOwnerFrame() = 0;
};

class CLayoutWnd {
public:
    CLayoutWnd();
    virtual ~CLayoutWnd();
    CLayoutWnd(const CLayoutWnd&) = delete;
    CLayoutWnd& operator=(const CLayoutWnd&) = delete;

    // Layout windows alive in the program.
    static int LayoutWndCount();

    // The window of this object (the run-time cast), and its handle; null
    // when the object is no window or its window is not made yet.
    CWnd* GetLayoutCWnd() const;
    HWND GetLayoutHwnd() const;
    const std::string& GetLayoutName() const { return m_name; }
    _tLayoutWndID GetLayoutID() const { return m_id; }
    ILayoutWndManager* GetLayoutManager() const { return m_manager; }
    // The docking object of the manager's current layout; null when not
    // registered, without a current layout or when it does not dock.
    ILayoutDock* GetLayoutDock() const { return m_manager != nullptr ? m_manager->GetCurrentLayoutDock() : nullptr; }
    bool IsChildLayoutWnd() const { return dynamic_cast<const IChildLayoutWnd*>(this) != nullptr; }

    // Registration. The manager is the given one, else the application's;
    // it is kept in any case, but the window joins its list (with name, ID,
    // style and tracking) only when its handle exists. A window of an ID with
    // "insertAfter" in the current layout goes behind a visible window of its
    // ID, else behind the windows of that ID.
    void RegisterWithLayout(const char* name, _tLayoutWndID id, ILayoutWndManager* manager, bool showWithLayout);
    void Unregister();
    // Made by the manager from the creation table: builds its window under
    // `parent` and registers; 1 when made. Default: 0, nothing made.
    virtual int CreateLayoutWindow(CWnd* parent, _tLayoutWndID id, const char* caption);
    // The big and small icon registering gives the window; none by default
    // (the program's icon comes with its resources).
    virtual HICON GetLayoutIcon() { return nullptr; }

    // The style pair of docked and floating layouts (default 0 both), and
    // the change between them for the layout's options: 1 when the
    // remembered style changed. Tracking is off meanwhile.
    virtual DWORD GetDockedStyle() { return 0; }
    virtual DWORD GetFloatingStyle() { return 0; }
    virtual int ChangeStyle(_tLayoutWndID visibleWindows, int32_t options);
    // Moves the window so that its client area is `rect` (screen
    // coordinates) and reports it; 1 when it moved. Nothing for a missing or
    // empty rectangle, a maximised window or no window.
    virtual int MoveToRect(const RECT* rect);
    virtual bool IsMaximized();
    // Maximises onto the layout's maximised rectangle, or restores onto its
    // normal one; false without window, manager or current layout.
    virtual bool MaximizeInLayout(bool maximize, bool force);
    // This window's rectangle in the current layout; false without manager.
    virtual bool GetLayoutRect(RECT* rect, int flags);
    virtual bool IsTrackingPosition();
    // Stores the client rectangle as this ID's rectangle in the current layout.
    virtual void SetLayoutRect(const RECT& rect, int flags);

    // Hooks of a layout switch. KeepOnLayoutSwitch: false takes the window out
    // of the maximised ones (default true). GetShowCommand: how a maximised
    // window is shown (default SW_SHOWMAXIMIZED).
    virtual bool KeepOnLayoutSwitch(bool firstTime);
    virtual int GetShowCommand();
    virtual void OnShownByLayout(int32_t switchFlags, int32_t maximized);
    virtual void OnHiddenByLayout(int32_t switchFlags, int32_t maximized);
    virtual void OnBeforeShow();
    // The window's rectangle (frame included) a calculation gave it; the main
    // frame moves itself there. Default: nothing.
    virtual void ApplyCalculatedRect(const RECT& rect);
    // Shows or hides the dialog item IDC_ACTIVE_FRAME (8614) of the window.
    virtual void ShowActiveFrame(bool show);

    // Hands the rectangle to the layout while tracking.
    void ReportRect(const RECT& rect, int flags);
    // Centres the rectangle, keeping its size, on the primary screen.
    void KeepRectOnMonitor(RECT& rect);
    void UpdateWindowNow();

    // State the manager keeps on the window.
    bool IsHiddenByLayout() const { return m_hiddenByLayout != 0; }
    void SetHiddenByLayout(bool hidden) { m_hiddenByLayout = hidden ? 1 : 0; }
    bool GetShowWithLayout() const { return m_showWithLayout != 0; }
    bool GetAutoDelete() const { return m_autoDelete != 0; }
    void SetAutoDelete(bool autoDelete) { m_autoDelete = autoDelete ? 1 : 0; }
    void SetTracking(int32_t tracking) { m_tracking = tracking; }
    int32_t GetTracking() const { return m_tracking; }
    // Whether the window is on the editing screen (the main screen's switch tells every window).
    void SetEditScreenFlag(int32_t flag) { m_editScreen = flag; }
    int32_t GetEditScreenFlag() const { return m_editScreen; }
    // Forgets the manager without telling it (the manager goes away).
    void ForgetManager() { m_manager = nullptr; }

    // Between the window's rectangle and the rectangle of its content (a
    // preview maps its window to its picture). Defaults: unchanged.
    virtual void WindowToContentRect(RECT& rect);
    virtual void ContentToWindowRect(RECT& rect);
    // Keeps a proposed rectangle acceptable for the sizing kind; true when it
    // changed it. Default: false.
    virtual bool ConstrainRect(RECT& rect, int kind);
    // A record of this window that a layout is about to store. Default: nothing.
    virtual void OnStoreWindowInfo(_tLayoutWindowInfo& info);
    // The last word on a rectangle a layout answers for this window; true
    // when the rectangle counts as found. Default: false, unchanged.
    virtual bool AdjustLayoutRect(RECT& rect, int flags);
    // The record of this window before the layout saves it. Default: nothing.
    virtual void BeforeSaveWindowInfo(CLayout& layout, _tLayoutWindowInfo& info);
    // Puts every registered window of this ID directly behind `window` (for
    // a layout window: behind the windows of its ID). False for no window.
    virtual bool PlaceBehind(CWnd* window);
    // Puts every registered window of this ID behind the bottom-most window of
    // `id` among this window's siblings; false without manager, window or such
    // a sibling.
    bool PlaceBehindWindowOfId(_tLayoutWndID id);

    // ---- message hooks ----
    // The window procedure of the templates runs a Pre hook before the
    // window class and a Post hook after it. A Pre hook returns 1 to let the
    // message go on and 0 to consume it, except PreCreate (-1 refuses the
    // window, anything else goes on) and PreSizing/PreMoving (1: the
    // rectangle was changed and is answered at once, 0 goes on); see
    // ApplyPreHookRule. Without manager, layout, record or window every Pre
    // hook lets the message go on.
    virtual LRESULT PreSizing(WPARAM edge, RECT* proposed);
    virtual LRESULT PreMoving(WPARAM wParam, RECT* proposed);
    virtual LRESULT PreGetMinMaxInfo(WPARAM wParam, MINMAXINFO* info);
    virtual LRESULT PreWindowPosChanging(WPARAM wParam, WINDOWPOS* pos);
    virtual LRESULT PreWindowPosChanged(WPARAM, LPARAM) { return 1; }
    virtual LRESULT PreSysCommand(WPARAM wParam, LPARAM lParam);
    virtual LRESULT PreSize(WPARAM, LPARAM) { return 1; }
    virtual LRESULT PreMove(WPARAM, LPARAM) { return 1; }
    virtual LRESULT PreClose(WPARAM, LPARAM) { return 1; }
    virtual LRESULT PreDestroy(WPARAM, LPARAM);
    virtual LRESULT PreStyleChanging(WPARAM, LPARAM) { return 1; }
    virtual LRESULT PreCreate(WPARAM wParam, LPARAM lParam);
    virtual LRESULT PreNcLButtonDown(WPARAM, LPARAM) { return 1; }
    virtual LRESULT PreNcMouseMove(WPARAM, LPARAM) { return 1; }
    virtual LRESULT PreNcLButtonUp(WPARAM, LPARAM) { return 1; }
    // WM_SHOWWINDOW(TRUE) of a window the current layout does not show: 0.
    virtual LRESULT PreShowWindow(WPARAM show, LPARAM lParam);
    virtual void PostCreate(WPARAM wParam, LPARAM lParam);
    virtual void PostInitDialog(WPARAM wParam, LPARAM lParam);
    virtual void PostMove(WPARAM wParam, LPARAM lParam);
    virtual void PostSize(WPARAM wParam, LPARAM lParam);
    virtual void PostDestroy(WPARAM wParam, LPARAM lParam);
    virtual void PostShowWindow(WPARAM, LPARAM) {}
    virtual void PostWindowPosChanged(WPARAM, LPARAM) {}
    virtual void PostMoving(WPARAM, LPARAM) {}
    virtual void PostEnterSizeMove(WPARAM wParam, LPARAM lParam);
    virtual void PostExitSizeMove(WPARAM wParam, LPARAM lParam);
    virtual void PostActivate(WPARAM, LPARAM) {}
    virtual void PostSetFocus(WPARAM, LPARAM) {}
    virtual void PostDisplayChange(WPARAM wParam, LPARAM lParam);
    virtual void ReservedHook() {}
    // A layout window docked inside this one (a child window) moved, changed
    // size, was shown or hidden. Default: nothing.
    virtual void OnDockedWindowChanged(CLayoutWnd* /*docked*/) {}
    // After each change of this window's place or visibility: a layout
    // window it is docked in hears of it (OnDockedWindowChanged).
    void TellDockingParent();

protected:
    // The client rectangle of a visible window in screen coordinates, reported.
    void ReportClientRect(bool onlyWhenVisible);

    std::string m_name;
    _tLayoutWndID m_id = 0;
    int32_t m_tracking = 0;
    int32_t m_editScreen = 0;
    ILayoutWndManager* m_manager = nullptr;
    uint8_t m_showWithLayout = 1;
    int32_t m_hiddenByLayout = 0;
    int32_t m_autoDelete = 0;
    DWORD m_style = 0;

private:
    // The registered windows of this object's ID (this one alone without manager).
    std::vector<CLayoutWnd*> WindowsOfMyId() const;

    // The window, kept once the cast found it (a cast made before the object
    // is built finds nothing and is made again).
    mutable CWnd* m_wnd = nullptr;
};

// A layout window that also moves between parents: a free layout makes it
// a top-level window, an embedded one a child of the main frame. Nothing
// unless the current layout allows its ID.
class CLayoutWndChangeStyle : public CLayoutWnd {
public:
    int ChangeStyle(_tLayoutWndID visibleWindows, int32_t options) override;
};

// The layout base of the project bin, explorer, preview and free project
// window: its base's behaviour, nothing of its own.
class CLayoutWndHandleCloseAndChangeStyle : public CLayoutWndChangeStyle {};

// Drops a layout window: its window is destroyed (an object with the
// auto-delete mark then deletes itself as its window goes), a window-less
// object is deleted.
void DestroyLayoutWindow(CLayoutWnd* window);

// The main frame's command that cycles the child layout windows beside the
// main window's active frame: the top one goes behind the bottom one, and the
// new top one becomes the active window. Nothing without a main window,
// an active frame or a child layout window beside it.
void ActivateNextChildLayoutWindow();

// The ID of the dialog item that shows which layout window is active, and the
// caption controls a skinned layout window places from its layout file.
inline constexpr int IDC_ACTIVE_FRAME = 8614;
inline constexpr int ID_MAIN_MAXIMIZE = 33280;
inline constexpr int ID_MAIN_RESTORE = 34956;
inline constexpr int ID_MAIN_CLOSE = 33282;
inline constexpr int IDC_MAIN_CAPTION = 9008;

// How a Pre hook's answer routes its message: whether it goes on to the
// window class, else what the window procedure returns at once.
enum class PreHookRule {
    Create,        // WM_CREATE: -1 refuses the window, anything else goes on
    SizingStep,    // WM_SIZING, WM_MOVING: 1 answers TRUE at once, 0 goes on
    GoOnOrConsume  // every other message: 1 goes on, 0 consumes (answer 0)
};
struct PreHookOutcome {
    bool goesOn;
    LRESULT result;
};
constexpr PreHookOutcome ApplyPreHookRule(PreHookRule rule, LRESULT hook) {
    switch (rule) {
        case PreHookRule::Create: return hook == -1 ? PreHookOutcome{false, -1} : PreHookOutcome{true, 0};
        case PreHookRule::SizingStep: return hook == 1 ? PreHookOutcome{false, TRUE} : PreHookOutcome{true, 0};
        case PreHookRule::GoOnOrConsume: break;
    }
    return hook == 0 ? PreHookOutcome{false, 0} : PreHookOutcome{true, 0};
}

}  // namespace layout
