/*
 * Implements the view behind a project's draw-mode windows, which hosts and coordinates them
 * rather than painting the project itself. OnInitialUpdate may create a free project window and
 * then creates and places the draw-mode windows; GetDrawModeContainer decides whether that window
 * or the view is their container. WindowProc offers each message to the mouse handler first, then
 * routes sizing, focus, keys, timers and destruction to the methods here. The project finds its
 * view through pi_View, which drawing and sizing refresh and the destructor clears. The free
 * functions at the end fit the view to its container and serve the free window.
 */
#include "app/views/project_view.h"

#include <cstring>
#include <strings.h>

#include "app/arranger/track_controls.h"
#include "app/frame/current_project.h"
#include "app/frame/main_frame.h"
#include "app/frame/main_frame_access.h"
#include "app/views/draw_mode_window_map.h"
#include "app/views/view_keys.h"
#include "app/views/view_menus.h"
#include "app/views/view_modes.h"
#include "app/views/view_mouse.h"
#include "app/views/view_refresh.h"
#include "app/views/view_services.h"
#include "core/log/logger.h"
#include "core/text/text_helpers.h"
#include "gui/dialogs/beauty_dialog.h"
#include "gui/valuecontrols/fader.h"
#include "layout/layout_services.h"
#include "layout/project/free_project_window.h"
#include "layout/records/layout_symbols.h"
#include "layout/windows/layout_wnd_manager.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/objects/project_tempo.h"
#include "model/records/sample_memory_playback.h"
#include "platform/afx/mdi.h"
#include "platform/ui/clipboard.h"

IMPLEMENT_DYNCREATE(CWem4View, CView)

namespace {

constexpr uint32_t kDialogEmbedded = 2048;  // the skinned dialog's flag of an embedded layout
constexpr uint32_t kRedrawPending = 0x2;    // pi_Flags: a redraw waits for the recording to end
constexpr int kZoomRange = 3500;
constexpr int kZoomDefault = 1750;

bool IsClipProject(const ProjektInfo* pi) { return pi != nullptr && strcasecmp(pi->pi_FileName, kClipProjectName) == 0; }

// The pointer is stored as a CView*, because GetProjectView reads it back as exactly that type
// before its dynamic cast to CWem4View.
void KeepViewPointer(ProjektInfo* pi, CWem4View* view) {
    if (pi != nullptr) pi->pi_View = static_cast<CView*>(view);
}

// The current layout shows the free project window in a free layout.
bool LayoutShowsFreeWindow() {
    layout::ILayoutWndManager* manager = layout::GetLayoutManager();
    if (manager == nullptr) return false;
    return (manager->GetCurrentOptions() & layout::LAYOUT_OPT_FREE) != 0 &&
           (manager->GetCurrentVisibleWindows() & layout::LAYOUT_WINDOW_VISIBLE_PROJECT_FREE) != 0;
}

bool LayoutIsEmbedded() {
    layout::ILayoutWndManager* manager = layout::GetLayoutManager();
    return manager != nullptr && (manager->GetCurrentOptions() & layout::LAYOUT_OPT_EMBEDDED) != 0;
}

}  // namespace

CWem4View::CWem4View() = default;

// pi_View is cleared only if it still names this view, since another view of the project may have
// registered itself since. The free window is normally gone by now through OnDestroyView, which
// nulls the member; this covers a view that never got WM_DESTROY.
CWem4View::~CWem4View() {
    if (ProjektInfo* pi = GetProject(); pi != nullptr && pi->pi_View == static_cast<CView*>(this)) pi->pi_View = nullptr;
    if (m_freeWindow != nullptr) {
        if (m_freeWindow->m_hWnd != nullptr) m_freeWindow->DestroyWindow();
        delete m_freeWindow;
        m_freeWindow = nullptr;
    }
}

// A document that implements IViewProjectSource has the last word, even when it answers null. The
// search by view is used only for other documents or when there is none.
ProjektInfo* CWem4View::GetProject() const {
    if (const auto* source = dynamic_cast<const IViewProjectSource*>(GetDocument())) return source->GetViewProject();
    return FindProjectOfView(this);
}

CWem4View* GetProjectView(const ProjektInfo* pi) {
    if (pi == nullptr || pi->pi_View == nullptr) return nullptr;
    return dynamic_cast<CWem4View*>(static_cast<CView*>(pi->pi_View));
}

// Existing is not enough for the free window: the current layout must also be a free one that
// shows it. The answer can therefore change with the layout, so ask again instead of keeping the
// handle.
HWND GetDrawModeContainer(CWem4View* view) {
    if (view == nullptr) return nullptr;
    layout::CFreeProjectWindowLayoutWnd* free = view->FreeProjectWindow();
    if (free != nullptr && free->m_hWnd != nullptr && LayoutShowsFreeWindow()) return free->m_hWnd;
    return view->m_hWnd;
}

// The free window comes first, because GetDrawModeContainer can name it only once it exists. The
// clip project and a program without a main frame leave early and get no draw-mode windows here.
void CWem4View::OnInitialUpdate() {
    ProjektInfo* pi = GetProject();
    if (IsClipProject(pi)) return;
    if (!HasMainFrame()) return;
    CMainFrame* frame = GetMainFrame();
    if (m_freeWindow == nullptr && MayCreateFreeProjectWindow()) {
        auto* made = new layout::CFreeProjectWindowLayoutWnd;
        if (made->CreateLayoutWindow(nullptr, layout::LAYOUT_WINDOW_VISIBLE_PROJECT_FREE, nullptr) == 1) {
            m_freeWindow = made;
        } else {
            // Without it the view holds the draw-mode windows itself.
            if (made->m_hWnd != nullptr) made->DestroyWindow();
            delete made;
            TraceLine("Project view: no free project window; the view holds the draw-mode windows\n");
        }
    }
    CreateDrawModeWindows(this);
    PlaceDrawModeWindows(this);
    if (pi != nullptr) SwitchDrawModeWindow(this, pi->pi_DrawMode, true);
    if ((layout::LayoutServices().DisplayOptionFlags() & layout::kDisplayOptionToolTips) != 0)
        EnableViewToolTips(this, true);

    // Every track's control area starts at the track-control element's size.
    const SkinElement* element = frame != nullptr ? frame->Skin().arranger.Find("TRACK_FRAMEBKG") : nullptr;
    if (pi != nullptr && element != nullptr) {
        const CLayerDIB* picture = element->State(kSkinUp);
        // The skin picture's size becomes the size of every track's control area: a picture of 120
        // by 60 gives 120 by 60. An element without a picture for this state gives 0 by 0.
        const SIZE size = picture != nullptr ? SIZE{picture->GetWidth(), picture->GetHeight()} : SIZE{};
        for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
            InitTrackControlArea(pi, si, POINT{-6, 0}, size);
        KeepViewPointer(pi, this);
    }

    std::vector<HWND> movieTexts;
    FindControlsInViewWindows(this, IDC_STATIC_VIP_TEXT, movieTexts);
    const std::string movie = LoadStringTempOr(5712, "Movie");
    for (HWND text : movieTexts) ::SetWindowText(text, movie.c_str());

    ModifyStyle(0, WS_CLIPCHILDREN);

    for (int i = 0; i < DrawModeWindowCount(); ++i) {
        IDrawModeWindow* window = DrawModeWindowAt(i);
        // Only the window at index 0 gets the zoom range, and only if it sits in this view's
        // container.
        if (window == nullptr || window != PeekDrawModeWindow(0) || !IsInViewContainer(this, window)) continue;
        const HWND slider = ::GetDlgItem(window->GetHwnd(), IDC_ZOOM_ARRANGEMENT);
        if (auto* fader = dynamic_cast<CQZ_Fader*>(CWnd::FromHandlePermanent(slider)))
            fader->SetRangeAndDefault(0, kZoomRange, kZoomDefault);
    }

    SetMyViews(1);
    // Called directly with no sender and no hint, as MFC does for a view's first update, so the
    // play position, range display and title are right from the start.
    OnUpdate(nullptr, 0, nullptr);
}

// Nothing is painted on the device context; the project's draw mode only selects which child
// window is up. During an audio recording the request is noted in pi_Flags instead of refreshing
// the view pointer.
void CWem4View::OnDraw(CDC*) {
    ProjektInfo* pi = GetProject();
    if (pi == nullptr) return;
    SwitchDrawModeWindow(this, pi->pi_DrawMode, true);
    if (ProjectViewServices().IsAudioRecording())
        pi->pi_Flags |= kRedrawPending;
    else
        KeepViewPointer(pi, this);
}

void CWem4View::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) {
    if (ProjektInfo* pi = GetProject()) {
        IProjectViewServices& services = ProjectViewServices();
        if (!IsPlaying(nullptr, 0)) services.NotifyPlayPositionChanged(pi, -1, 0);
        services.UpdateRangeInfoDisplay(pi);
        services.ShowProjectTitle(pi);
    }
    CView::OnUpdate(sender, hint, hintObject);
}

void CWem4View::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) {
    AttachDrawModeWindows(this, activate != 0);
    CView::OnActivateView(activate, activateView, deactiveView);
}

// The caption is updated only if the frame's window placement can be read. The grid unit is
// refreshed even during playback, but the steps after the IsPlaying test are not run then, so
// moving the focus does not change the playing project while something plays.
void CWem4View::FocusSteps() {
    ProjektInfo* pi = GetProject();
    if (pi == nullptr) return;
    if (pi->pi_Type == PI_TYPE_WAVE)
        if (SampleBase* root = GetSampleBase()) root->sb_CurrentWaveProjekt = pi;
    if (auto* frame = static_cast<CWnd*>(pi->pi_FrameWnd); frame != nullptr) {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        if (frame->m_hWnd != nullptr && ::GetWindowPlacement(frame->m_hWnd, &placement))
            ProjectViewServices().UpdateProjectCaption(pi, 1);
        else
            TraceLine("Kein WindowPlacement\n");
    }
    RefreshGridUnit(pi);
    if (IsPlaying(nullptr, 0)) return;
    IProjectViewServices& services = ProjectViewServices();
    services.SetPlayingProject(pi);
    services.NotifyGraphicsWindows(pi);
    if (pi->pi_Type == PI_TYPE_VIRTUAL) services.ActivateVirtualProjectAudio(pi);
}

// Does what FocusSteps does, without the caption, for a click that activates the window. The same
// playback rule holds, and the grid unit is refreshed in either case.
void CWem4View::MouseActivationSteps() {
    ProjektInfo* pi = GetProject();
    if (pi == nullptr) return;
    if (pi->pi_Type == PI_TYPE_WAVE)
        if (SampleBase* root = GetSampleBase()) root->sb_CurrentWaveProjekt = pi;
    if (!IsPlaying(nullptr, 0)) {
        IProjectViewServices& services = ProjectViewServices();
        services.SetPlayingProject(pi);
        services.NotifyGraphicsWindows(pi);
        if (pi->pi_Type == PI_TYPE_VIRTUAL) services.ActivateVirtualProjectAudio(pi);
    }
    RefreshGridUnit(pi);
}

void CWem4View::OnHostActivate(UINT state, BOOL) {
    if (state != WA_INACTIVE) ProjectViewServices().ActivateMainPreviewWindow();
}

void CWem4View::RedrawDrawModeWindow() {
    ProjektInfo* pi = GetProject();
    if (const HWND window = pi != nullptr ? GetDrawModeWnd(this, pi->pi_DrawMode) : nullptr)
        ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void CWem4View::RebuildViewRegion() {
    // The old region goes first, because a CGdiObject must be empty before Attach. Afterwards
    // m_viewRegion owns the new handle and deletes it; without a project the region stays empty.
    m_viewRegion.DeleteObject();
    ProjektInfo* pi = GetProject();
    if (pi == nullptr) return;
    if (void* region = ProjectViewServices().BuildViewRegion(pi)) m_viewRegion.Attach(static_cast<HGDIOBJ>(region));
}

// Runs before the base class handles WM_DESTROY, while m_hWnd is still valid and can be passed to
// ForgetParent. Release gives back the reference that a successful QueryInterface added.
void CWem4View::OnDestroyView() {
    for (int i = 0; i < DrawModeWindowCount(); ++i) {
        IDrawModeWindow* window = DrawModeWindowAt(i);
        if (window == nullptr) continue;
        window->RevokeDragDrop();
        IDrawModeWindowStatic* told = nullptr;
        if (SUCCEEDED(window->QueryInterface(IID_IDrawModeWindowStatic, reinterpret_cast<void**>(&told)))) {
            told->ForgetParent(m_hWnd);
            told->Release();
        }
    }
    // Windows destroys child windows together with their parent, and the draw-mode windows may be
    // children of the free window. They are therefore released before it is destroyed.
    ReleaseDrawModeWindows(this);
    if (m_freeWindow != nullptr) {
        if (m_freeWindow->m_hWnd != nullptr) m_freeWindow->DestroyWindow();
        delete m_freeWindow;
        m_freeWindow = nullptr;
    }
}

void CWem4View::OnSlowDrawTimer() {
    // A window timer repeats until it is killed, so killing it first makes this a single shot,
    // also on the early returns.
    KillTimer(kTimerSlowDraw);
    if (GetDocument() == nullptr) {
        TraceLine("%s(%ld) CWem4View::OnTimer( IDT_SLOW_DRAW ):  ERROR no document and hence no project to draw "
                  "slowly\n", "WEM4VIEW", static_cast<long>(__LINE__));
        return;
    }
    ProjektInfo* pi = GetProject();
    if (pi == nullptr) {
        TraceLine("%s(%ld) CWem4View::OnTimer( IDT_SLOW_DRAW ):  ERROR no project to draw slowly\n", "WEM4VIEW",
                  static_cast<long>(__LINE__));
        return;
    }
    ProjectViewServices().RedrawChangedViews(pi, 1, 0);
}

bool CWem4View::RestartAfterKey() const { return ViewKeys().restartAfterKey; }

// Each call starts the delay anew, so several keys in quick succession lead to one restart after
// the last of them. With stopped false only the delay is renewed: a flag set by an earlier call
// stays set, and without one the timer ends with no effect.
void CWem4View::ArmPlaybackRestart(bool stopped) {
    if (stopped) ViewKeys().restartAfterKey = true;
    KillTimer(kTimerRestartPlayback);
    if (m_hWnd != nullptr) SetTimer(kTimerRestartPlayback, kRestartPlaybackDelayMs);
}

void CWem4View::OnRestartPlaybackTimer() {
    KillTimer(kTimerRestartPlayback);
    if (!ViewKeys().restartAfterKey) return;
    // Cleared before the toggle so that one stop leads to one restart. Without the flag a stray
    // timer would toggle playback, which could just as well stop it. The project toggled is the
    // current one, which need not be this view's.
    ViewKeys().restartAfterKey = false;
    ProjectViewServices().ToggleProjectPlayback(GetCurrentPI(), 0);
}

void CWem4View::OnObjectTipTimer() { ShowViewObjectTip(this); }

LRESULT CWem4View::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (LRESULT answer = 0; HandleViewMouseMessage(this, message, wParam, lParam, &answer)) return answer;
    switch (message) {
        case WM_SIZE: {
            // The base class goes first, so the draw-mode windows are placed after it has handled
            // the new size.
            const LRESULT result = CView::WindowProc(message, wParam, lParam);
            PlaceDrawModeWindows(this);
            if (ProjektInfo* pi = GetProject()) {
                KeepViewPointer(pi, this);
                SetMyViews(1);
            }
            return result;
        }
        case WM_DESTROY:
            OnDestroyView();
            return CView::WindowProc(message, wParam, lParam);
        case WM_SETFOCUS: {
            const LRESULT result = CView::WindowProc(message, wParam, lParam);
            FocusSteps();
            return result;
        }
        case WM_MOUSEACTIVATE:
            MouseActivationSteps();
            return CView::WindowProc(message, wParam, lParam);
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) ProjectViewServices().ActivateMainPreviewWindow();
            TraceLine("Activate\n");
            return CView::WindowProc(message, wParam, lParam);
        case WM_ERASEBKGND:
            // Claims the background as erased without painting it, which avoids a flash before the
            // child windows draw.
            return 1;
        case WM_NCCALCSIZE: {
            const auto style = static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_STYLE));
            // WS_CAPTION is two bits, 0x00800000 and 0x00400000, so the whole mask is compared: a
            // window with only WS_BORDER has no caption and goes on below. A zero wParam means
            // lParam points to a single rectangle, not to NCCALCSIZE_PARAMS.
            if ((style & WS_CAPTION) == WS_CAPTION || wParam == 0 || lParam == 0)
                return CView::WindowProc(message, wParam, lParam);
            // No non-client area: the client rectangle is the whole window.
            auto* params = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
            params->rgrc[2] = params->rgrc[0];
            return 0;
        }
        case WM_NCACTIVATE:
            // TRUE lets the change of activation go ahead, while skipping the default handling
            // keeps it from drawing a title bar.
            return 1;
        case WM_KEYDOWN:
            ViewKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
            return CView::WindowProc(message, wParam, lParam);
        case WM_KEYUP:
            if (ProjektInfo* pi = GetProject()) HandlePlaybackKeyUp(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam), pi);
            return CView::WindowProc(message, wParam, lParam);
        case WM_RBUTTONDOWN: {
            const LRESULT result = CView::WindowProc(message, wParam, lParam);
            // The signed macros matter when the mouse is left of or above the client area: a low
            // word of 0xFFFB must be read as -5, where LOWORD would give 65531.
            ViewRightButtonDown(this, static_cast<UINT>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return result;
        }
        case WM_RBUTTONUP: {
            const LRESULT result = CView::WindowProc(message, wParam, lParam);
            ViewRightButtonUp(this, static_cast<UINT>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return result;
        }
        case WM_RBUTTONDBLCLK: {
            const LRESULT result = CView::WindowProc(message, wParam, lParam);
            ViewRightDoubleClick(this, static_cast<UINT>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            return result;
        }
        case WM_TIMER:
            if (wParam == kTimerSlowDraw) {
                OnSlowDrawTimer();
                return 0;
            }
            if (wParam == kTimerRestartPlayback) {
                OnRestartPlaybackTimer();
                return 0;
            }
            if (wParam == kTimerObjectTip) {
                OnObjectTipTimer();
                return 0;
            }
            break;
        default:
            if (message == DisplayChangeNoTopmostMessage()) {
                PlaceDrawModeWindows(this);
                return 0;
            }
            break;
    }
    return CView::WindowProc(message, wParam, lParam);
}

// MFC offers a message here before dispatching it, also when a child window of the view is its
// target, so cursor keys work while the focus is in a draw-mode window. The result is ignored and
// the key continues on its normal way.
BOOL CWem4View::PreTranslateMessage(MSG* msg) {
    if (msg != nullptr && msg->message == WM_KEYDOWN)
        HandleCursorKeys(static_cast<UINT>(msg->wParam), LOWORD(msg->lParam), HIWORD(msg->lParam), nullptr);
    return CView::PreTranslateMessage(msg);
}

BOOL CWem4View::OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) {
    // With info set, MFC only asks whether a handler exists, so nothing may be carried out then.
    // The view's own commands come before the base routing, and the first one that accepts ends
    // the search.
    if (info == nullptr) {
        if (code == CN_COMMAND && OnViewDrawModeCommand(this, id)) return TRUE;
        if (code == CN_COMMAND && OnViewPlaybackCommand(GetProject(), id)) return TRUE;
        if (code == CN_COMMAND && id == kCommandZoomMenu) {
            if (ProjektInfo* pi = GetProject()) ShowZoomMenuAtButton(GetDrawModeWnd(this, pi->pi_DrawMode));
            return TRUE;
        }
        if (code == CN_UPDATE_COMMAND_UI && OnUpdateViewDrawModeCommand(this, id, static_cast<CCmdUI*>(extra)))
            return TRUE;
    }
    return CView::OnCmdMsg(id, code, extra, info);
}

// Does nothing unless the view's frame is the active MDI child. Draw-mode windows with another
// parent are moved to the current container first, because the layout may have changed it since
// they were made.
void FitViewIntoContainer(CWem4View* view) {
    if (view == nullptr || view->m_hWnd == nullptr) return;
    CMDIFrameWnd* main = GetMainFrameWindow();
    CWnd* child = view->GetParent();
    if (main == nullptr || child == nullptr || main->MDIGetActive() != child) return;
    const HWND container = GetDrawModeContainer(view);
    const bool embedded = LayoutIsEmbedded();
    for (int i = 0; i < DrawModeWindowCount(); ++i) {
        IDrawModeWindow* window = DrawModeWindowAt(i);
        const HWND hwnd = window != nullptr ? window->GetHwnd() : nullptr;
        if (hwnd == nullptr || ::GetParent(hwnd) == nullptr) continue;
        if (::GetParent(hwnd) != container) ::SetParent(hwnd, container);
        if (auto* dialog = dynamic_cast<CQZ_BeautyDialog*>(CWnd::FromHandlePermanent(hwnd)))
            dialog->ModifyDialogFlags(kDialogEmbedded, !embedded);
    }
    if (container == view->m_hWnd) {
        if (auto* frame = dynamic_cast<CFrameWnd*>(child)) frame->RecalcLayout();
        PlaceDrawModeWindows(view);
        return;
    }
    // The rectangle is brought to screen coordinates and then to those of the view's parent. A
    // client area of 800 by 600 at screen position (100, 80) becomes (100, 80, 900, 680); with the
    // parent's client origin at (20, 30) it ends as (80, 50, 880, 650), still 800 by 600.
    RECT r{};
    if (const HWND place = ::GetDlgItem(container, IDC_PLACEHOLDER)) {
        ::GetWindowRect(place, &r);
    } else {
        ::GetClientRect(container, &r);
        ::MapWindowPoints(container, nullptr, reinterpret_cast<POINT*>(&r), 2);
    }
    ::MapWindowPoints(nullptr, ::GetParent(view->m_hWnd), reinterpret_cast<POINT*>(&r), 2);
    ::SetWindowPos(view->m_hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetFreeProjectWindowActive(CWem4View* view, bool active) {
    layout::CFreeProjectWindowLayoutWnd* free = view != nullptr ? view->FreeProjectWindow() : nullptr;
    if (free == nullptr || free->m_hWnd == nullptr) return;
    free->ShowActiveFrame(active);
    // The visible windows and options are passed back as they are, so the layout is applied again
    // without being changed.
    if (layout::ILayoutWndManager* manager = layout::GetLayoutManager())
        manager->ApplyLayoutWindows(manager->GetCurrentVisibleWindows(), manager->GetCurrentOptions(), 0, 0, 0);
}

void SetFreeProjectWindowText(CWem4View* view, const char* text) {
    layout::CFreeProjectWindowLayoutWnd* free = view != nullptr ? view->FreeProjectWindow() : nullptr;
    if (free != nullptr && free->m_hWnd != nullptr) ::SetWindowText(free->m_hWnd, text != nullptr ? text : "");
}

void RedrawFreeProjectWindow(CWem4View* view, UINT flags) {
    layout::CFreeProjectWindowLayoutWnd* free = view != nullptr ? view->FreeProjectWindow() : nullptr;
    if (free != nullptr && free->m_hWnd != nullptr) ::RedrawWindow(free->m_hWnd, nullptr, nullptr, flags);
}

// Applies to all windows in the draw-mode map, not just those in this view's container, and to the
// free window only if it has a handle.
void EnableViewToolTips(CWem4View* view, bool enable) {
    if (view == nullptr) return;
    view->EnableToolTips(enable ? TRUE : FALSE);
    for (int i = 0; i < DrawModeWindowCount(); ++i)
        if (IDrawModeWindow* window = DrawModeWindowAt(i)) window->EnableToolTips(enable ? TRUE : FALSE);
    if (layout::CFreeProjectWindowLayoutWnd* free = view->FreeProjectWindow(); free != nullptr && free->m_hWnd)
        free->EnableToolTips(enable ? TRUE : FALSE);
}
