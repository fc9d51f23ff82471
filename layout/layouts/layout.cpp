/*
 * Keeps the state of one window layout: its windows, their places, anchors and stacking. A
 * description fills the default infos, EnsureWindow copies these into the current infos once per
 * window, and the current infos then serve positions, flags and saving. Places are stored as
 * content rectangles and turned into window rectangles on the way out, by the live window when
 * there is one. Calculate leaves the work to a calculator and takes first places back as saved
 * positions. RememberZOrder and RestoreZOrder carry the stacking through insertAfter.
 */
#include "layout/layouts/layout.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "core/config/program_folders.h"
#include "core/log/logger.h"
#include "engine/video/geometry/object_geometry.h"
#include "layout/records/display_list.h"
#include "layout/records/layout_files.h"
#include "layout/windows/window_frame.h"
#include "platform/ui/monitors.h"
#include "platform/ui/window_tree.h"

namespace layout {
namespace {

// The sizes are compared first because std::equal reads as many characters of b as a has. The
// casts keep negative char values away from tolower, which is undefined for them.
bool SameNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The window IDs in table order.
std::vector<_tLayoutWndID> AllWindowIds() {
    std::vector<_tLayoutWndID> ids;
    const SymbolTable& t = WindowIdSymbols();
    for (size_t i = 0; i < t.count; ++i) ids.push_back(t.symbols[i].value);
    return ids;
}

// The structure size must be set before GetMonitorInfo is called. Without a monitor both
// rectangles are empty, so width and height come out as 0.
MONITORINFO InfoOf(HMONITOR monitor) {
    MONITORINFO info{sizeof(MONITORINFO), {}, {}, 0};
    if (monitor == nullptr || !GetMonitorInfo(monitor, &info)) info.rcMonitor = info.rcWork = RECT{0, 0, 0, 0};
    return info;
}

HMONITOR PrimaryMonitor() {
    const POINT origin{0, 0};
    return MonitorFromPoint(origin, MONITOR_DEFAULTTOPRIMARY);
}

int32_t Width(const RECT& r) { return r.right - r.left; }
int32_t Height(const RECT& r) { return r.bottom - r.top; }

// A screen rectangle of a child window into its parent's client coordinates.
void ScreenToParent(HWND hwnd, RECT& r) {
    // GetParent answers with the owner for an owned pop-up, so callers test IsChildWindow first.
    const HWND parent = GetParent(hwnd);
    if (parent == nullptr) return;
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    MapWindowPoints(nullptr, parent, corners, 2);
    r = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

bool IsChildWindow(HWND hwnd) {
    return hwnd != nullptr && (static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)) & WS_CHILD) != 0;
}

}  // namespace

CLayout::CLayout(ILayoutWndManager* manager)
    : m_manager(manager),
      m_dependencyGraph(std::make_unique<CLayoutDependencyGraph>()),
      m_creationTime(std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count()) {}

// The docking object was given a pointer to this layout, so it goes while the other members still
// exist.
CLayout::~CLayout() {
    m_dock.reset();  // the docking object first
}

// CreateCalculator lives with the calculators (layout/calculators).

CLayoutWnd* CLayout::WindowOf(_tLayoutWndID id) const { return FindLayoutWindow(m_manager, id); }

// ---- creation ----------------------------------------------------------------

bool CLayout::ApplyDescription(const _tLayoutDescription& d, CQZIniFileReader* reader) {
    if (d.name.empty()) return false;
    // The first call takes the way through InitFromDescription, which sets m_initialised and then
    // calls back here, so the two call each other no more than once.
    if (!m_initialised) return InitFromDescription(d, reader);
    m_visibleWindows = d.visibleWindows;
    m_options = d.options;
    m_number = d.number;
    m_wasCalculated = d.wasCalculated != 0;
    // Zero or empty here means "not given": the value set earlier stays. The fields assigned above
    // are taken over even when they are 0.
    if (d.allowedWindows != 0) m_allowedWindows = d.allowedWindows;
    if (!d.fallbackCalculator.empty()) m_fallbackCalculator = d.fallbackCalculator;
    if (d.defaultFocus != 0) m_defaultFocus = d.defaultFocus;
    if ((m_options & LAYOUT_OPT_DOCKING) != 0 && !m_dock) m_dock = std::make_unique<CLayoutDock>(m_manager, this);
    m_originalPreset = d.originalPreset;
    // This comes after m_allowedWindows is set, because ResetWindowInfo and RegisterAnchors both
    // test it. Windows loaded by an earlier call are skipped.
    for (_tLayoutWndID id : AllWindowIds()) EnsureWindow(id);
    return true;
}

bool CLayout::InitFromDescription(const _tLayoutDescription& description, CQZIniFileReader* reader) {
    if (description.name.empty()) return false;
    _tLayoutDescription d = description;
    m_name = d.name;
    m_displayName = d.displayName.empty() ? d.name : d.displayName;
    // The path is kept only together with a loaded reader. Otherwise m_path stays empty and the
    // layout counts as one without a file, which also makes EnsureWindow read the user's section.
    if (!d.path.empty() && reader != nullptr && reader->IsLoaded()) {
        m_path = d.path;
        std::string ext = std::filesystem::path(d.path).extension().string();
        if (SameNoCase(ext, ".pmly")) d.options |= LAYOUT_OPT_PRESET;
    }
    // The user folder bit depends on the preset bit, which the extension test above may just have
    // added.
    if (d.isUserLocation != 0 && (d.options & LAYOUT_OPT_PRESET) != 0) d.options |= LAYOUT_OPT_PRESET_IN_USER_FOLDER;
    if (d.fileTime != 0) m_creationTime = d.fileTime;
    m_version = static_cast<int32_t>(d.version);
    m_originalVisibleWindows = d.visibleWindows;
    // Taken after the preset bits were added, so the original options include them.
    m_originalOptions = d.options;
    m_number = d.number;
    m_initialised = true;
    // The visible windows serve as the allowed ones until ApplyDescription finds a nonzero
    // allowedWindows in the description.
    m_allowedWindows = d.visibleWindows;
    // Of two entries with the same ID the first one stays, since try_emplace does not overwrite.
    // Entries beyond kMaxLayoutWindows are not read.
    for (int i = 0; i < std::min(d.windowCount, kMaxLayoutWindows); ++i)
        m_defaultInfos.try_emplace(d.windows[i].id, d.windows[i]);
    // The defaults: the shared window sections of the preset location, then
    // the layout's own (flags ORed), from its file when it has one. The
    // preset location's loose values are the default skin's settings file,
    // read once here rather than looked up key by key.
    const bool hasFile = !m_path.empty();
    CQZIniFileReader skin;
    const std::string skinPath = GetInstallCfgPath(LayoutLocationPreset);
    const bool hasSkin = !skinPath.empty() && skin.Load(skinPath.c_str());
    for (_tLayoutWndID id : AllWindowIds()) {
        if (hasSkin) ReadWindowSection(LayoutLocationPreset, m_name.c_str(), id, m_defaultInfos, &skin, hasFile ? 2 : 6);
        if (hasFile)
            ReadWindowSection(LayoutLocationPreset, m_name.c_str(), id, m_defaultInfos, reader, 1);
        else if (hasSkin)
            ReadWindowSection(LayoutLocationPreset, m_name.c_str(), id, m_defaultInfos, &skin, 5);
    }
    // The defaults must be complete by now: ApplyDescription copies them into the current infos,
    // and a window already loaded is not copied again.
    return ApplyDescription(d, reader);
}

// A layout does not clash with itself, so it may keep its own name. Without a manager there is
// nothing to compare with and the name passes.
bool CLayout::IsNameUnique(const std::string& name) const {
    if (m_manager == nullptr) return true;
    for (const CLayout* other : m_manager->GetLayouts())
        if (other != this && SameNoCase(other->m_name, name)) return false;
    return true;
}

// The name is checked before anything changes, so a refused copy leaves this layout as it was.
bool CLayout::CopyFrom(const CLayout& other, const std::string& name, const std::string& displayName) {
    if (name.empty() || !IsNameUnique(name)) return false;
    // Maximised windows keep the places they had in this layout.
    std::vector<std::pair<_tLayoutWndID, RECT>> kept;
    // These places are read while the old infos are still here; the assignments below overwrite
    // them.
    const _tLayoutWndID maximized = GetMaximizedWindows();
    for (_tLayoutWndID id : AllWindowIds()) {
        RECT r{};
        if ((m_allowedWindows & id) && (maximized & id) && GetWindowPosition(id, &r, 0)) kept.emplace_back(id, r);
    }
    m_originalVisibleWindows = other.m_originalVisibleWindows;
    m_originalOptions = other.m_originalOptions;
    m_visibleWindows = other.m_visibleWindows;
    m_options = other.m_options;
    m_name = name;
    m_displayName = displayName.empty() ? name : displayName;
    m_path = other.m_path;
    m_number = other.m_number;
    m_currentInfos = other.m_currentInfos;
    m_defaultInfos = other.m_defaultInfos;
    m_initialised = other.m_initialised;
    m_manager = other.m_manager;
    m_wasCalculated = other.m_wasCalculated;
    m_fallbackCalculator = other.m_fallbackCalculator;
    m_loadedWindows = other.m_loadedWindows;
    m_allowedWindows = other.m_allowedWindows;
    m_defaultFocus = other.m_defaultFocus;
    m_version = other.m_version;
    m_originalPreset = other.m_originalPreset;
    m_markedWindows = other.m_markedWindows;
    // The copied insertAfter values have not been applied for this layout, so RestoreZOrder must
    // be able to run again.
    m_zOrderRestored = false;
    // A docking object is bound to its layout, so it is made anew for this one rather than shared
    // with the source.
    m_dock.reset();
    if (other.m_dock) m_dock = std::make_unique<CLayoutDock>(m_manager, this);
    // The graph holds the copied anchors only.
    m_dependencyGraph = std::make_unique<CLayoutDependencyGraph>();
    m_refusedAnchors.clear();
    for (_tLayoutWndID id : AllWindowIds()) RegisterAnchors(id);
    // The copied infos may mark these windows as maximised or not yet calculated, and
    // SetWindowPosition would turn down either case without the two flags.
    for (const auto& [id, r] : kept) SetWindowPosition(id, r, kLayoutPosBeforeCalculated | kLayoutPosEvenMaximized);
    return true;
}

// Needs a layout that is not a preset itself and a source that is a preset with a file. It also
// fails when CopyFrom finds the built name taken by another layout.
bool CLayout::ForkFromPreset(const CLayout& preset) {
    if (IsPreset() || !preset.IsPreset() || preset.m_path.empty()) return false;
    char name[32];
    // The name joins the number and the free bit: preset number 3 gives "3_1" when it is free and
    // "3_0" when it is not.
    std::snprintf(name, sizeof name, "%d_%d", static_cast<int>(preset.m_number), (preset.m_options & LAYOUT_OPT_FREE) ? 1 : 0);
    if (!CopyFrom(preset, name)) return false;
    // The working copy is the user's layout: shown, whatever its source hid.
    constexpr int32_t kPresetBits = LAYOUT_OPT_PRESET | LAYOUT_OPT_PRESET_IN_USER_FOLDER | LAYOUT_OPT_INVISBLE;
    m_options &= ~kPresetBits;
    m_originalOptions &= ~kPresetBits;
    // A preset that itself names an original passes that name on, so the copy points to the start
    // of the line and not to the step between.
    m_originalPreset = preset.m_originalPreset.empty() ? preset.m_name : preset.m_originalPreset;
    return true;
}

// ---- queries and changes -------------------------------------------------------

bool CLayout::SetVisibleWindows(_tLayoutWndID windows) {
    if (m_options & LAYOUT_OPT_READ_ONLY) return false;
    m_visibleWindows = windows;
    return true;
}

// The embedded and free bits come from the present options, all others from the argument. A free
// layout handed options with the embedded bit stays free and does not become embedded.
void CLayout::SetOptionsKeepKind(int32_t options) {
    constexpr int32_t kKind = LAYOUT_OPT_EMBEDDED | LAYOUT_OPT_FREE;
    m_options = (options & ~kKind) | (m_options & kKind);
}

// When there is no info the call returns false and leaves *out untouched.
bool CLayout::GetWindowInfo(_tLayoutWndID id, _tLayoutWindowInfo* out) const {
    if (id == 0 || out == nullptr) return false;
    const auto it = m_currentInfos.find(id);
    if (it == m_currentInfos.end()) return false;
    *out = it->second;
    return true;
}

// The live window is handed the local copy before it goes into the map. An entry is created when
// the ID has none, unlike in SetWindowFlags.
void CLayout::SetWindowInfo(_tLayoutWndID id, const _tLayoutWindowInfo& info) {
    _tLayoutWindowInfo stored = info;
    if (CLayoutWnd* w = WindowOf(id)) w->OnStoreWindowInfo(stored);
    m_currentInfos[id] = stored;
}

int32_t CLayout::GetWindowFlags(_tLayoutWndID id) const {
    const auto it = m_currentInfos.find(id);
    return it != m_currentInfos.end() ? it->second.flags : 0;
}

// Writes straight into an existing entry, so the window's OnStoreWindowInfo is not called. An
// unknown ID is ignored.
void CLayout::SetWindowFlags(_tLayoutWndID id, int32_t flags) {
    if (const auto it = m_currentInfos.find(id); it != m_currentInfos.end()) it->second.flags = flags;
}

// A window with defaults gets a copy of them, an allowed one without defaults gets a blank info,
// and any other is refused.
bool CLayout::ResetWindowInfo(_tLayoutWndID id) {
    if (id == 0) return false;
    _tLayoutWindowInfo info;
    if (const auto it = m_defaultInfos.find(id); it != m_defaultInfos.end())
        info = it->second;
    else if ((m_allowedWindows & id) == 0)
        return false;
    // A blank info does not carry the ID yet.
    info.id = id;
    SetWindowInfo(id, info);
    return true;
}

void CLayout::EnsureWindow(_tLayoutWndID id) {
    if (m_loadedWindows.count(id) != 0) return;
    // A refused window is not marked as loaded, so a later ApplyDescription that allows it tries
    // again.
    if (!ResetWindowInfo(id)) return;
    m_loadedWindows[id] = true;
    // The user's values are read over the defaults just copied, and before the anchors are
    // registered, so that the graph gets the anchors that were read.
    if ((m_allowedWindows & id) && m_path.empty())
        ReadWindowSection(LayoutLocationUser, m_name.c_str(), id, m_currentInfos, nullptr, 4);
    RegisterAnchors(id);
}

void CLayout::RegisterAnchors(_tLayoutWndID id) {
    if ((m_allowedWindows & id) == 0) return;
    const auto it = m_currentInfos.find(id);
    if (it == m_currentInfos.end()) return;
    const _tLayoutWindowInfo& w = it->second;
    for (int i = 0; i < std::min(w.alignCount, kMaxLayoutEntries); ++i) {
        const _tLayoutWndID reference = w.align[i].refWindow;
        // The edge runs from the reference to the anchored window. With B anchored to A in the
        // graph, an anchor of A to B is refused. Reference 0 stands for the screen.
        if (m_dependencyGraph->AddEdge(reference, id)) continue;
        // A circle of anchors would never be placed: the closing one is dropped.
        if (m_refusedAnchors.emplace(reference, id).second)
            TraceLine("Layout \"%s\": anchor of %s to %s refused, it would close a circle", m_name.c_str(),
                      WindowIdName(id) ? WindowIdName(id) : "?", WindowIdName(reference) ? WindowIdName(reference) : "0");
    }
}

// The window works on a local copy, and the iterator is not used after the call. The result goes
// into the map directly, without OnStoreWindowInfo. Save does not call this, so it has to run
// beforehand if a window has last changes to add.
void CLayout::NotifyWindowBeforeSave(_tLayoutWndID id) {
    CLayoutWnd* w = WindowOf(id);
    const auto it = m_currentInfos.find(id);
    if (w == nullptr || it == m_currentInfos.end()) return;
    _tLayoutWindowInfo info = it->second;
    w->BeforeSaveWindowInfo(*this, info);
    m_currentInfos[id] = info;
}

// Window IDs are single bits, so a set of windows is the OR of their IDs.
_tLayoutWndID CLayout::GetAlwaysMaximizedWindows() const {
    _tLayoutWndID set = 0;
    for (const auto& [id, w] : m_currentInfos)
        if (w.flags & LAYOUT_WND_FLAG_ALWAYS_MAXIMIZED) set |= id;
    return set;
}

_tLayoutWndID CLayout::GetMaximizedWindows() const {
    _tLayoutWndID set = 0;
    for (const auto& [id, w] : m_currentInfos)
        if (w.isMaximized) set |= id;
    return set | GetAlwaysMaximizedWindows();
}

// Windows outside the set lose their mark. Those with LAYOUT_WND_FLAG_ALWAYS_MAXIMIZED are still
// reported by GetMaximizedWindows, even after a call with 0.
void CLayout::SetMaximizedWindows(_tLayoutWndID windows) {
    for (auto& [id, w] : m_currentInfos) w.isMaximized = (windows & id) != 0 ? 1 : 0;
}

// A window that was never marked and one marked false give the same answer.
bool CLayout::IsWindowMarked(const CLayoutWnd* window) const {
    const auto it = m_markedWindows.find(window);
    return it != m_markedWindows.end() && it->second;
}

void CLayout::MarkWindow(const CLayoutWnd* window, bool marked) { m_markedWindows[window] = marked; }

bool CLayout::CheckWindowRect(_tLayoutWndID id, RECT* rect, int kind) const {
    CLayoutWnd* w = WindowOf(id);
    return w != nullptr && rect != nullptr && w->ConstrainRect(*rect, kind);
}

CLayoutWnd* CLayout::GetDefaultFocusWindow() const {
    if (m_defaultFocus == 0) return nullptr;
    // When the project window is the default focus, the main frame's layout window takes its
    // place.
    return WindowOf(m_defaultFocus == LAYOUT_WINDOW_VISIBLE_PROJECT ? LAYOUT_WINDOW_VISIBLE_MAINFRAME : m_defaultFocus);
}

// False means that there was no window or no handle to focus; what SetFocus itself answers is not
// looked at.
bool CLayout::FocusDefaultWindow() const {
    const CLayoutWnd* w = GetDefaultFocusWindow();
    const HWND hwnd = w != nullptr ? w->GetLayoutHwnd() : nullptr;
    if (hwnd == nullptr) return false;
    SetFocus(hwnd);
    return true;
}

void CLayout::CaptureDockLayout() {
    if (m_dock) m_dock->CaptureLayout();
}

int32_t CLayout::Calculate(LayoutResults* results, int32_t flags, const CLayout* previous, int32_t extra) {
    std::unique_ptr<CLayoutCalculator> calculator(CreateCalculator());
    if (!calculator) return 0;
    const int32_t code = calculator->Calculate(results, flags, previous, extra);
    // A code of 0 means that no result is taken over into the infos.
    if (code != 0 && results != nullptr) {
        for (const auto& [id, rect] : *results) {
            _tLayoutWindowInfo info;
            if (!GetWindowInfo(id, &info)) continue;
            const bool wasCalculated = info.isFirstCalculated != 0;
            // The calculator's flag turns into the lasting isFirstCalculated mark and is then
            // cleared, so it does not count again in the next run.
            if (!wasCalculated) info.isFirstCalculated = (info.flags & LAYOUT_WND_FLAG_CALCULATED) != 0 ? 1 : 0;
            info.flags &= ~LAYOUT_WND_FLAG_CALCULATED;
            // Must come before SetWindowPosition, which reads the info afresh and returns early
            // unless isFirstCalculated is set. A result whose window had no calculated flag is
            // therefore not saved as its position.
            SetWindowInfo(id, info);
            // The first calculated place of a window becomes its saved position.
            if (!wasCalculated) SetWindowPosition(id, rect, kLayoutPosEvenMaximized);
        }
    }
    m_wasCalculated = true;
    return code;
}

RECT CLayout::GetLayoutBounds() {
    std::unique_ptr<CLayoutCalculator> calculator(CreateCalculator());
    return calculator ? calculator->GetBoundingRect() : RECT{0, 0, 0, 0};
}

// ---- positions -----------------------------------------------------------------

void CLayout::FitToAspect(_tLayoutWndID id, const RECT& in, RECT& candidate, int flags) const {
    CLayoutWnd* w = WindowOf(id);
    if (flags & kLayoutPosKeepAspect) {
        RECT reference = in;
        if (w != nullptr && !(flags & kLayoutPosNoConversion)) w->WindowToContentRect(reference);
        if (Width(reference) > 0 && Height(reference) > 0) {
            const double aspect = static_cast<double>(Width(reference)) / Height(reference);
            const DibRect fitted =
                FitRectToAspect(DibRect{candidate.left, candidate.top, candidate.right, candidate.bottom}, aspect, kFitInside);
            // An empty result of the fitting is dropped and the candidate stays as it was.
            if (fitted.right > fitted.left && fitted.bottom > fitted.top)
                candidate = RECT{fitted.left, fitted.top, fitted.right, fitted.bottom};
        }
    }
    // The candidate is a content rectangle up to here; the frame is added last so that it does not
    // enter the aspect fitting.
    if (w != nullptr && !(flags & kLayoutPosNoConversion)) w->ContentToWindowRect(candidate);
}

// The rectangle is input as well as output: its shape is the aspect model when
// kLayoutPosKeepAspect is set. It is written only on success.
bool CLayout::GetWindowPosition(_tLayoutWndID id, RECT* rect, int flags) const {
    if (rect == nullptr) return false;
    CLayoutWnd* w = WindowOf(id);
    const HWND hwnd = w != nullptr ? w->GetLayoutHwnd() : nullptr;
    const RECT in = *rect;
    RECT candidate{0, 0, 0, 0};
    bool found = false;
    const auto it = m_currentInfos.find(id);
    if (it != m_currentInfos.end()) {
        const _tLayoutWindowInfo& info = it->second;
        if (info.flags & LAYOUT_WND_FLAG_IGNORE_SAVED_SIZE) return false;
        candidate = (flags & kLayoutPosLastRect) ? info.lastRect : info.position;
        if (IsEmptyRect(candidate)) {
            // An empty last rectangle has no substitute, while an empty position falls back to the
            // default one.
            if (flags & kLayoutPosLastRect) return false;
            // GetDefaultPosition takes its aspect model from the rectangle it is given, so the
            // caller's goes in first.
            candidate = in;
            found = GetDefaultPosition(id, &candidate, flags);
        } else {
            FitToAspect(id, in, candidate, flags);
            found = true;
        }
        if (found && (flags & kLayoutPosChildCoordinates) && IsChildWindow(hwnd)) {
            ScreenToParent(hwnd, candidate);
            AddWindowFrame(hwnd, &candidate);
        }
        if (found && (flags & kLayoutPosWorkArea)) {
            // The position merely picks the monitor here and is then replaced by that monitor's
            // work area. A place that lies on no monitor picks the primary one.
            candidate = InfoOf(MonitorFromRect(&candidate, MONITOR_DEFAULTTOPRIMARY)).rcWork;
            RemoveWindowFrame(hwnd, &candidate);
        }
    }
    // The window has the last word and may supply a place even when nothing was found above. It is
    // not asked when the saved size is to be ignored, as that case has already returned.
    if (w != nullptr && w->AdjustLayoutRect(candidate, flags)) found = true;
    if (found) *rect = candidate;
    return found;
}

bool CLayout::GetDefaultPosition(_tLayoutWndID id, RECT* rect, int flags) const {
    if (rect == nullptr) return false;
    const auto it = m_defaultInfos.find(id);
    if (it == m_defaultInfos.end()) return false;
    const _tLayoutWindowInfo& info = it->second;
    CLayoutWnd* w = WindowOf(id);
    RECT result = info.defaultPosition;
    // The list for screen sizes is consulted only when the window exists; otherwise the general
    // default position holds.
    if (info.defaultPosForResCount > 0 && w != nullptr) {
        const RECT screen = InfoOf(PrimaryMonitor()).rcMonitor;
        for (int i = 0; i < std::min(info.defaultPosForResCount, kMaxLayoutEntries); ++i) {
            const _tLayoutPosForRes& e = info.defaultPosForRes[i];
            // Width or height alone is enough and the first match wins. On a 1920 by 1080 screen
            // an entry for 1920 by 1200 is taken if it stands before the exact one.
            if (e.screenResX == Width(screen) || e.screenResY == Height(screen)) {
                result = e.rect;
                break;
            }
        }
    }
    if (IsEmptyRect(result)) return false;
    FitToAspect(id, *rect, result, flags);
    if ((info.flags & LAYOUT_WND_FLAG_DEFAULT_ON_SECONDARY_MONITOR) != 0) {
        const HMONITOR primary = PrimaryMonitor();
        RECT other;
        // The default counts from the corner of the other monitor. If that one starts at 1920, 0,
        // a rectangle from 100 to 500 across moves to 2020 to 2420. With no other monitor it stays
        // where it is.
        if (primary != nullptr && DisplayList().GetNearestOtherScreenRect(&other, InfoOf(primary).rcMonitor)) {
            result.left += other.left;
            result.right += other.left;
            result.top += other.top;
            result.bottom += other.top;
        }
    }
    *rect = result;
    return true;
}

// Serves both limits; minimum chooses which size, list and flag are read. False means there is no
// limit, and *size is left alone.
bool CLayout::SizeOf(_tLayoutWndID id, LayoutSize* size, int flags, bool minimum) const {
    if (size == nullptr) return false;
    const auto it = m_defaultInfos.find(id);
    if (it == m_defaultInfos.end()) return false;
    const _tLayoutWindowInfo& info = it->second;
    CLayoutWnd* w = WindowOf(id);
    const HWND hwnd = w != nullptr ? w->GetLayoutHwnd() : nullptr;
    LayoutSize result = minimum ? info.minSize : info.maxSize;
    const int32_t count = minimum ? info.minSizeForResCount : info.maxSizeForResCount;
    const _tLayoutSizeForRes* list = minimum ? info.minSizeForRes : info.maxSizeForRes;
    if (count > 0) {
        // The window's monitor; the primary one before the window exists.
        const RECT screen =
            InfoOf(hwnd != nullptr ? MonitorFromWindow(hwnd, MONITOR_DEFAULTTOPRIMARY) : PrimaryMonitor()).rcMonitor;
        for (int i = 0; i < std::min(count, kMaxLayoutEntries); ++i) {
            // As with default positions, one matching dimension is enough and the first match
            // replaces the general size.
            if (list[i].screenResX == Width(screen) || list[i].screenResY == Height(screen)) {
                result = LayoutSize{list[i].cx, list[i].cy};
                break;
            }
        }
    }
    // One missing dimension voids the whole limit, also when it comes from a list entry.
    if (result.cx <= 0 || result.cy <= 0) return false;
    RECT r{0, 0, result.cx, result.cy};
    // A limit given for the whole window is first cut down to its content, so that the conversion
    // below starts from the same kind of size in both cases.
    if (info.positionFlags & (minimum ? POS_VALUE_MIN_SIZE_IS_WINDOW : POS_VALUE_MAX_SIZE_IS_WINDOW)) {
        RemoveWindowFrame(hwnd, &r);
        if (w != nullptr) w->WindowToContentRect(r);
    }
    if (w != nullptr && !(flags & kLayoutPosNoConversion)) w->ContentToWindowRect(r);
    *size = LayoutSize{Width(r), Height(r)};
    return true;
}

bool CLayout::GetMinSize(_tLayoutWndID id, LayoutSize* size, int flags) const { return SizeOf(id, size, flags, true); }
bool CLayout::GetMaxSize(_tLayoutWndID id, LayoutSize* size, int flags) const { return SizeOf(id, size, flags, false); }

void CLayout::SetWindowPosition(_tLayoutWndID id, const RECT& rect, int flags) {
    // Done before the tests below, so the last rectangles are stored even if the new position is
    // then turned down.
    if (flags & kLayoutPosStoreAllLast) StoreAllLastRects(0);
    // A maximised window keeps its saved place, so that the maximised rectangle does not replace
    // the one to restore.
    if ((GetMaximizedWindows() & id) && !(flags & kLayoutPosEvenMaximized)) return;
    // The old position must be kept before the new one replaces it.
    if (flags & kLayoutPosStoreLast) StoreLastRect(id, 0);
    _tLayoutWindowInfo info;
    // Read after the last rectangles were stored: a copy taken earlier would write the old
    // lastRect back at the end.
    if (!GetWindowInfo(id, &info)) return;
    if (!info.isFirstCalculated && !(flags & kLayoutPosBeforeCalculated)) return;
    if (info.flags & LAYOUT_WND_FLAG_IGNORE_SAVED_SIZE) return;
    CLayoutWnd* w = WindowOf(id);
    const HWND hwnd = w != nullptr ? w->GetLayoutHwnd() : nullptr;
    RECT r = rect;
    if ((flags & kLayoutPosChildCoordinates) && IsChildWindow(hwnd)) {
        ScreenToParent(hwnd, r);
        RemoveWindowFrame(hwnd, &r);
    }
    if (w != nullptr && !(flags & kLayoutPosNoConversion)) w->WindowToContentRect(r);
    ((flags & kLayoutPosLastRect) ? info.lastRect : info.position) = r;
    SetWindowInfo(id, info);
}

// Takes the window's live rectangle, or else its saved or default position. The final call carries
// neither store flag, so it does not come back here. It also leaves out the flags for maximised
// and uncalculated windows, so these keep their last rectangle.
void CLayout::StoreLastRect(_tLayoutWndID id, int flags) {
    RECT r{0, 0, 0, 0};
    if (flags & kLayoutPosLiveRect) {
        CLayoutWnd* w = WindowOf(id);
        const HWND hwnd = w != nullptr ? w->GetLayoutHwnd() : nullptr;
        if (hwnd == nullptr || !GetWindowRect(hwnd, &r)) return;
        RemoveWindowFrame(hwnd, &r);
    } else if (!GetWindowPosition(id, &r, 0)) {
        return;
    }
    SetWindowPosition(id, r, kLayoutPosLastRect);
}

void CLayout::StoreAllLastRects(int flags) {
    // The IDs are collected first because storing writes into the map and calls into the windows
    // while the loop runs.
    std::vector<_tLayoutWndID> ids;
    for (const auto& entry : m_currentInfos) ids.push_back(entry.first);
    for (_tLayoutWndID id : ids) StoreLastRect(id, flags);
}

// ---- z-order -------------------------------------------------------------------

_tLayoutWndID CLayout::InsertAfterOf(_tLayoutWndID id) const {
    const auto it = m_currentInfos.find(id);
    return it != m_currentInfos.end() ? it->second.insertAfter : 0;
}

std::vector<_tLayoutWndID> CLayout::ChainOf(_tLayoutWndID b) const {
    // The recursion of "lies after" unrolled: each step goes on to the
    // window this one lies behind, and stops deeper than 32, at 0 or the
    // window itself, at two windows behind each other, and back at the start.
    std::vector<_tLayoutWndID> chain;
    _tLayoutWndID current = b;
    // If A lies behind B and B behind C, the chain of A is B, C. In a circle of three the start is
    // added before the loop ends, so A gets B, C, A.
    for (int depth = 0; depth <= kMaxInsertAfterDepth; ++depth) {
        const _tLayoutWndID e = InsertAfterOf(current);
        if (e == 0 || e == current || InsertAfterOf(e) == current || (depth > 0 && current == b)) break;
        chain.push_back(e);
        current = e;
    }
    return chain;
}

// Also true for a window that names itself as the one it lies behind.
bool CLayout::LiesBehindEachOther(_tLayoutWndID c) const {
    const _tLayoutWndID f = InsertAfterOf(c);
    return f != 0 && InsertAfterOf(f) == c;
}

bool CLayout::LiesAfter(_tLayoutWndID b, _tLayoutWndID c) const {
    // A window in such a pair has no clear place, so nothing counts as lying after it.
    if (b == c || LiesBehindEachOther(c)) return false;
    const std::vector<_tLayoutWndID> chain = ChainOf(b);
    return std::find(chain.begin(), chain.end(), c) != chain.end();
}

std::vector<_tLayoutWndID> CLayout::SortByInsertAfter(const std::vector<_tLayoutWndID>& ids) const {
    // A stable topological sort: a window comes after every window it lies
    // after; otherwise the given order holds. In a circle the earliest window
    // left is taken, which cuts it.
    const size_t n = ids.size();
    std::vector<std::vector<size_t>> later(n);
    std::vector<int> before(n, 0);
    for (size_t j = 0; j < n; ++j) {
        // The chain also runs through windows outside the list. With A behind B behind C and only
        // A and C given, A still comes after C.
        std::vector<_tLayoutWndID> chain = ChainOf(ids[j]);
        std::sort(chain.begin(), chain.end());
        // A chain that runs into a circle without its start repeats the same windows up to the
        // depth limit; each is counted once here.
        chain.erase(std::unique(chain.begin(), chain.end()), chain.end());
        for (_tLayoutWndID c : chain) {
            if (c == ids[j] || LiesBehindEachOther(c)) continue;
            const auto at = std::find(ids.begin(), ids.end(), c);
            if (at == ids.end()) continue;
            later[static_cast<size_t>(at - ids.begin())].push_back(j);
            ++before[j];
        }
    }
    std::vector<bool> done(n, false);
    std::vector<_tLayoutWndID> order;
    while (order.size() < n) {
        size_t pick = n;
        // The search starts from the front again after each pick, which keeps the given order
        // among windows that are free to go.
        for (size_t i = 0; i < n && pick == n; ++i)
            if (!done[i] && before[i] == 0) pick = i;
        if (pick == n)
            for (size_t i = 0; i < n && pick == n; ++i)
                if (!done[i]) pick = i;
        done[pick] = true;
        order.push_back(ids[pick]);
        // Windows that waited for this one have one less to wait for. One already taken to cut a
        // circle may be among them; done keeps it from being picked twice.
        for (size_t j : later[pick]) --before[j];
    }
    return order;
}

void CLayout::RememberZOrder() {
    if (m_manager == nullptr) return;
    const std::vector<CLayoutWnd*> windows = m_manager->GetLayoutWindows();
    std::unordered_map<HWND, const CLayoutWnd*> byHandle;
    for (const CLayoutWnd* w : windows)
        if (w->GetLayoutHwnd() != nullptr) byHandle.try_emplace(w->GetLayoutHwnd(), w);
    for (CLayoutWnd* w : windows) {
        const HWND hwnd = w->GetLayoutHwnd();
        if (!w->IsChildLayoutWnd() || hwnd == nullptr || GetWindow(hwnd, GW_HWNDPREV) == nullptr) continue;
        _tLayoutWndID above = 0;
        // Walks towards the front up to the nearest visible child layout window with another ID.
        // Other windows in between are passed over, and 0 is stored when none is found.
        for (HWND h = GetWindow(hwnd, GW_HWNDPREV); h != nullptr && above == 0; h = GetWindow(h, GW_HWNDPREV)) {
            const auto other = byHandle.find(h);
            if (other != byHandle.end() && other->second->IsChildLayoutWnd() &&
                other->second->GetLayoutID() != w->GetLayoutID() && IsWindowVisible(h))
                above = other->second->GetLayoutID();
        }
        _tLayoutWindowInfo info;
        if (!GetWindowInfo(w->GetLayoutID(), &info)) continue;
        info.insertAfter = above;
        SetWindowInfo(w->GetLayoutID(), info);
    }
}

void CLayout::RestoreZOrder() {
    // Runs once per layout; a copy into it through CopyFrom allows it again.
    if (m_zOrderRestored || IsPreset() || m_manager == nullptr) return;
    std::vector<_tLayoutWndID> ids;
    for (CLayoutWnd* w : m_manager->GetLayoutWindows())
        if (w->GetLayoutID() != 0 && std::find(ids.begin(), ids.end(), w->GetLayoutID()) == ids.end())
            ids.push_back(w->GetLayoutID());
    _tLayoutWndID firstBehind = 0;
    // A target gets its place before the windows behind it. With A behind B behind C, first B goes
    // behind C and then A behind B; the other way round, moving B would part it from A.
    for (_tLayoutWndID id : SortByInsertAfter(ids)) {
        CLayoutWnd* w = WindowOf(id);
        const _tLayoutWndID after = InsertAfterOf(id);
        if (w == nullptr || !w->IsChildLayoutWnd() || after == 0) continue;
        CLayoutWnd* target = WindowOf(after);
        if (target != nullptr) w->PlaceBehind(target->GetLayoutCWnd());
        // Remembers the window in front of the first one handled, which is activated at the end if
        // it is visible.
        if (firstBehind == 0) firstBehind = after;
    }
    if (CLayoutWnd* active = WindowOf(firstBehind); active != nullptr && IsWindowVisible(active->GetLayoutHwnd()))
        SetActiveWindow(active->GetLayoutHwnd());
    m_zOrderRestored = true;
}

// ---- saving --------------------------------------------------------------------

_tLayoutDescription CLayout::Describe() const {
    // Holds the layout's own values only; the infos of its windows are left out, as Save writes
    // them one by one.
    _tLayoutDescription d;
    d.visibleWindows = m_visibleWindows;
    d.options = m_options;
    d.number = m_number;
    d.name = m_name;
    d.displayName = m_displayName;
    d.originalPreset = m_originalPreset;
    d.wasCalculated = m_wasCalculated ? 1 : 0;
    d.allowedWindows = m_allowedWindows;
    d.fallbackCalculator = m_fallbackCalculator;
    d.version = m_version;
    d.defaultFocus = m_defaultFocus;
    if (m_manager != nullptr && m_manager->GetActualLayout(m_number) == this) d.options |= LAYOUT_OPT_ACTUAL_SET;
    return d;
}

bool CLayout::Save(const char* path) {
    const _tLayoutDescription d = Describe();
    const bool intoFile = path != nullptr && *path != '\0';
    CLayoutInitFileReader file;
    // The file is loaded first, and the sections are then written through this reader. They reach
    // the disk with file.Save at the end.
    if (intoFile && !file.Load(path)) {
        TraceLine("Layout \"%s\" not saved: \"%s\" cannot be opened", m_name.c_str(), path);
        return false;
    }
    // A null reader sends the values to the user location instead of a file.
    CQZIniFileReader* reader = intoFile ? &file : nullptr;
    const int mode = intoFile ? 0 : 4;
    bool ok = WriteLayoutGlobals(LayoutLocationUser, d, reader, mode);
    // The write stands before "&& ok", so one failed window does not keep the rest from being
    // written. Windows without a current info are left out.
    for (_tLayoutWndID id : AllWindowIds())
        if (m_currentInfos.count(id) != 0)
            ok = WriteWindowSection(LayoutLocationUser, m_name.c_str(), id, m_currentInfos, m_defaultInfos, reader, mode) && ok;
    // The file is written even after a failed section, so what did succeed is kept while the
    // result stays false.
    if (intoFile) ok = file.Save() && ok;
    if (!ok) TraceLine("Layout \"%s\" not saved completely", m_name.c_str());
    return ok;
}

}  // namespace layout
