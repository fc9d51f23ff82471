/*
 * Refreshes a project's windows, draws them in two stages after a zoom, and decides whether a
 * waiting input message breaks off a long drawing. The functions find the window through
 * GetProjectView, while the drawing of the arrangement, the caption, the position display and the
 * video mode go through ProjectViewServices. ZoomViewToProject changes only the tracks' view
 * records and leaves painting to RefreshProjectViews. DrawAllViewsFastThenSlow does the quick
 * stage itself and normally leaves the full one to a timer on the view.
 */
#include "app/views/view_refresh.h"

#include "app/arranger/track_controls.h"
#include "app/frame/current_project.h"
#include "app/views/draw_mode_window_map.h"
#include "app/views/project_view.h"
#include "app/views/view_services.h"
#include "core/log/logger.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/records/sample_memory_playback.h"
#include "platform/ui/input_state.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/registered_messages.h"
#include "platform/ui/update_region.h"
#include "platform/ui/window_tree.h"

namespace {

// RDW_UPDATENOW makes the windows paint before RedrawWindow returns instead of at some later
// WM_PAINT.
constexpr UINT kRedrawAll = RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW;  // 0x185

// The high bit says the key is down; the low bit is only the toggle state and must not count.
bool KeyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// The point lies in a pane of the project's view, or, when asked, on one of
// the panes' zoom buttons.
bool HitsView(CWem4View* view, ProjektInfo* pi, POINT client, bool zoomButtons) {
    // Clamped so that the pane index stays within 0..kPaneCount - 1: a count of 0 still tests one
    // pane.
    const int panes = pi->pi_ViewCount < 1 ? 1 : (pi->pi_ViewCount > kPaneCount ? kPaneCount : pi->pi_ViewCount);
    for (int k = 0; k < panes; ++k) {
        const RECT& r = view->PaneRect(k);
        // Right and bottom edges are excluded: with left 0 and right 100, x = 99 hits and x = 100
        // does not, so a point on the border of two adjoining panes belongs to one of them.
        if (client.x >= r.left && client.x < r.right && client.y >= r.top && client.y < r.bottom) return true;
    }
    if (!zoomButtons) return false;
    for (int k = 0; k < panes; ++k) {
        const PaneControls* controls = GetPaneControls(pi, k);
        if (controls == nullptr) continue;
        for (int i : {kPaneZoomInVertical, kPaneZoomOutVertical, kPaneZoomInHorizontal, kPaneZoomOutHorizontal})
            if (IsPointInViewRecord((*controls)[static_cast<size_t>(i)], client)) return true;
    }
    return false;
}

}  // namespace

UINT DisplayChangeNoTopmostMessage() {
    // Registered on the first call and kept; the same string yields the same number for every
    // program in the session.
    static const UINT message = RegisterWindowMessage("WM_DISPLAYCHANGE_NO_TOPMOST");
    return message;
}

void RefreshProjectViews(ProjektInfo* pi, int) {
    IProjectViewServices& services = ProjectViewServices();
    if (pi != nullptr) {
        CWem4View* view = GetProjectView(pi);
        // Switched before the redraw, so that the painting below already meets the window of the
        // current draw mode.
        if (view != nullptr) SwitchDrawModeWindow(view, pi->pi_DrawMode, true);
        if (auto* frame = static_cast<CWnd*>(pi->pi_FrameWnd); frame != nullptr && frame->m_hWnd != nullptr)
            RedrawWindow(frame->m_hWnd, nullptr, nullptr, kRedrawAll);
        if (view != nullptr) RedrawFreeProjectWindow(view, kRedrawAll);
        if (pi == GetCurrentPI()) {
            services.UpdateProjectCaption(pi, 1);
            // The position display is left alone while the style wizard is visible or playback
            // runs.
            if (!services.IsStyleWizardVisible() && !IsPlaying(nullptr, 0))
                services.NotifyPlayPositionChanged(pi, -1, 1);
        }
    }
    services.RefreshCurrentVideoMode();
}

void DrawAllViewsFastThenSlow(ProjektInfo* pi) {
    CWem4View* view = GetProjectView(pi);
    if (view == nullptr) return;
    IProjectViewServices& services = ProjectViewServices();
    services.RedrawChangedViews(pi, 0, 0);
    // Stopped before anything else can fail, so a full drawing still pending from an earlier zoom
    // does not follow the fallback below.
    view->KillTimer(kTimerSlowDraw);
    // SetTimer returns 0 on failure. The window test comes first because a timer without a window
    // would not belong to this view.
    if (view->m_hWnd == nullptr || view->SetTimer(kTimerSlowDraw, kSlowDrawDelayMs) == 0) {
        TraceLine("%s(%ld) DrawAllViewsFastThenSlow:  WARNING unable to set timer IDT_SLOW_DRAW -> we have to draw "
                  "slowly here\n", "WEM4VIEW", static_cast<long>(__LINE__));
        services.RedrawChangedViews(pi, 1, 0);
    }
}

void ZoomViewToProject(ProjektInfo* pi, bool redraw) {
    if (pi == nullptr) return;
    // Keeps the index inside si_ViewRecords: a negative view becomes 0, and kProjektViewCount
    // itself wraps to 0.
    const int32_t view = pi->pi_CurrentView < 0 ? 0 : pi->pi_CurrentView % kProjektViewCount;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        ViewRect& rect = si->si_ViewRecords[view].svr_Rect;
        // Compared before the range is overwritten, so tracks that already show 0..pi_Size are not
        // marked for redrawing.
        if (rect.StartSample != 0 || rect.EndSample != pi->pi_Size) rect.RedrawBits |= kViewRectMustRedraw;
        rect.StartSample = 0;
        rect.EndSample = pi->pi_Size;
    }
    if (redraw) RefreshProjectViews(pi, 0);
}

bool ShouldInterruptDrawing(PlayListEntry* object, const MSG& message) {
    ProjektInfo* pi = object != nullptr ? FindVirtualProjektOfObject(object) : nullptr;
    CWem4View* view = GetProjectView(pi);
    bool answer = false;
    // A mouse move counts only while the left button is held, and the upper limit leaves out
    // WM_MOUSEWHEEL (0x020A).
    const bool mouse = message.message >= WM_MOUSEFIRST && message.message <= 0x209 &&
                       (message.message != WM_MOUSEMOVE || (message.wParam & MK_LBUTTON) != 0);
    if (mouse && view != nullptr && view->m_hWnd != nullptr) {
        // A copy is converted, since message.pt is in screen coordinates and the waiting message
        // must stay as it is.
        POINT client = message.pt;
        // The panes lie in the draw-mode window's client coordinates.
        const HWND window = GetDrawModeWnd(view, pi->pi_DrawMode);
        ScreenToClient(window != nullptr ? window : view->m_hWnd, &client);
        // The zoom buttons are tested only for a left press; other mouse messages must lie in a
        // pane.
        answer = HitsView(view, pi, client, message.message == WM_LBUTTONDOWN);
    }
    // Keys are judged without the view, so they can interrupt even when the object has no project.
    if (message.message == WM_KEYDOWN) {
        const bool modifier = KeyDown(VK_SHIFT) || KeyDown(VK_CONTROL) || KeyDown(VK_MENU);
        const auto key = static_cast<int>(message.wParam);
        if ((key == VK_UP || key == VK_DOWN) && modifier) answer = true;
        // Bit 24 marks an extended key. The separate Insert key sets it and the numeric pad's does
        // not, so only the pad's key counts here, like VK_NUMPAD0 below.
        if (key == VK_INSERT && (message.lParam & (1 << 24)) == 0) answer = true;
        if (key == VK_SPACE || key == VK_NUMPAD0) answer = true;
        // Together with the modifier test above, Up interrupts with or without a modifier, while
        // Down needs one.
        if (key == VK_UP && !modifier) answer = true;
    }
    // Scrolling by dragging past the view's edge belongs to the arranger's
    // mouse handling, which is not built: no drag scrolls yet.
    return answer;
}
