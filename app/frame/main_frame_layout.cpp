/*
 * Fits the main frame into the window layout and offers frame services to the rest of the program.
 * Tool bars are placed first, then the layout's docked windows, and the MDI client gets the
 * largest rectangle left beside them. Sizing steps, maximising and the caption buttons follow the
 * current layout, reached through m_manager, and mostly fall back or do nothing without one. Free
 * functions read or set the frame's rectangle and write the list of open projects to the program's
 * settings, which has to happen while the documents are still open.
 */
#include "app/frame/main_frame_layout.h"

#include <algorithm>
#include <cstdio>

#include "app/frame/current_project.h"
#include "app/frame/main_frame_access.h"
#include "app/frame/main_frame_menus.h"
#include "app/paths/monitor_fit.h"
#include "app/paths/project_caption.h"
#include "app/shell/application_profile.h"
#include "core/log/logger.h"
#include "core/text/text_helpers.h"
#include "core/usage/feature_use.h"
#include "layout/layouts/layout.h"
#include "layout/manager/layout_manager.h"
#include "model/arrangement/project_info.h"
#include "model/records/project_services.h"
#include "platform/afx/app.h"
#include "platform/afx/controlbar.h"
#include "platform/afx/doctemplate.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/monitors.h"
#include "platform/ui/registered_messages.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

IMPLEMENT_DYNAMIC(CMainFrameLayoutWnd, CMainFrame)

BEGIN_MESSAGE_MAP(CMainFrameLayoutWnd, CMainFrame)
    AFX_WM(WM_SIZING, self->OnSizingStep(static_cast<UINT>(wParam), reinterpret_cast<RECT*>(lParam));
           *result = TRUE; return true;)
    ON_WM_GETMINMAXINFO()
    ON_WM_ACTIVATE()
    ON_COMMAND(layout::ID_MAIN_MAXIMIZE, OnMaximizeOrRestore)
    ON_COMMAND(layout::ID_MAIN_RESTORE, OnMaximizeOrRestore)
    ON_UPDATE_COMMAND_UI(layout::ID_MAIN_MAXIMIZE, OnUpdateMaximize)
    ON_UPDATE_COMMAND_UI(layout::ID_MAIN_RESTORE, OnUpdateRestore)
    ON_UPDATE_COMMAND_UI(CMainFrame::kMinimiseCommand, OnUpdateMinimize)
    ON_COMMAND(kHelpFirstPageCommand, OnHelpIndex)
    ON_COMMAND(kHelpShowCommand, OnHelpShow)
    ON_COMMAND(kHelpIndexCommand, OnHelpIndex)
    ON_COMMAND(kHelpTopicCommand, OnHelpTopic)
END_MESSAGE_MAP()

namespace {

using namespace layout;

// The kind of help request that asks for the start page (topic 0).
constexpr UINT kHelpFinder = 0x000B;

// The layout windows whose own maximise the caption buttons may run.
constexpr _tLayoutWndID kCaptionTargets = LAYOUT_WINDOW_VISIBLE_VIDEO | LAYOUT_WINDOW_VISIBLE_EXPLORER |
                                          LAYOUT_WINDOW_VISIBLE_PROJECT_FREE | LAYOUT_WINDOW_VISIBLE_VIDEO2 |
                                          LAYOUT_WINDOW_VISIBLE_BIN;

// A corner counts for both of its edges: WMSZ_TOPLEFT is a left edge and a top edge, so a corner
// drag can be limited in width and height in the same step.
bool IsLeftEdge(UINT edge) { return edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT; }
bool IsRightEdge(UINT edge) { return edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT; }
bool IsTopEdge(UINT edge) { return edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT; }
bool IsBottomEdge(UINT edge) { return edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT; }

void CountHelpUse() { vidcraft::RecordFeatureUse("RunWindowsHelp", "MODULES"); }

void AskApplicationForHelp(DWORD_PTR data, UINT command) {
    if (CWinApp* app = AfxGetApp()) {
        app->WinHelp(data, command);
        return;
    }
    TraceLine("Main frame: no application to show help %lu\n", static_cast<unsigned long>(data));
}

// The file title of a project: no folder, no extension, no characters that
// file names cannot hold.
std::string FileTitleOf(const char* name) {
    std::string text = name != nullptr ? name : "";
    if (const size_t slash = text.find_last_of("/\\"); slash != std::string::npos) text.erase(0, slash + 1);
    return MovieWindowMenuText(text.c_str());
}

// Searches the whole tree below the parent and matches by control id alone, at any depth. The ids
// must therefore stay unique among the windows UpdateTitle visits, or an unrelated control gets
// its text overwritten.
void SetTitleControls(HWND parent, const std::string& line, const std::string& discTitle,
                      const std::string& currentTitle) {
    for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        switch (::GetDlgCtrlID(child)) {
            case kCaptionLineControl: ::SetWindowText(child, line.c_str()); break;
            case kDiscFileTitleControl:
            case kDiscFileTitleControl2: ::SetWindowText(child, discTitle.c_str()); break;
            case kCurrentProjectTitleControl: ::SetWindowText(child, currentTitle.c_str()); break;
            default: break;
        }
        SetTitleControls(child, line, discTitle, currentTitle);
    }
}

// Every child window hears the display change, a window's children before it.
void SendDisplayChangeToChildren(HWND parent, UINT message) {
    for (HWND child = ::GetWindow(parent, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
        SendDisplayChangeToChildren(child, message);
        // A window in the sibling chain without WS_CHILD does not get the message itself, but its
        // own children were already visited by the call above.
        if (::GetWindowLongPtr(child, GWL_STYLE) & WS_CHILD) ::SendMessage(child, message, 0, 0);
    }
}

}  // namespace

// An empty label gives the caption alone, without a leading space.
std::string MakeCaptionLine(const std::string& label, const std::string& caption) {
    return label.empty() ? caption : label + " " + caption;
}

// Limits one step of a sizing drag by moving only the dragged edge, so the opposite side stays
// put. With a minimum width of 800, a last width of 1000 and the left edge dragged to make
// 500..1200, the width of 700 is too small and left becomes 400. True means that the rectangle was
// changed.
bool FrameSizingLimit::Apply(UINT edge, RECT& proposed, SIZE minimum) {
    const LONG width = proposed.right - proposed.left, height = proposed.bottom - proposed.top;
    bool changed = false;
    // A step that grows both width and height passes unchecked, so a frame already below the
    // minimum can be enlarged gradually by a corner. With the last size 500 x 400 and a minimum of
    // 800 x 600, a step to 520 x 410 is left alone; dragging only the right edge keeps the height
    // equal, so the limit applies and the width becomes 800.
    if (width <= last_.cx || height <= last_.cy) {
        if (width < minimum.cx) {
            if (IsLeftEdge(edge)) proposed.left = proposed.right - minimum.cx, changed = true;
            if (IsRightEdge(edge)) proposed.right = proposed.left + minimum.cx, changed = true;
        }
        if (height < minimum.cy) {
            if (IsTopEdge(edge)) proposed.top = proposed.bottom - minimum.cy, changed = true;
            if (IsBottomEdge(edge)) proposed.bottom = proposed.top + minimum.cy, changed = true;
        }
    }
    // The size the window takes now: a limited step is the next one's measure.
    last_ = SIZE{proposed.right - proposed.left, proposed.bottom - proposed.top};
    return changed;
}

// Takes the docked windows one after another and keeps the largest strip each leaves, so their
// order can change the result. For a client of 1000 x 800, a window at 0..200 over the full height
// leaves 200..1000; a second one at the bottom from y = 600 then leaves 200..1000 by 0..600.
RECT ClientBesideDockedWindows(const RECT& client, const std::vector<RECT>& docked) {
    RECT area = client;
    // Strips with negative extent count as empty, and the product is formed in 64 bits so that
    // large areas do not overflow.
    const auto size = [](const RECT& r) {
        return static_cast<int64_t>(std::max<LONG>(0, r.right - r.left)) * std::max<LONG>(0, r.bottom - r.top);
    };
    for (const RECT& d : docked) {
        if (d.right <= d.left || d.bottom <= d.top) continue;
        // A window that lies outside what is left, or only touches its edge, takes nothing away.
        if (d.left >= area.right || d.right <= area.left || d.top >= area.bottom || d.bottom <= area.top) continue;
        // The client left of, right of, above and below the docked window.
        const RECT sides[4] = {{area.left, area.top, d.left, area.bottom},
                               {d.right, area.top, area.right, area.bottom},
                               {area.left, area.top, area.right, d.top},
                               {area.left, d.bottom, area.right, area.bottom}};
        // On equal areas the earlier strip wins, in the order left, right, above, below, because
        // only a strictly larger one replaces it.
        const RECT* best = &sides[0];
        for (const RECT& side : sides)
            if (size(side) > size(*best)) best = &side;
        // A docked window covering the whole remaining area leaves no strip; it is ignored so that
        // the client does not shrink to nothing.
        if (size(*best) == 0) continue;
        area = *best;
    }
    return area;
}

// Adds to the client limit whatever currently lies between frame and client on each side, docked
// windows and bars included. With the frame at 0..1000 and the client at 200..990 the margins are
// 200 + 10, so a limit of 640 gives 850. A limit without extent returns 0 x 0, which restricts
// nothing in FrameSizingLimit::Apply.
SIZE MinimumFrameSize(SIZE clientLimit, const RECT& frameWindow, const RECT& clientWindow) {
    if (clientLimit.cx <= 0 || clientLimit.cy <= 0) return SIZE{0, 0};
    return SIZE{clientLimit.cx + (clientWindow.left - frameWindow.left) + (frameWindow.right - clientWindow.right),
                clientLimit.cy + (clientWindow.top - frameWindow.top) + (frameWindow.bottom - clientWindow.bottom)};
}

// --- the window ------------------------------------------------------------------

CMainFrameLayoutWnd::CMainFrameLayoutWnd() = default;

// The window is destroyed here, not in a base destructor, because virtual calls made meanwhile
// still reach this class. The layout registration is withdrawn only afterwards.
CMainFrameLayoutWnd::~CMainFrameLayoutWnd() {
    // While the whole object lives: its layout side hears the window go.
    if (m_hWnd != nullptr) DestroyWindow();
    Unregister();
}

void CMainFrameLayoutWnd::JoinLayout() { RegisterWithLayout(kLayoutName, LAYOUT_WINDOW_VISIBLE_MAINFRAME, nullptr, true); }

// The order matters: the base class places the bars, the layout manager then places its windows,
// and the client is fitted last into what both leave. Without a manager of that type the middle
// step is skipped.
void CMainFrameLayoutWnd::RecalcLayout() {
    CMainFrame::RecalcLayout();
    if (auto* manager = dynamic_cast<CLayoutWndManager*>(m_manager)) manager->RecalcWindowPositions(false);
    FitClientBesideDockedWindows();
}

// Only the client is refitted; the bars and the other layout windows keep their places.
void CMainFrameLayoutWnd::OnDockedWindowChanged(CLayoutWnd*) { FitClientBesideDockedWindows(); }

void CMainFrameLayoutWnd::FitClientBesideDockedWindows() {
    // A nested call made while the client is being fitted returns at once. The Leave object clears
    // the flag on every way out, including the early returns below; a flag left set would stop all
    // later fitting.
    if (m_hWnd == nullptr || m_hWndMDIClient == nullptr || fittingClient_) return;
    fittingClient_ = true;
    struct Leave {
        bool& flag;
        ~Leave() { flag = false; }
    } leave{fittingClient_};
    // Converts a window's screen rectangle to the frame's client coordinates, in which the bars,
    // docked windows and MDI client can be compared with the area.
    const auto inFrame = [this](HWND window) {
        RECT r{};
        ::GetWindowRect(window, &r);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
        return r;
    };
    // What the tool bars leave (they stand where the frame's own layout put them).
    RECT area{};
    ::GetClientRect(m_hWnd, &area);
    // The list is a member, cleared and refilled on each run, so its memory can be reused between
    // layouts.
    std::vector<RECT>& docked = docked_;
    docked.clear();
    for (HWND c = ::GetWindow(m_hWnd, GW_CHILD); c != nullptr; c = ::GetWindow(c, GW_HWNDNEXT)) {
        // Hidden and minimised windows take no room; showing or hiding one therefore needs another
        // fit before the client follows.
        if (c == m_hWndMDIClient || !::IsWindowVisible(c) || ::IsIconic(c)) continue;
        CWnd* window = CWnd::FromHandlePermanent(c);
        if (auto* bar = dynamic_cast<CControlBar*>(window)) {
            const RECT r = inFrame(c);
            if (bar->m_dwStyle & CBRS_BOTTOM)
                area.bottom = std::min(area.bottom, r.top);
            else
                area.top = std::max(area.top, r.bottom);
        } else if (dynamic_cast<CLayoutWnd*>(window) != nullptr) {
            docked.push_back(inFrame(c));
        }
    }
    // When the bars leave no room, the client keeps its position and projectArea_ its last value.
    if (area.right <= area.left || area.bottom <= area.top) return;
    const RECT fit = ClientBesideDockedWindows(area, docked);
    const RECT now = inFrame(m_hWndMDIClient);
    // The client's own area inside its border, as the whole area would give it.
    RECT inside{};
    ::GetClientRect(m_hWndMDIClient, &inside);
    // This is the inner size the client would have with nothing docked: the full area less the
    // client's own border. If the area is 1000 wide and the client is 804 outside and 800 inside,
    // the result is 996.
    projectArea_ = SIZE{area.right - area.left - ((now.right - now.left) - inside.right),
                        area.bottom - area.top - ((now.bottom - now.top) - inside.bottom)};
    // An unchanged position is not set again, which spares the client needless move and size
    // handling.
    if (fit.left == now.left && fit.top == now.top && fit.right == now.right && fit.bottom == now.bottom) return;
    ::SetWindowPos(m_hWndMDIClient, nullptr, fit.left, fit.top, fit.right - fit.left, fit.bottom - fit.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

// Takes edges, not a size, and converts them for MoveWindow. Returns 0 for a null rectangle, a
// frame without a window or a failed move.
int CMainFrameLayoutWnd::MoveToRect(const RECT* rect) {
    if (rect == nullptr || m_hWnd == nullptr) return 0;
    return ::MoveWindow(m_hWnd, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, TRUE) ? 1
                                                                                                                : 0;
}

// The children are told before RecalcLayout, so any size they change in response is taken into
// account by the new layout.
void CMainFrameLayoutWnd::PostDisplayChange(WPARAM wParam, LPARAM lParam) {
    CLayoutWnd::PostDisplayChange(wParam, lParam);
    if (m_hWnd == nullptr) return;
    static const UINT noTopMost = ::RegisterWindowMessage("WM_DISPLAYCHANGE_NO_TOPMOST");
    SendDisplayChangeToChildren(m_hWnd, noTopMost);
    RecalcLayout();
}

// One of the three styles is enough. Sizing information, maximising and the caption buttons all
// ask this to choose between the layout's behaviour and a plain one.
bool CMainFrameLayoutWnd::HasCaptionStyles() const {
    const auto style = ::GetWindowLongPtr(m_hWnd, GWL_STYLE);
    return (style & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0;
}

// Runs for each step of a sizing drag and changes the proposed rectangle in place. Without a
// manager or a current layout the step passes unlimited, and sizing_ does not record it.
void CMainFrameLayoutWnd::OnSizingStep(UINT edge, RECT* proposed) {
    if (proposed == nullptr || m_manager == nullptr) return;
    CLayout* current = m_manager->GetCurrentLayout();
    if (current == nullptr) return;
    // The layout's limit of the frame's client area, else what its
    // calculator gives the whole layout.
    LayoutSize limit;
    SIZE client{0, 0};
    // The layout's own minimum for this window id wins; only when it has none does the extent of
    // the layout bounds serve as the client limit.
    if (current->GetMinSize(m_id, &limit, 0)) {
        client = SIZE{limit.cx, limit.cy};
    } else {
        const RECT bounds = current->GetLayoutBounds();
        client = SIZE{bounds.right - bounds.left, bounds.bottom - bounds.top};
    }
    RECT frameWindow{}, clientWindow{};
    ::GetWindowRect(m_hWnd, &frameWindow);
    // Starting from the frame's rectangle makes all margins zero when there is no MDI client, so
    // the limit then applies to the frame window itself.
    clientWindow = frameWindow;
    if (m_hWndMDIClient != nullptr) ::GetWindowRect(m_hWndMDIClient, &clientWindow);
    sizing_.Apply(edge, *proposed, MinimumFrameSize(client, frameWindow, clientWindow));
}

void CMainFrameLayoutWnd::OnGetMinMaxInfo(MINMAXINFO* info) {
    if (info == nullptr || !HasCaptionStyles()) {
        Default();
        return;
    }
    // The work area of the frame's monitor (the primary one when it lies on
    // none): the frame maximised covers it and leaves the panels free.
    MONITORINFO monitor{};
    // GetMonitorInfo needs the structure size filled in beforehand and fails without it.
    monitor.cbSize = sizeof monitor;
    if (!::GetMonitorInfo(::MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        Default();
        return;
    }
    info->ptMaxPosition = POINT{monitor.rcWork.left, monitor.rcWork.top};
    info->ptMaxSize = POINT{monitor.rcWork.right - monitor.rcWork.left, monitor.rcWork.bottom - monitor.rcWork.top};
}

// Activating the frame moves the focus to the layout's default window. A minimised frame is left
// alone, and so is one that loses activation to another window, since taking the focus then would
// pull it back.
void CMainFrameLayoutWnd::OnActivate(UINT state, CWnd* other, BOOL minimized) {
    CMDIFrameWnd::OnActivate(state, other, minimized);
    if (m_hWnd == nullptr || minimized || ::IsIconic(m_hWnd)) return;
    if (state == WA_INACTIVE && other != this) return;
    if (m_manager == nullptr) return;
    if (CLayout* current = m_manager->GetCurrentLayout()) current->FocusDefaultWindow();
}

// Both the maximise and the restore command arrive here; the present state of the target decides
// which is carried out, not the command that came in.
void CMainFrameLayoutWnd::OnMaximizeOrRestore() {
    if (!HasCaptionStyles()) {
        // A frame without caption buttons goes over its whole monitor.
        FitWindowToMonitor(m_hWnd);
        return;
    }
    HWND target = m_hWnd;
    bool maximized = IsMaximized();
    if (m_manager != nullptr && m_manager->GetCurrentLayout() != nullptr &&
        (m_manager->GetCurrentOptions() & kOptionCaptionToFocusWindow) != 0) {
        // The outermost layout window among the focus window's parents.
        CLayoutWnd* outer = nullptr;
        // The walk goes on up to the frame and overwrites each find, so the last layout window
        // met, the outermost, remains.
        for (HWND h = ::GetFocus(); h != nullptr && h != m_hWnd; h = ::GetParent(h))
            if (auto* w = dynamic_cast<CLayoutWnd*>(CWnd::FromHandlePermanent(h))) outer = w;
        // The id must have at least one bit of the permitted kinds and no bit outside them. An id
        // combining explorer and bin passes; with any further bit it fails and the frame stays the
        // target.
        if (outer != nullptr && outer != this && (outer->GetLayoutID() & kCaptionTargets) != 0 &&
            (outer->GetLayoutID() & ~kCaptionTargets) == 0) {
            // Target and state are replaced together; the frame's state paired with another window
            // would send the wrong one of the two commands.
            target = outer->GetLayoutHwnd();
            maximized = outer->IsMaximized();
        }
    }
    ::SendMessage(target, WM_SYSCOMMAND, maximized ? SC_RESTORE : SC_MAXIMIZE, 0);
}

// Shows the button that suits the frame's state: while maximised, restore appears and maximise is
// hidden, otherwise the reverse. If the layout keeps the frame always maximised, both are hidden.
// The early returns leave the button as it is, and SW_SHOWNA shows it without activating it.
void CMainFrameLayoutWnd::UpdateCaptionButton(CCmdUI* ui, bool showWhileMaximized) {
    if (ui == nullptr || !HasCaptionStyles() || m_manager == nullptr) return;
    CLayout* current = m_manager->GetCurrentLayout();
    if (current == nullptr) return;
    bool show = false;
    if ((current->GetAlwaysMaximizedWindows() & m_id) == 0) show = IsMaximized() == showWhileMaximized;
    if (ui->m_pOther != nullptr && ui->m_pOther->m_hWnd != nullptr)
        ::ShowWindow(ui->m_pOther->m_hWnd, show ? SW_SHOWNA : SW_HIDE);
}

void CMainFrameLayoutWnd::OnUpdateMaximize(CCmdUI* ui) { UpdateCaptionButton(ui, false); }
void CMainFrameLayoutWnd::OnUpdateRestore(CCmdUI* ui) { UpdateCaptionButton(ui, true); }
// The minimise button stays as it is.
void CMainFrameLayoutWnd::OnUpdateMinimize(CCmdUI*) {}

// The first page of the help and its index: the start page.
void CMainFrameLayoutWnd::OnHelpIndex() {
    CountHelpUse();
    AskApplicationForHelp(0, kHelpFinder);
}

void CMainFrameLayoutWnd::OnHelpShow() {
    CountHelpUse();
    // The frame's own help: the context of its resource.
    AskApplicationForHelp(HID_BASE_RESOURCE + m_nIDHelp, HELP_CONTEXT);
}

void CMainFrameLayoutWnd::OnHelpTopic() {
    CountHelpUse();
    AskApplicationForHelp(kHelpTopicOfCommand, HELP_CONTEXT);
}

// Title controls may sit in any top-level window of this thread, so all of these are searched, not
// only the frame. A missing disc or current project gives an empty title, which clears its
// controls.
void CMainFrameLayoutWnd::UpdateTitle() {
    if (m_hWnd == nullptr) return;
    IProjectServices& projects = ProjectServices();
    const ProjektInfo* disc = projects.GetDiscProject();
    const ProjektInfo* current = projects.GetCurrentPI();
    const std::string line = MakeCaptionLine(LoadStringTemp(kStringProjectLabel), MainFrameCaption(this));
    const std::string discTitle = disc != nullptr ? FileTitleOf(disc->pi_FileName) : std::string();
    const std::string currentTitle = current != nullptr ? FileTitleOf(GetProjektName(current)) : std::string();
    // The preview monitors' own captions come with the preview windows.
    const auto thread = plat::ui::CurrentThreadId();
    for (HWND top = ::GetTopWindow(nullptr); top != nullptr; top = ::GetWindow(top, GW_HWNDNEXT))
        if (::GetWindowThreadProcessId(top, nullptr) == thread) SetTitleControls(top, line, discTitle, currentTitle);
}

// --- frame services ----------------------------------------------------------------

bool GetMainFrameRect(RECT* rect) {
    CMDIFrameWnd* frame = GetMainFrameWindow();
    if (rect == nullptr || frame == nullptr || frame->m_hWnd == nullptr) return false;
    return ::GetWindowRect(frame->m_hWnd, rect) != FALSE;
}

// Also shows the frame and raises it to the top of the z-order. True means that a frame window
// existed to be moved.
bool SetMainFrameRect(const RECT& rect) {
    CMDIFrameWnd* frame = GetMainFrameWindow();
    if (frame == nullptr || frame->m_hWnd == nullptr) return false;
    ::SetWindowPos(frame->m_hWnd, HWND_TOP, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_SHOWWINDOW);
    return true;
}

// A saved project is named by its own folder and name, "/movies" and "a" giving "/movies/a"; a
// folder already ending in a slash gets no second one. Otherwise the document's path is used,
// which may be empty and is then left out of the stored list.
std::string OpenProjectFileName(const OpenProjectEntry& entry) {
    if (entry.project != nullptr && IsProjectSaved(entry.project)) {
        std::string folder = entry.project->pi_DirName;
        if (!folder.empty() && folder.back() != '/') folder += '/';
        return folder + (GetProjektName(entry.project) ? GetProjektName(entry.project) : "");
    }
    return entry.documentPath;
}

bool StoreOpenProjectList(const std::string& section, const std::vector<OpenProjectEntry>& documents,
                          const OpenProjectListWriter& writer) {
    // The old section goes first: if five files were stored before and two are now, file2 to file4
    // would otherwise remain.
    if (writer.deleteSection) writer.deleteSection(section);
    int written = 0;
    for (const OpenProjectEntry& entry : documents) {
        const std::string file = OpenProjectFileName(entry);
        if (file.empty() || !writer.writeText) continue;
        char key[32];
        std::snprintf(key, sizeof key, "file%d", written);
        // The number advances only after a successful write, so the keys run without gaps and
        // agree with the count. Of three documents whose second has no name, file0 and file1 are
        // written and count is 2.
        if (writer.writeText(section, key, file)) ++written;
    }
    // The result tells only whether the count was written; a file entry that failed shows up just
    // as a smaller count.
    return writer.writeInt && writer.writeInt(section, "count", written);
}

std::vector<OpenProjectEntry> OpenProjectDocuments() {
    std::vector<OpenProjectEntry> entries;
    CWinApp* app = AfxGetApp();
    if (app == nullptr) return entries;
    for (CDocTemplate* docTemplate : app->DocTemplates())
        for (CDocument* document : docTemplate->Documents()) {
            OpenProjectEntry entry;
            entry.documentPath = static_cast<const char*>(document->GetPathName());
            // The project is found through the document's first view; a document without views is
            // known by its path alone.
            if (!document->Views().empty()) entry.project = FindProjectOfView(document->Views().front());
            entries.push_back(std::move(entry));
        }
    return entries;
}

// The close sequence calls this before it closes the projects, because the list is taken from the
// documents open at that moment.
bool StoreOpenProjectListInProgramSettings(const std::string& section) {
    if (!HasApplicationProfile()) {
        TraceLine("Main frame: no settings file to keep the open projects in\n");
        return false;
    }
    OpenProjectListWriter writer;
    writer.deleteSection = [](const std::string& s) { ApplicationProfile().DeleteIniSection(s); };
    writer.writeText = [](const std::string& s, const std::string& key, const std::string& value) {
        return ApplicationProfile().WriteIniText(s, key, value, nullptr);
    };
    writer.writeInt = [](const std::string& s, const std::string& key, int value) {
        return ApplicationProfile().WriteIniInt(s, key, value, nullptr);
    };
    return StoreOpenProjectList(section, OpenProjectDocuments(), writer);
}
