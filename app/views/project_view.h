#pragma once
// The view of a project: the window inside a project's child frame that
// hosts the shared draw-mode windows (the arranger, the storyboard) and lays
// out the arrangement's panes and track controls in them. The view draws
// nothing itself; it reaches its project through its document.

#include <cstdint>

#include "app/views/view_mouse.h"
#include "layout/project/project_view_host.h"
#include "platform/afx/frame.h"
#include "platform/afx/gdi_objects.h"

struct ProjektInfo;
namespace layout {
class CFreeProjectWindowLayoutWnd;
}

// What a document that holds a project tells its view.
class IViewProjectSource {
public:
    virtual ProjektInfo* GetViewProject() const = 0;

protected:
    ~IViewProjectSource() = default;
};

// The view's timers.
inline constexpr uintptr_t kTimerSlowDraw = 6003;       // deferred full drawing after zooming
inline constexpr uintptr_t kTimerRestartPlayback = 6002;  // playback resumes after a key's steps
inline constexpr uintptr_t kTimerObjectTip = 2058;        // the object tooltip's delay
inline constexpr UINT kSlowDrawDelayMs = 250;
inline constexpr UINT kRestartPlaybackDelayMs = 250;
// The project named so is the clipboard's and never gets draw-mode windows.
inline constexpr const char* kClipProjectName = "VirtClip";
// The control of a container that the draw-mode windows are placed on.
inline constexpr int IDC_PLACEHOLDER = 2224;
inline constexpr int IDC_STATIC_VIP_TEXT = 5711;
inline constexpr int IDC_ZOOM_ARRANGEMENT = 5701;

class CWem4View : public CView, public layout::IProjectView {
    DECLARE_DYNCREATE(CWem4View)
public:
    CWem4View();
    ~CWem4View() override;

    void OnDraw(CDC* dc) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override;
    void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Every key press steps the play marker first when it is an arrow's (view_keys.h).
    BOOL PreTranslateMessage(MSG* msg) override;
    // The draw-mode commands here, then the framework's route.
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;

    // The arrangement this view shows, or null.
    ProjektInfo* GetProject() const;
    // Lays out the panes, the visible tracks and their controls; with
    // `recompute` the visible track range is chosen again.
    virtual void SetMyViews(int recompute);
    // The region the panes cover in the draw-mode window's client
    // coordinates, or null when there is none.
    const CRgn* GetPaneRegion() const { return m_viewRegion.GetSafeHandle() != nullptr ? &m_viewRegion : nullptr; }
    // Builds the view region again from the project's visible tracks.
    void RebuildViewRegion();

    const RECT& PaneRect(int pane) const { return m_panes[pane]; }
    RECT& PaneRect(int pane) { return m_panes[pane]; }
    int32_t MinimumTrackHeight() const { return m_minTrackHeight; }
    int32_t TrackHeight() const { return m_trackHeight; }
    void SetTrackHeight(int32_t height) { m_trackHeight = height; }
    layout::CFreeProjectWindowLayoutWnd* FreeProjectWindow() const { return m_freeWindow; }

    // The free project window's host questions.
    void OnHostSetFocus() override { FocusSteps(); }
    void OnHostMouseActivate() override { MouseActivationSteps(); }
    void OnHostActivate(UINT state, BOOL) override;
    void RedrawDrawModeWindow() override;

    // A step through the arrangement that stopped playback (`stopped`) lets
    // it resume 250 ms after the last such step: the view's timer restarts.
    void ArmPlaybackRestart(bool stopped);
    // The program-wide flag the arrow keys set too (view_keys.h).
    bool RestartAfterKey() const;
    // The last mouse position over the panes, for the object tooltip.
    void SetLastMousePosition(POINT point) { m_mouse.lastPoint = point; }
    // What the view keeps of the mouse between messages (view_mouse.h).
    ViewMouseState& Mouse() { return m_mouse; }

    // The focus and mouse-activation steps on the view's project.
    void FocusSteps();
    void MouseActivationSteps();

protected:
    // Test seam: a view may be kept from making its free project window.
    virtual bool MayCreateFreeProjectWindow() { return true; }

private:
    void OnDestroyView();
    void OnSlowDrawTimer();
    void OnRestartPlaybackTimer();
    void OnObjectTipTimer();

    RECT m_panes[3]{};
    int32_t m_minTrackHeight = 42;
    int32_t m_trackHeight = 0;
    int32_t m_editObject = -1;
    int32_t m_editKind = -1;
    ViewMouseState m_mouse;
    CRgn m_viewRegion;
    layout::CFreeProjectWindowLayoutWnd* m_freeWindow = nullptr;
};

// The window that holds the view's draw-mode windows: its free project
// window when the current layout is free and shows that window, else the view.
HWND GetDrawModeContainer(CWem4View* view);
// The view is laid into its container again (the child frame's layout
// changed); only for the active child's view.
void FitViewIntoContainer(CWem4View* view);
// Stores the active state in the free project window and applies the
// current layout again.
void SetFreeProjectWindowActive(CWem4View* view, bool active);
void SetFreeProjectWindowText(CWem4View* view, const char* text);
void RedrawFreeProjectWindow(CWem4View* view, UINT flags);
// Tooltips of the view, of every draw-mode window and of the free project window.
void EnableViewToolTips(CWem4View* view, bool enable);
// The view of the project, or null.
CWem4View* GetProjectView(const ProjektInfo* pi);
