/*
 * Keeps the state of one mouse gesture in a reference-counted object and finds the arranger window
 * its points refer to. A button-down starts the gesture, moves update the last point, and a
 * button-up or a move without the left button ends it. Each of these goes through StorePoint,
 * which converts to the arranger window's client coordinates, so points from different windows can
 * be compared. The factories check the project and its view mode, then log what cannot be dragged
 * yet and answer null.
 */
#include "app/arranger/mouse/mouse_handler.h"

#include <strings.h>

#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/arranger/draw_mode_table.h"
#include "app/views/draw_mode_window_map.h"
#include "app/views/project_view.h"
#include "core/log/logger.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/project_info.h"
#include "model/insert/dropped_files.h"
#include "model/media/file_kinds.h"
#include "platform/ui/window_tree.h"

namespace {

// Counted by the base class's constructor and destructor, so derived handlers need no code of
// their own for it.
std::atomic<int> g_live{0};
HWND g_windowOverride = nullptr;

// Kinds the extension decides, whatever the readers say.
constexpr int32_t kKindObjectFile = 111;
constexpr int32_t kKindCtfFile = 201;

// Logs once per distinct text for the life of the process, so calls repeated on every mouse move
// do not flood the log.
void Unavailable(const char* what) {
    static std::mutex lock;
    static std::set<std::string> told;
    std::lock_guard guard(lock);
    if (told.insert(what).second) TraceLine("Arranger: %s is not available in this build yet\n", what);
}

// Ignores case. The length test comes first, since a path shorter than the extension would put the
// compare before its start.
bool HasExtension(const char* path, const char* extension) {
    const size_t n = std::strlen(path), e = std::strlen(extension);
    return n >= e && strcasecmp(path + n - e, extension) == 0;
}

}  // namespace

// Tests' windows of single projects.
std::vector<std::pair<const ProjektInfo*, HWND>>& ProjectWindowOverrides() {
    // Allocated once and never destroyed, so it stays usable while other statics are torn down at
    // exit.
    static auto& overrides = *new std::vector<std::pair<const ProjektInfo*, HWND>>;
    return overrides;
}

// The first match wins: the project's own override, then the one for all projects, then the view's
// window. In the override list the project is compared by address only.
HWND ArrangerWindowOf(ProjektInfo* pi) {
    if (pi == nullptr) return nullptr;
    for (const auto& [project, window] : ProjectWindowOverrides())
        if (project == pi) return window;
    if (g_windowOverride != nullptr) return g_windowOverride;
    CWem4View* view = GetProjectView(pi);
    return view != nullptr ? view->m_hWnd : nullptr;
}

void SetArrangerWindowOverride(HWND window) { g_windowOverride = window; }

void SetArrangerWindowOverrideFor(const ProjektInfo* pi, HWND window) {
    auto& overrides = ProjectWindowOverrides();
    // Removing the old entry first keeps at most one per project, and a null window then simply
    // leaves it removed.
    std::erase_if(overrides, [&](const auto& o) { return o.first == pi; });
    if (pi != nullptr && window != nullptr) overrides.emplace_back(pi, window);
}

CMouseHandler::CMouseHandler() { ++g_live; }
CMouseHandler::~CMouseHandler() { --g_live; }
int CMouseHandler::LiveCount() { return g_live.load(); }

HRESULT CMouseHandler::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!IsEqualIID(iid, IID_IUnknown) && !IsEqualIID(iid, IID_IMouseHandler)) return E_NOINTERFACE;
    *out = static_cast<IMouseHandler*>(this);
    AddRef();
    return S_OK;
}

ULONG CMouseHandler::AddRef() { return static_cast<ULONG>(++refs_); }

// The count starts at 0, so whoever creates a handler must take the first reference. The result is
// kept in a local because the members are gone after the delete.
ULONG CMouseHandler::Release() {
    const LONG left = --refs_;
    if (left == 0) delete this;
    return static_cast<ULONG>(left);
}

bool CMouseHandler::SetDragFile(const char* path) {
    if (path == nullptr || *path == '\0') {
        path_[0] = '\0';
        kind_ = 0;
        mediaKind_ = 0;
        kindInfo_ = GUID{};
        return false;
    }
    const size_t length = std::strlen(path);
    // The terminator needs a byte too: with a field of 260, a path of 259 bytes fits and one of
    // 260 is refused, which also clears the earlier path and kinds.
    if (length >= sizeof path_) {
        // A path too long for the field is refused, never cut.
        TraceLine("MouseHandler: drag file path of %zu bytes is too long: %s\n", length, path);
        return SetDragFile(nullptr);
    }
    std::memcpy(path_, path, length + 1);
    kind_ = GetFileKindInfo(path_, "MouseHandler", __LINE__, &kindInfo_);
    // Taken from the kind the readers found, before the extension may replace it: an .x3d file
    // gets kind 111 but keeps this earlier answer.
    mediaKind_ = IsMediaKind(kind_);
    if (HasExtension(path_, ".x3d")) kind_ = kKindObjectFile;
    if (HasExtension(path_, ".ctf")) kind_ = kKindCtfFile;
    return true;
}

bool CMouseHandler::StorePoint(ProjektInfo* pi, HWND window, int32_t x, int32_t y) {
    const HWND arranger = ArrangerWindowOf(pi);
    if (pi == nullptr || window == nullptr || arranger == nullptr) return false;
    POINT p{x, y};
    // A point (5, 5) in a child window placed at (100, 20) of the arranger's client area becomes
    // (105, 25).
    if (window != arranger) ::MapWindowPoints(window, arranger, &p, 1);
    lastPoint_ = p;
    return true;
}

bool CMouseHandler::OnButtonDown(ProjektInfo* pi, PlayListEntry*, HWND window, UINT, int32_t x, int32_t y) {
    Reset();
    active_ = true;
    return StorePoint(pi, window, x, y);
}

// A move without a gesture still updates the last point but answers false.
bool CMouseHandler::OnMouseMove(ProjektInfo* pi, int32_t, HWND window, UINT keys, int32_t x, int32_t y,
                                bool keepDragging) {
    if (active_ && (keys & MK_LBUTTON) == 0) {
        // The button came up where we did not hear it: the gesture ends here.
        OnButtonUp(pi, nullptr, window, keys, x, y);
        return false;
    }
    StorePoint(pi, window, x, y);
    return active_ && keepDragging;
}

bool CMouseHandler::OnButtonUp(ProjektInfo* pi, PlayListEntry*, HWND window, UINT, int32_t x, int32_t y) {
    active_ = false;
    return StorePoint(pi, window, x, y);
}

bool CDrawModeWindowMouseHandler::OnMouseMove(ProjektInfo* pi, int32_t value, HWND window, UINT keys, int32_t x,
                                              int32_t y, bool keepDragging) {
    // The base runs first, so the point is stored and a lost button-up ends the gesture even
    // though the answer here is false either way.
    if (!CMouseHandler::OnMouseMove(pi, value, window, keys, x, y, keepDragging)) return false;
    // The draw-mode window's mouse interface is not built: no feedback is shown.
    Unavailable("the draw-mode window's drop feedback");
    return false;
}

IMouseHandler* CreateFileMouseHandler(const char* path) {
    ProjektInfo* pi = ArrangerServices().GetCurrentPI();
    if (pi == nullptr) return nullptr;
    (void)path;
    if (IsStoryboardViewMode(pi)) {
        Unavailable("dragging files over the storyboard");
        return nullptr;
    }
    Unavailable("dragging files over the timeline");
    return nullptr;
}

// The project supplies only the path; the view mode is read from the current project.
IMouseHandler* CreateFileMouseHandlerForProject(ProjektInfo* recordProject) {
    return CreateFileMouseHandler(recordProject != nullptr ? recordProject->pi_SourceFileName : "");
}

IMouseHandler* CreateStoryBoardMouseHandler(ProjektInfo* pi) {
    if (pi == nullptr || !IsStoryboardViewMode(pi)) return nullptr;
    Unavailable("dragging storyboard slots");
    return nullptr;
}

IMouseHandler* CreateDrawModeWindowMouseHandler(ProjektInfo* pi, PlayListEntry* object) {
    if (pi == nullptr || object == nullptr) return nullptr;
    Unavailable("the draw-mode window's mouse interface");
    return nullptr;
}

void ReleaseMouseHandler(IMouseHandler** handler) {
    if (handler == nullptr || *handler == nullptr) return;
    // The caller's pointer is cleared before the release, so nothing run by the handler's
    // destruction can reach it through that pointer.
    IMouseHandler* h = *handler;
    *handler = nullptr;
    h->Release();
}
