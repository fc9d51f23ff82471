/*
 * Keeps a registry of the live preview windows, shares the roles out among them and decides which
 * project each one shows. A window enters the registry when it is constructed and gets its key
 * before its window is made; from then on a test of the project against that key decides what it
 * takes. Later project changes go through SetGraphicsWindowProject, which keeps monitor placement,
 * title and time line strip in step. Focus and activation messages choose the main window, whose
 * mark is then written into the keys. The free functions near the end find windows by role or by
 * project and act on them.
 */
#include "app/preview/ui/graphics_window_ex.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "app/preview/graphics_window_roles.h"
#include "app/preview/preview_state.h"
#include "app/preview/transport_commands.h"
#include "app/preview/graphics_marker_data.h"
#include "app/preview/ui/graphics_timeline_strip.h"
#include "app/preview/ui/graphics_window_drop.h"
#include "app/preview/ui/graphics_window_sizes.h"
#include "app/shell/program_settings_file.h"
#include "app/shell/wem4_app.h"
#include "core/events/program_event_services.h"
#include "core/files/path_helpers_names.h"
#include "core/log/logger.h"
#include "core/text/text_helpers.h"
#include "core/usage/feature_use.h"
#include "engine/audio/play/play_unit.h"
#include "engine/video/modes/video_mode_owner.h"
#include "engine/video/output/output_draw.h"
#include "gui/program/tuvo_drag_data.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/markers/play_cursor.h"
#include "model/objects/object_queries.h"
#include "model/projects/movie_format_services.h"
#include "model/records/sample_memory_playback.h"

IMPLEMENT_DYNCREATE(CGraphicsEx, CGraphicsLayoutWnd)

namespace {

// Every live window; the user-interface thread alone touches it.
std::vector<CGraphicsEx*>& Registry() {
    // Allocated once and not freed, so a window destroyed late in the program's exit still finds a
    // valid registry.
    static std::vector<CGraphicsEx*>* windows = new std::vector<CGraphicsEx*>();
    return *windows;
}

// Word 4 of every key follows the main window.
void MarkMainInKeys() {
    // Rewrites the mark in each key instead of moving it from one to another, so two windows can't
    // both carry it. When the main window is null or not registered, no key has the mark.
    CGraphics* main = MainGraphics();
    for (CGraphicsEx* w : Registry()) {
        w->MarkMain(w == main);
    }
}

void RefreshMonitorOf(CGraphics* w) {
    if (w == nullptr) return;
    if (CPreviewMonitor* monitor = w->GetMonitor()) monitor->RefreshOutputDevice(true);
}

// The focus may sit in a control of the window, so descendants count as well as the window itself.
bool HasFocusIn(const CGraphics* w) {
    const HWND focus = ::GetFocus();
    return focus != nullptr && w->m_hWnd != nullptr && (focus == w->m_hWnd || ::IsChild(w->m_hWnd, focus));
}

}  // namespace

// The playing project is stored without asking whether the window accepts it, because the key is
// not set yet. AcceptedProject does that test whenever the project is read.
CGraphicsEx::CGraphicsEx() : markers_(std::make_shared<CGraphicsMarkerData>()) {
    Registry().push_back(this);
    shown_ = GetPlayingProject();
}

CGraphicsEx::~CGraphicsEx() {
    // Listening stops first, so that no project event reaches a window that is half taken down.
    // WM_DESTROY does the same; this covers a window that goes without that message.
    Listen(false);
    strip_.reset();
    if (dropTarget_ != nullptr) {
        if (m_hWnd != nullptr) dropTarget_->Revoke(m_hWnd);
        // A drag that still holds the target finds no window behind it.
        dropTarget_->Detach();
        // Gives back only the window's own reference. The target lives on while a drag holds
        // another, which is why it was detached first.
        dropTarget_->Release();
        dropTarget_ = nullptr;
    }
    std::vector<CGraphicsEx*>& registry = Registry();
    // A main window that goes needs a successor: first a window that holds the focus, otherwise
    // the one registered longest, chosen below. If no window is left, the main window stays null.
    if (MainGraphics() == this) {
        SetMainGraphics(nullptr);
        for (CGraphicsEx* w : registry)
            if (w != this && HasFocusIn(w)) {
                SetMainGraphics(w);
                break;
            }
    }
    // This window has to leave the registry before the fallback takes the front entry, or it could
    // choose itself.
    registry.erase(std::remove(registry.begin(), registry.end(), this), registry.end());
    if (MainGraphics() == nullptr && !registry.empty()) SetMainGraphics(registry.front());
    // A copy: assigning roles may swap projects, never the registry.
    const std::vector<CGraphicsEx*> remaining = registry;
    // When one of two windows goes, the survivor is alone and gets roles 1 and 3 together again.
    for (CGraphicsEx* w : remaining) w->AssignGraphicsWindowRoles();
    MarkMainInKeys();
}

// The given key is only a starting point: the assignment that follows may replace its roles at
// once, as it does for a lone window.
void CGraphicsEx::SetGraphicsWindowKey(const GraphicsWindowKey& key) {
    CopyGraphicsWindowKey(&key_, &key);
    AssignGraphicsWindowRoles();
}

void CGraphicsEx::AssignGraphicsWindowRoles() {
    const std::vector<CGraphicsEx*>& registry = Registry();
    // The main window's mark is not a role: it stays as it is.
    auto withRoles = [](const GraphicsWindowKey& old, std::initializer_list<int32_t> roles) {
        GraphicsWindowKey key;
        // Each role is stored in the word of its own number: roles 2 and 3 give words[2] = 2 and
        // words[3] = 3.
        for (int32_t role : roles) key.words[role] = role;
        key.words[kGraphicsRoleMainWindow] = old.words[kGraphicsRoleMainWindow];
        return key;
    };
    if (registry.size() == 1) {
        registry.front()->key_ = withRoles(registry.front()->key_, {kGraphicsRoleProgram, kGraphicsRoleSource});
        registry.front()->ApplyRoleToControls();
        return;
    }
    if (registry.size() != 2) return;
    CGraphicsEx* source = nullptr;
    CGraphicsEx* program = nullptr;
    // Each window lands in one of the two pointers. If neither or both hold role 2, one pointer
    // stays null and the roles are left as they are.
    for (CGraphicsEx* w : registry) (w->HasRole(kGraphicsRoleSourceWindow) ? source : program) = w;
    if (source == nullptr || program == nullptr) return;
    // Both keys are final before controls or projects are touched, because
    // SetGraphicsWindowProject tests a project against the key of its window.
    source->key_ = withRoles(source->key_, {kGraphicsRoleSourceWindow, kGraphicsRoleSource});
    program->key_ = withRoles(program->key_, {kGraphicsRoleProgram});
    source->ApplyRoleToControls();
    program->ApplyRoleToControls();
    if (!GraphicsWindowAcceptsProject(program->shown_, GraphicsWindowKeyOf(kGraphicsRoleProgram))) {
        // Both projects are read before the first call, which already overwrites the program
        // window's project. Each window still tests what it is handed and ends up empty if it does
        // not accept it.
        ProjektInfo* media = program->shown_;
        ProjektInfo* previous = source->shown_;
        program->SetGraphicsWindowProject(previous, false, false);
        source->SetGraphicsWindowProject(media, false, false);
    }
}

// The stored project can fail this test: the constructor stores it unchecked, and the roles may
// change afterwards.
ProjektInfo* CGraphicsEx::AcceptedProject() const {
    return GraphicsWindowAcceptsProject(shown_, key_) ? shown_ : nullptr;
}

// There are three cases. The same project again matters only if its aspect ratio has changed; a
// new project the key accepts is taken over; any other one empties the window instead of leaving
// the old project in place.
void CGraphicsEx::SetGraphicsWindowProject(ProjektInfo* pi, bool redraw, bool takeFocus) {
    if (pi != nullptr && pi == shown_) {
        const double aspect = MovieFormatServices().GetAspectRatio(pi);
        // The tolerance ignores rounding noise. A change from 1.333333 to 1.777778 places the
        // monitors of all registered windows again, not just this one's.
        if (std::fabs(aspect - aspect_) >= 1e-6) {
            aspect_ = aspect;
            for (CGraphicsEx* w : Registry()) w->UpdateMonitorPlacement();
        }
    } else if (pi != shown_ && GraphicsWindowAcceptsProject(pi, key_)) {
        // The two are changed together: role tests read shown_, while the strip is handed
        // GetShownProject.
        shown_ = pi;
        SetShownProject(pi);
        // Stored so that a later call with the same project can tell a changed format from a plain
        // repeat.
        aspect_ = MovieFormatServices().GetAspectRatio(pi);
        for (CGraphicsEx* w : Registry()) w->UpdateMonitorPlacement();
        if (redraw) DrawRealTimeBMPandAvi(pi, GetPlayCursorPosition(pi), 0);
        UpdateTitle();
    } else if (pi != shown_) {
        shown_ = nullptr;
        SetShownProject(nullptr);
        // Without a project there is no frame to draw, so the output is refreshed and the owner
        // repainted instead.
        if (redraw) {
            if (CPreviewMonitor* monitor = GetMonitor()) {
                monitor->RefreshOutputDevice(true);
                monitor->RepaintOwner();
            }
        }
        UpdateTitle();
    }
    // Runs in all cases, so a repeated call with the same project still brings the strip up to
    // date.
    FollowTimeLine();
    // Focus is taken only if a project is left to show. Taking it sends WM_SETFOCUS, which also
    // makes this the main window.
    if (takeFocus && shown_ != nullptr && m_hWnd != nullptr) ::SetFocus(m_hWnd);
}

// WM_IDLEUPDATECMDUI calls this too, so the strip catches up with cursor and range at idle time
// without being told of their changes.
void CGraphicsEx::FollowTimeLine() {
    if (strip_ == nullptr || strip_->m_hWnd == nullptr) return;
    strip_->ShowProject(GetShownProject());
    strip_->Follow();
}

void CGraphicsEx::qzbddInstantiateUnknownControl(CQZ_Sender* sender, const std::string& name, const RECT& position,
                                                 bool create, CWnd** control) {
    CGraphicsLayoutWnd::qzbddInstantiateUnknownControl(sender, name, position, create, control);
    // A second request while a strip exists leaves that strip alone. If creation fails below,
    // strip_ stays null, and the methods that use the strip check for that.
    if (name != kGraphicsTimeLineName || strip_ != nullptr || m_hWnd == nullptr) return;
    auto strip = std::make_unique<CGraphicsTimeLineStrip>(markers_);
    if (!strip->CreateStrip(this, position)) {
        TraceAtLoggerLevel("Preview window: its time line strip could not be made");
        return;
    }
    // Kept in the layout's design coordinates. PlaceTimeLine computes from this rectangle, not
    // from the strip's last position, so repeated resizing adds up no drift.
    stripLayout_ = position;
    strip_ = std::move(strip);
    strip_->ShowProject(GetShownProject());
    if (control != nullptr) *control = strip_.get();
}

void CGraphicsEx::qzbddApplyUnknownTemplate(CQZ_Sender* sender, const std::string& name,
                                            const std::string& templateName, const RECT& position, bool create,
                                            HWND* window, int* id, CQZControlTemplateCacheEntry* templateFile) {
    CGraphicsLayoutWnd::qzbddApplyUnknownTemplate(sender, name, templateName, position, create, window, id,
                                                  templateFile);
    // The base class has answered first; for the strip its answer is replaced by the strip's own
    // window and ID. The window may already differ from its design size, so the strip is placed
    // right away.
    if (name != kGraphicsTimeLineName || strip_ == nullptr) return;
    if (window != nullptr) *window = strip_->m_hWnd;
    if (id != nullptr) *id = static_cast<int>(kGraphicsTimeLineId);
    PlaceTimeLine();
}

void CGraphicsEx::qzbddDestroyUnknownControl(CQZ_Sender* sender, const std::string& name, const RECT& position,
                                             bool create) {
    CGraphicsLayoutWnd::qzbddDestroyUnknownControl(sender, name, position, create);
    // Clearing the pointer also lets a later instantiate request make a new strip.
    if (name == kGraphicsTimeLineName) strip_.reset();
}

void CGraphicsEx::PlaceTimeLine() {
    if (strip_ == nullptr || strip_->m_hWnd == nullptr || m_hWnd == nullptr) return;
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    const SIZE design = LayoutClientSize();
    const RECT& r = stripLayout_;
    // With a design of 400x300, a strip at (10, 250)-(390, 290) and a client area of 600x500,
    // right is 600 - (400 - 390) = 590, top is 250 + 200 = 450 and bottom is 490. In a client area
    // narrower than the margins, right is held at left, so the width is zero and not negative.
    const int left = r.left, right = std::max(left, static_cast<int>(client.right - (design.cx - r.right)));
    const int top = r.top + (client.bottom - design.cy), bottom = r.bottom + (client.bottom - design.cy);
    RECT now{};
    ::GetWindowRect(strip_->m_hWnd, &now);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&now), 2);
    // MoveWindow repaints, so it is called only if the rectangle really differs.
    if (now.left != left || now.top != top || now.right != right || now.bottom != bottom)
        ::MoveWindow(strip_->m_hWnd, left, top, right - left, bottom - top, TRUE);
}

// The key is set before the base class makes the window, so the roles are known while it is being
// made. The record control does not exist yet at this point; WM_INITDIALOG applies the role to it.
int CGraphicsEx::CreateLayoutWindow(CWnd* parent, layout::_tLayoutWndID id, const char* caption) {
    if (id == layout::LAYOUT_WINDOW_VISIBLE_VIDEO) SetGraphicsWindowKey(GraphicsWindowKeyOf(kGraphicsRoleProgram));
    if (id == layout::LAYOUT_WINDOW_VISIBLE_VIDEO2)
        SetGraphicsWindowKey(GraphicsWindowKeyOf(kGraphicsRoleSourceWindow));
    // The key may just have been replaced, so the main marks are written again.
    MarkMainInKeys();
    return CGraphicsLayoutWnd::CreateLayoutWindow(parent, id, caption);
}

// A lone window holds role 1 as well as role 3 and therefore gets 6; the source window of a pair
// gets 2.
uint32_t CGraphicsEx::MonitorOwnerFlags() const { return HasRole(kGraphicsRoleProgram) ? 6u : 2u; }

void CGraphicsEx::ApplyRoleToControls() {
    if (m_hWnd == nullptr) return;
    const HWND record = ::GetDlgItem(m_hWnd, kGraphicsRecordControlId);
    if (record == nullptr) return;
    if (!HasRole(kGraphicsRoleSource)) {
        // Only a control found visible here is marked as hidden by the role, and only a marked one
        // is shown again below.
        if (::IsWindowVisible(record)) recordHidden_ = true;
        ::ShowWindow(record, SW_HIDE);
    } else if (recordHidden_) {
        recordHidden_ = false;
        ::ShowWindow(record, SW_SHOWNA);
    }
}

bool CGraphicsEx::CanDragMedia() const {
    if (!HasRole(kGraphicsRoleSource)) return false;
    ProjektInfo* pi = AcceptedProject();
    return pi != nullptr && GraphicsProjectKinds().IsLoaded(pi) && !IsShownProjekt(pi);
}

DWORD CGraphicsEx::StartMediaDrag() {
    if (!CanDragMedia() || m_hWnd == nullptr) return DROPEFFECT_NONE;
    std::vector<ProjektInfo*> media{AcceptedProject()};
    // The drag takes the mouse, so the button's release does not reach this window. Without the
    // reset, the next move could start another drag.
    buttonDown_ = false;
    // The callback refers to the local vector, so it must not be kept beyond this call.
    return RunTuvoDrag(this, dropTarget_, [&media](COleDataSource* source) {
        PutProjectsOnDataSource(&media, source, kTuvoDragFromProjectBin);
    });
}

void CGraphicsEx::CountWindowUse() const {
    // Only while the program runs: not for windows a failed start-up or the shut-down takes down.
    auto* app = dynamic_cast<CWem4App*>(AfxGetApp());
    if (app == nullptr || app->State() < kApplicationStateRunning) return;
    // A lone window has no role 2 and so counts as a program monitor, although it shows media too.
    vidcraft::RecordFeatureUse(HasRole(kGraphicsRoleSourceWindow) ? kSourceMonitorUse : kProgramMonitorUse,
                               kWindowUseSection, vidcraft::kFeatureUseExactKey);
}

// An ordinary close asks for removal twice, at WM_DESTROY and in the destructor, so removing a
// listener that is already gone has to be harmless.
void CGraphicsEx::Listen(bool on) {
    CGeneralProgramListenerAccu* accu = ProgramEventModel().ListenerAccu();
    if (accu == nullptr) return;
    if (on) {
        accu->AddProjectListener(this);
    } else {
        accu->RemoveProjectListener(this);
    }
}

void CGraphicsEx::OnProjectRemoved(ProjektInfo* pi) {
    if (pi != nullptr && pi == shown_) SetGraphicsWindowProject(nullptr, true, false);
}

// Starts from the EMPTY text, which stays the answer for a null project and for a preview project
// whose first object is absent or unnamed.
std::string GraphicsWindowProjectName(const ProjektInfo* pi) {
    std::string name = LoadStringTempOr(kStringEmptyMonitor, "EMPTY");
    if (pi == nullptr) return name;
    if (IsPreviewProjekt(pi)) {
        const PlayListEntry* first = GetFirstObject(const_cast<ProjektInfo*>(pi), nullptr);
        // The name is a fixed array that may be full without a terminating zero, so its length is
        // bounded by the array size.
        if (first != nullptr && first->ple_Name[0] != '\0')
            name.assign(first->ple_Name, strnlen(first->ple_Name, sizeof first->ple_Name));
        return name;
    }
    const std::string file(pi->pi_FileName, strnlen(pi->pi_FileName, sizeof pi->pi_FileName));
    if (!IsShownProjekt(pi)) return file;
    // For "D:/films/Trip.mvm" the last separator is at 8, so the base name starts at 9 and is
    // "Trip.mvm". A name without a separator is used whole.
    const size_t slash = file.find_last_of("/\\");
    char cleaned[sizeof pi->pi_FileName] = {};
    const std::string base = file.substr(slash == std::string::npos ? 0 : slash + 1);
    // On failure the buffer is emptied, so no half-written name reaches the title.
    if (!StripExtensionAndClean(cleaned, sizeof cleaned, base.c_str())) cleaned[0] = '\0';
    name = cleaned;
    if (GetChangeCount(pi) > 0) name += " *";
    return name;
}

std::string GraphicsWindowCaption(const std::string& title, const std::string& name) {
    return title.empty() ? name : title + ": " + name;
}

// Uses the accepted project, so a project that is stored but does not suit the window's roles is
// titled as if there were none.
void CGraphicsEx::UpdateTitle() {
    if (m_hWnd == nullptr) return;
    SetWindowText(GraphicsWindowCaption(TitleText(), GraphicsWindowProjectName(AcceptedProject())).c_str());
}

LRESULT CGraphicsEx::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            // The window is a dialog: it listens once its controls are made.
            const LRESULT r = CGraphicsLayoutWnd::WindowProc(message, wParam, lParam);
            Listen(true);
            ApplyRoleToControls();
            // The target is made once and kept until the destructor. If registering fails, the
            // window works on without taking drops.
            if (dropTarget_ == nullptr) dropTarget_ = new CGraphicsDropTarget(this);
            if (FAILED(dropTarget_->Register(m_hWnd)))
                TraceAtLoggerLevel("Preview window: it takes no drops (its drop target could not be registered)");
            return r;
        }
        case WM_DESTROY:
            // This comes before the base class handles the message, because revoking the drop
            // target needs the live window handle.
            Listen(false);
            CountWindowUse();
            if (dropTarget_ != nullptr) dropTarget_->Revoke(m_hWnd);
            return CGraphicsLayoutWnd::WindowProc(message, wParam, lParam);
        case WM_ACTIVATE: {
            const LRESULT r = CGraphicsLayoutWnd::WindowProc(message, wParam, lParam);
            // Deactivation is ignored, so a window stays main until another one is activated or
            // focused.
            if (LOWORD(wParam) == WA_ACTIVE || LOWORD(wParam) == WA_CLICKACTIVE) SetMainGraphicsWindow(this, true);
            return r;
        }
        case WM_SIZE: {
            const LRESULT r = CGraphicsLayoutWnd::WindowProc(message, wParam, lParam);
            // The base class handles the new size first; the strip is then fitted to the resulting
            // client area.
            PlaceTimeLine();
            return r;
        }
        case WM_IDLEUPDATECMDUI: FollowTimeLine(); break;
        case WM_LBUTTONDOWN:
            buttonDown_ = true;
            // The coordinates are signed: 0xFFFB means -5, left of or above the client area, and
            // would read as 65531 without the cast.
            downAt_ = POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            break;
        case WM_LBUTTONUP: buttonDown_ = false; break;
        case WM_MOUSEMOVE: {
            // A pull past the drag distance with the button held drags the media out.
            const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            // The distance must be exceeded, not just reached: with a system value of 4, a pull of
            // 4 pixels does nothing and one of 5 starts the drag. That move is then not passed to
            // the base class.
            if (buttonDown_ && (wParam & MK_LBUTTON) != 0 && CanDragMedia() &&
                (std::abs(p.x - downAt_.x) > ::GetSystemMetrics(SM_CXDRAG) ||
                 std::abs(p.y - downAt_.y) > ::GetSystemMetrics(SM_CYDRAG))) {
                StartMediaDrag();
                return 0;
            }
            // A release outside the window may never arrive here as WM_LBUTTONUP. The first move
            // without the button clears the stale press.
            if ((wParam & MK_LBUTTON) == 0) buttonDown_ = false;
            break;
        }
        case WM_SETFOCUS: {
            const LRESULT r = CGraphicsLayoutWnd::WindowProc(message, wParam, lParam);
            SetMainGraphicsWindow(this, true);
            return r;
        }
        default: break;
    }
    return CGraphicsLayoutWnd::WindowProc(message, wParam, lParam);
}

const std::vector<CGraphicsEx*>& RegisteredGraphicsWindows() { return Registry(); }

// The main window is answered before the search because it may be a plain CGraphics outside the
// registry. Callers that need a project therefore cast the result.
CGraphics* LookUpGraphicsWindow(const GraphicsWindowKey& key) {
    if (GraphicsWindowKeyHasKind(key, kGraphicsRoleMainWindow)) return MainGraphics();
    for (CGraphicsEx* w : Registry())
        if (GraphicsWindowKeysOverlap(w->Key(), key)) return w;
    return nullptr;
}

CGraphicsEx* FindGraphicsWindowShowing(const ProjektInfo* pi) {
    for (CGraphicsEx* w : Registry())
        if (GraphicsWindowAcceptsProject(pi, w->Key())) return w;
    return nullptr;
}

void ShowProjectInGraphicsWindows(ProjektInfo* pi, bool makeMain, bool takeFocus) {
    // A copy: a window's focus or drawing never changes the registry, but stays safe if it did.
    const std::vector<CGraphicsEx*> windows = Registry();
    for (CGraphicsEx* w : windows) {
        if (!GraphicsWindowAcceptsProject(pi, w->Key())) continue;
        // The old preview stops before its window changes projects. A lone window holds role 3 as
        // well, so this also applies when an arrangement is shown in it.
        if (w->HasRole(kGraphicsRoleSource) && IsPlayingNow(nullptr, 0)) StopPreview(GetPlayingProject());
        w->SetGraphicsWindowProject(pi, false, takeFocus);
        SetPendingPreviewFile(nullptr);
        if (makeMain) {
            // The window is main only while its frame is drawn; the previous main window then gets
            // the place back. If there was none, the new window keeps it. With takeFocus the focus
            // may already have made this window main, and then it is its own predecessor.
            CGraphics* previous = MainGraphics();
            SetMainGraphicsWindow(w, true);
            DrawRealTimeBMPandAvi(pi, GetPlayCursorPosition(pi), 0);
            if (previous != nullptr) SetMainGraphicsWindow(previous, true);
        }
        UpdateRangeInfoDisplay(pi);
    }
}

// Without activate nothing happens at all, and null cannot clear the main window; the destructor
// calls SetMainGraphics directly for that.
void SetMainGraphicsWindow(CGraphics* window, bool activate) {
    if (!activate || window == nullptr) return;
    SetMainGraphics(window);
    MarkMainInKeys();
    RefreshMonitorOf(window);
}

ProjektInfo* GetGraphicsWindowProject(const GraphicsWindowKey& key) {
    auto* w = dynamic_cast<CGraphicsEx*>(LookUpGraphicsWindow(key));
    return w != nullptr ? w->AcceptedProject() : nullptr;
}

CGraphicsEx* FindGraphicsWindowOfProject(const ProjektInfo* pi) { return FindGraphicsWindowShowing(pi); }

void ClearGraphicsWindowProject(const GraphicsWindowKey& key) {
    if (auto* w = dynamic_cast<CGraphicsEx*>(LookUpGraphicsWindow(key))) w->SetGraphicsWindowProject(nullptr, true, false);
}

ProjektInfo* GetShownGraphicsProject() {
    auto* main = dynamic_cast<CGraphicsEx*>(MainGraphics());
    if (main != nullptr && main->m_hWnd != nullptr && IsVideoModeOwnerActive(main->GetMonitor()))
        if (ProjektInfo* pi = main->AcceptedProject()) return pi;
    return GetPlayingProject();
}

void MakeProgramMonitorMain() {
    if (CGraphics* w = LookUpGraphicsWindow(GraphicsWindowKeyOf(kGraphicsRoleProgram))) SetMainGraphicsWindow(w, true);
}

bool ProgramGraphicsWindowAccess::IsMainFullScreen() {
    CGraphics* main = FindGraphicsWindow(kGraphicsRoleMainWindow);
    return main != nullptr && main->IsFullScreen();
}

// The result says that a main window was found, not that its mode changed. A window already in the
// wanted mode is left alone by SwitchFullScreen.
bool ProgramGraphicsWindowAccess::SetMainFullScreen(bool on) {
    CGraphics* main = FindGraphicsWindow(kGraphicsRoleMainWindow);
    if (main == nullptr) return false;
    if (auto* ex = dynamic_cast<CGraphicsEx*>(main)) {
        ex->SwitchFullScreen(on);
    } else {
        main->SetFullScreen(on);
    }
    return true;
}

HWND ProgramGraphicsWindowAccess::WindowOfRole(int32_t role) {
    CGraphics* w = FindGraphicsWindow(role);
    return w != nullptr ? w->m_hWnd : nullptr;
}

bool ProgramGraphicsWindowAccess::FitMainToProject(ProjektInfo* pi, uint32_t options) {
    return FitMainPreviewToProject(pi, options);
}

void ProgramGraphicsWindowAccess::RelayoutWindows(ProjektInfo* pi, SIZE size, double aspect, double frameRate) {
    RelayoutGraphicsWindows(pi, size, aspect, frameRate);
}

ProgramGraphicsWindowAccess& ProgramGraphicsWindows() {
    // Never deleted, so the reference handed out stays valid until the process ends.
    static ProgramGraphicsWindowAccess* access = new ProgramGraphicsWindowAccess();
    return *access;
}
