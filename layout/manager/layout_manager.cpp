/*
 * Keeps the window layouts and the windows registered with them, and moves the program from one
 * layout to another. Layouts come from built-in descriptions and two folders. For a layout number
 * one layout is the actual one, and the current layout is simply the actual layout of the current
 * number. A switch creates and drops windows, hides them, moves them to calculated rectangles and
 * shows them again. Hooks in the windows run between these steps and can unregister windows or
 * change the current layout, so both are looked up again as the steps go on.
 */
#include "layout/manager/layout_manager.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cctype>
#include <filesystem>
#include <string>

#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "engine/video/transitions/transition_files.h"
#include "layout/docking/layout_dock.h"
#include "layout/records/layout_files.h"
#include "model/arrangement/project_info.h"
#include "model/records/project_services.h"
#include "platform/fs/folders.h"
#include "platform/ui/monitors.h"
#include "platform/ui/update_region.h"
#include "platform/ui/window_tree.h"

namespace layout {
namespace {

// These two bits together are the kind of a layout. RecalcWindowPositions flips both at once,
// which turns one kind into the other only while exactly one of them is set.
constexpr int32_t kKindBits = LAYOUT_OPT_EMBEDDED | LAYOUT_OPT_FREE;

// Other option bits are ignored, and two layouts with neither kind bit set count as the same kind.
bool SameKind(int32_t a, int32_t b) { return (a & kKindBits) == (b & kKindBits); }

bool SameNoCase(const std::string& a, const std::string& b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The casts keep characters above 127 from reaching tolower as negative values, which it does
    // not accept.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The array is made on the first call, so entries can be put in even while other static objects
// are still being constructed. There is one slot for each of 32 ID bits.
std::array<CLayoutWndManager::_creationEntry, 32>& CreationSlots() {
    static std::array<CLayoutWndManager::_creationEntry, 32> slots{};
    return slots;
}

// The slot of a window ID: its lowest bit.
int SlotOf(_tLayoutWndID id) {
    // An ID with several bits takes the lowest: 0x0C has bits 2 and 3 and gives slot 2.
    for (int bit = 0; bit < 32; ++bit)
        if (static_cast<uint32_t>(id) & (1u << bit)) return bit;
    // Reached when none of the 32 bits is set, so an ID of 0 has no slot.
    return -1;
}

bool ProjectInMulticamMode() {
    const ProjektInfo* pi = ProjectServices().GetCurrentPI();
    // Without a current project the answer is false, so ToggleWindow does not refuse the video
    // windows.
    return pi != nullptr && (pi->pi_Flags2 & PI_FLAG2_MULTICAM) != 0;
}

// The folder of a location's layout files.
std::string LayoutFolder(uint32_t location) {
    // The "x" is only a placeholder file name: the path is built for it and then cut back to its
    // folder. A location without a path gives an empty string, which callers take as no folder.
    const std::string any = GetLayoutFilePath(location, "x");
    return any.empty() ? std::string() : std::filesystem::path(any).parent_path().string();
}

bool IsChild(HWND hwnd) { return (static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)) & WS_CHILD) != 0; }

// A rectangle moved so that it lies on `to` where it lay on `from`, in
// proportion to the two monitors; its size stays.
RECT MoveOntoMonitor(const RECT& r, HMONITOR from, HMONITOR to) {
    // GetMonitorInfo needs the structure size filled in before the call.
    MONITORINFO a{sizeof(MONITORINFO), {}, {}, 0}, b{sizeof(MONITORINFO), {}, {}, 0};
    // On the same monitor, or when either monitor cannot be queried, the rectangle comes back
    // unchanged.
    if (from == to || !GetMonitorInfo(from, &a) || !GetMonitorInfo(to, &b)) return r;
    const RECT& s = a.rcMonitor;
    const RECT& t = b.rcMonitor;
    // Both values are divisors below.
    if (RectWidth(s) <= 0 || RectHeight(s) <= 0) return r;
    // The product is formed in 64 bits because two 32-bit factors could overflow. With a source
    // monitor at 0 and 1920 wide, a target at 1920 and 2560 wide, and r.left at 480, the result is
    // 1920 + 480 * 2560 / 1920 = 2560.
    const LONG left = t.left + static_cast<LONG>(static_cast<int64_t>(r.left - s.left) * RectWidth(t) / RectWidth(s));
    const LONG top = t.top + static_cast<LONG>(static_cast<int64_t>(r.top - s.top) * RectHeight(t) / RectHeight(s));
    return RECT{left, top, left + RectWidth(r), top + RectHeight(r)};
}

}  // namespace

bool IsLayoutFileName(const std::string& name) {
    // "*.*mly": a dot somewhere before a name ending in "mly".
    if (name.size() < 4) return false;
    // The first dot counts, and at least three characters must follow it. "a.mly" and "a.b.xmly"
    // pass, while "amly" has no dot and fails.
    const size_t dot = name.find('.');
    if (dot == std::string::npos || name.size() - dot - 1 < 3) return false;
    const std::string tail = name.substr(name.size() - 3);
    return SameNoCase(tail, "mly");
}

// Scope guard that counts nested switches and recalculations. SwitchLayout and
// RecalcWindowPositions each hold one while they work, so an inner call can be told from the
// outermost.
struct CLayoutWndManager::Operation {
    explicit Operation(CLayoutWndManager& m) : manager(m) {
        // Only the outermost operation resets the mark. An inner one must leave it set, or a
        // recalculation inside a change of kind could change the kind again.
        if (manager.m_operationDepth++ == 0) manager.m_kindChanged = false;
    }
    ~Operation() { --manager.m_operationDepth; }
    CLayoutWndManager& manager;
};

// ---- construction ---------------------------------------------------------------------

void CLayoutWndManager::SetCreationSlot(const _creationEntry& entry) {
    // An entry whose window ID is 0 is ignored. Two entries with the same lowest bit share a slot,
    // and the later one replaces the earlier.
    const int slot = SlotOf(entry.windowId);
    if (slot >= 0) CreationSlots()[static_cast<size_t>(slot)] = entry;
}

// Managers that already exist are not affected, since each copied the slots when it was
// constructed.
void CLayoutWndManager::ClearCreationSlots() { CreationSlots().fill(_creationEntry{}); }

// Remembers the constructing thread for CheckThread and takes its own copy of the filled slots.
// The copy is keyed by the full window ID, not by the slot number.
CLayoutWndManager::CLayoutWndManager() : m_owner(std::this_thread::get_id()) {
    for (const _creationEntry& e : CreationSlots())
        if (e.runtimeClass != nullptr) m_creation[e.windowId] = e;
}

// Layouts are saved and removed first, while the windows are still registered. The window list is
// then copied and emptied, so that nothing counts as registered while windows are being destroyed.
CLayoutWndManager::~CLayoutWndManager() {
    RemoveAllLayouts();
    const std::vector<CLayoutWnd*> windows = m_windows;
    m_windows.clear();
    m_activeWindow = nullptr;
    // Every window lets go of the manager before the first one is destroyed. Windows without the
    // auto-delete mark are not destroyed here.
    for (CLayoutWnd* w : windows) w->ForgetManager();
    for (CLayoutWnd* w : windows)
        if (w->GetAutoDelete()) DestroyLayoutWindow(w);
    m_actualLayouts.clear();
    m_creation.clear();
}

// The check is an assert, so it does nothing in builds that define NDEBUG.
void CLayoutWndManager::CheckThread() const { assert(m_owner == std::this_thread::get_id()); }

// ---- the list -----------------------------------------------------------------------

bool CLayoutWndManager::Init(const std::vector<_tLayoutDescription>& builtIn, _tLayoutNumber startNumber) {
    CheckThread();
    // Both numbers start out equal; ActivateLayout later keeps the number it leaves in
    // m_previousNumber.
    m_currentNumber = m_previousNumber = startNumber;
    // The order of sources matters because a layout with a known name is updated, not added:
    // built-in descriptions come first, then preset files, then user files on top of both.
    for (const _tLayoutDescription& d : builtIn) AddOrUpdateLayout(d, true, nullptr);
    ScanLayoutFolder(LayoutLocationPreset);
    ScanLayoutFolder(LayoutLocationUser);
    // Runs after both scans, because it has to know which numbers already have a layout that is
    // not a preset.
    EnsureWorkingCopies();
    // The start number has its actual layout from the start.
    FindLayout(m_currentNumber);
    return true;
}

bool CLayoutWndManager::AddOrUpdateLayout(const _tLayoutDescription& d, bool builtIn, CQZIniFileReader* reader) {
    CheckThread();
    for (const auto& layout : m_layouts) {
        // The name identifies a layout, regardless of case. A match is changed in place, so
        // pointers to it, such as those in m_actualLayouts, stay valid.
        if (!SameNoCase(layout->GetName(), d.name)) continue;
        if (builtIn)
            layout->InitFromDescription(d, reader);
        else
            layout->ApplyDescription(d, reader);
        return false;
    }
    auto layout = std::make_unique<CLayout>(this);
    const bool made = builtIn ? layout->InitFromDescription(d, reader) : layout->ApplyDescription(d, reader);
    // A layout that could not be filled never enters the list and is destroyed at the end of the
    // function.
    if (made) m_layouts.push_back(std::move(layout));
    return false;
}

void CLayoutWndManager::ScanLayoutFolder(uint32_t location) {
    CheckThread();
    const std::string folder = LayoutFolder(location);
    std::vector<plat::FolderEntry> entries;
    // A location without a folder, or one that cannot be listed, leaves the layout list as it is.
    if (folder.empty() || !plat::ListFolder(folder, entries)) return;
    for (const plat::FolderEntry& e : entries) {
        if (e.isFolder || !IsLayoutFileName(e.name)) continue;
        _tLayoutDescription d;
        d.path = (std::filesystem::path(folder) / e.name).string();
        // The cleaned file title becomes the layout's identity in AddOrUpdateLayout, so a file
        // without one is skipped.
        d.name = CleanFileTitle(d.path);
        if (d.name.empty()) continue;
        d.displayName = GetTranslatedName(d.path, false).value_or(std::string());
        // Without a translated name the user sees the plain name.
        if (d.displayName.empty()) d.displayName = d.name;
        d.isUserLocation = location == LayoutLocationUser ? 1 : 0;
        CQZIniFileReader reader;
        // A file that cannot be opened is read through the location's settings.
        CQZIniFileReader* source = reader.Load(d.path.c_str()) ? &reader : nullptr;
        // The globals must be read before the layout is made, since they complete the description.
        // The reader is local to this round and is used again while the layout is filled.
        if (ReadLayoutGlobals(location, d, source, 0)) AddOrUpdateLayout(d, false, source);
    }
}

void CLayoutWndManager::EnsureWorkingCopies() {
    CheckThread();
    // When several layouts share a number, the later overwrites the earlier in these maps. That
    // does no harm, since the code below asks only whether a number is present.
    std::map<_tLayoutNumber, CLayout*> presets, own;
    for (const auto& layout : m_layouts) (layout->IsPreset() ? presets : own)[layout->GetNumber()] = layout.get();
    for (const auto& [number, preset] : presets) {
        if (own.count(number) != 0) continue;
        // The copy is taken from the first layout of this number that carries the actual flag.
        // Failing that, FindLayout chooses one and records it as actual, which is why the map is
        // tidied further down.
        CLayout* source = nullptr;
        for (const auto& layout : m_layouts)
            if (source == nullptr && layout->GetNumber() == number && (layout->GetOptions() & LAYOUT_OPT_ACTUAL_SET))
                source = layout.get();
        if (source == nullptr) source = FindLayout(number);
        if (source == nullptr) continue;
        auto copy = std::make_unique<CLayout>(this);
        // If the copy fails, the number keeps no layout of its own and its preset may stay in the
        // map.
        if (!copy->ForkFromPreset(*source)) continue;
        // The pointer is taken before the move below empties the unique_ptr.
        own[number] = copy.get();
        m_layouts.push_back(std::move(copy));
    }
    // The flag is removed from presets only now, because the search for a source above still
    // needed it. After this, the last loop can make only non-presets actual.
    for (const auto& layout : m_layouts)
        if (layout->IsPreset()) layout->SetOptionsKeepKind(layout->GetOptions() & ~LAYOUT_OPT_ACTUAL_SET);
    // The map may name a preset that a search made actual on the way.
    for (auto it = m_actualLayouts.begin(); it != m_actualLayouts.end();)
        it = it->second->IsPreset() && own.count(it->first) != 0 ? m_actualLayouts.erase(it) : std::next(it);
    // SetActualLayout clears the flag on other layouts of the same number while this loop runs. If
    // two carried it, the first in the list wins and the second is no longer flagged when its turn
    // comes.
    for (const auto& layout : m_layouts)
        if (layout->GetOptions() & LAYOUT_OPT_ACTUAL_SET) SetActualLayout(layout.get(), layout->GetNumber());
}

// Adds a new preset that belongs to the user, made from any layout. The manager owns it; the
// returned pointer lasts until the layout is deleted or the list is cleared.
CLayout* CLayoutWndManager::CreateLayoutCopy(const CLayout* source, const char* name, const char* displayName) {
    CheckThread();
    if (source == nullptr || name == nullptr) return nullptr;
    auto copy = std::make_unique<CLayout>(this);
    if (!copy->CopyFrom(*source, name, displayName != nullptr ? displayName : "")) return nullptr;
    // The copy must not claim to be actual, or its number would have two flagged layouts.
    copy->SetOptionsKeepKind((copy->GetOptions() & ~LAYOUT_OPT_ACTUAL_SET) | LAYOUT_OPT_PRESET |
                             LAYOUT_OPT_PRESET_IN_USER_FOLDER);
    m_layouts.push_back(std::move(copy));
    return m_layouts.back().get();
}

bool CLayoutWndManager::DeleteLayout(CLayout* layout) {
    CheckThread();
    // The current layout cannot be deleted, because the current number would then lose its entry
    // in the map.
    if (layout == nullptr || layout == GetCurrentLayout()) return false;
    const std::string path = layout->GetPath();
    // The shipped presets are never touched; a file that cannot go stays quietly.
    const std::string presets = LayoutFolder(LayoutLocationPreset);
    // If the preset location has no folder, every non-empty path counts as outside it and its file
    // is deleted.
    if (!path.empty() && (presets.empty() || std::filesystem::path(path).parent_path().string() != presets)) {
        const std::string translation = (std::filesystem::path(path).parent_path() / "translation.ini").string();
        CLayoutInitFileReader names;
        // Testing for the file first leaves folders without a translation file alone.
        if (std::filesystem::exists(translation) && names.Load(translation.c_str())) {
            names.SetString(CleanFileTitle(path).c_str(), nullptr, nullptr);
            names.Save();
        }
        plat::DeleteFile(path);
    }
    // No map entry may outlive the layout.
    for (auto it = m_actualLayouts.begin(); it != m_actualLayouts.end();)
        it = it->second == layout ? m_actualLayouts.erase(it) : std::next(it);
    const auto owned = std::find_if(m_layouts.begin(), m_layouts.end(), [&](const auto& l) { return l.get() == layout; });
    // Erasing the owner destroys the layout, so the caller's pointer must not be used after this.
    if (owned != m_layouts.end()) m_layouts.erase(owned);
    return true;
}

void CLayoutWndManager::SaveLayoutList(uint32_t location) {
    CheckThread();
    WriteLayoutString(location, "LAYOUT", nullptr, nullptr, nullptr);
    int count = 0;
    for (const auto& layout : m_layouts) {
        // Presets are neither written nor counted.
        if (layout->IsPreset()) continue;
        // The index also advances for layouts that have their own file, so keys in the section can
        // have gaps. With one such layout followed by one without a path, the second is stored
        // under key 1 and the count is 2.
        const int index = count++;
        if (!layout->GetPath().empty()) {
            // A layout with a path is saved under the matching path in the user location, not
            // simply back to where it was read.
            const std::string target = GetUserLayoutFilePath(layout->GetPath().c_str(), LayoutLocationUser,
                                                              layout->GetOptions(), layout->GetNumber());
            layout->Save(target.c_str());
        } else {
            WriteLayoutString(location, "LAYOUT", std::to_string(index).c_str(), layout->GetName().c_str(), nullptr);
            layout->Save(nullptr);
        }
    }
    // The count comes last because it is known only after the loop, and it covers both sorts of
    // layout.
    WriteLayoutInt(location, "LAYOUT", "count", count, nullptr);
}

// Saving has to come before clearing. The map holds plain pointers into the list, so it is emptied
// before the layouts are destroyed.
void CLayoutWndManager::RemoveAllLayouts() {
    CheckThread();
    SaveLayoutList(LayoutLocationUser);
    m_actualLayouts.clear();
    m_layouts.clear();
}

CLayout* CLayoutWndManager::GetFirstLayout() const { return m_layouts.empty() ? nullptr : m_layouts.front().get(); }

CLayout* CLayoutWndManager::GetNextLayout(const CLayout* layout) const {
    // Writing the bound as i + 1 < size avoids the wrap-around of size() - 1 on an empty list. The
    // last layout and an unknown one both give null.
    for (size_t i = 0; i + 1 < m_layouts.size(); ++i)
        if (m_layouts[i].get() == layout) return m_layouts[i + 1].get();
    return nullptr;
}

// The pointers are a snapshot; the manager still owns the layouts.
std::vector<CLayout*> CLayoutWndManager::GetLayouts() const {
    std::vector<CLayout*> layouts;
    for (const auto& l : m_layouts) layouts.push_back(l.get());
    return layouts;
}

// ---- lookup and activation ------------------------------------------------------------

CLayout* CLayoutWndManager::GetActualLayout(_tLayoutNumber number) const {
    // Uses find instead of the index operator, so a query never adds a null entry to the map.
    const auto it = m_actualLayouts.find(number);
    return it != m_actualLayouts.end() ? it->second : nullptr;
}

// The current layout is looked up on each call and not stored. Making another layout actual for
// the current number therefore changes the current layout at once.
CLayout* CLayoutWndManager::GetCurrentLayout() const { return GetActualLayout(m_currentNumber); }

ILayoutDock* CLayoutWndManager::GetCurrentLayoutDock() const {
    const CLayout* current = GetCurrentLayout();
    return current != nullptr ? current->GetDock() : nullptr;
}

CLayout* CLayoutWndManager::FindLayout(_tLayoutNumber number) {
    CheckThread();
    // An existing choice is kept, even if it is hidden or a preset. Otherwise the search below
    // records its pick, so unlike GetActualLayout this method can change state.
    if (CLayout* actual = GetActualLayout(number)) return actual;
    // A hidden preset (one that is only chosen by name, such as an output
    // arrangement) is taken only when the number has nothing else: the folder
    // lists its files in no set order, and the start must not depend on it.
    for (const bool hidden : {false, true}) {
        for (const auto& layout : m_layouts) {
            if (layout->GetNumber() != number || ((layout->GetOptions() & LAYOUT_OPT_INVISBLE) != 0) != hidden) continue;
            SetActualLayout(layout.get(), number);
            return layout.get();
        }
    }
    return nullptr;
}

void CLayoutWndManager::SetActualLayout(CLayout* layout, _tLayoutNumber number) {
    CheckThread();
    if (layout == nullptr) return;
    m_actualLayouts[number] = layout;
    // The flag on the layouts mirrors the map. The siblings with the same number lose it, so one
    // layout per number carries it.
    for (const auto& other : m_layouts) {
        if (other->GetNumber() != layout->GetNumber()) continue;
        const int32_t options = other->GetOptions();
        other->SetOptionsKeepKind(other.get() == layout ? options | LAYOUT_OPT_ACTUAL_SET : options & ~LAYOUT_OPT_ACTUAL_SET);
    }
    // The mark stays pending until SwitchLayout has merged it into its flags.
    m_switchFlags |= kSwitchLayoutsChanged;
}

bool CLayoutWndManager::ActivateLayout(_tLayoutNumber number) {
    CheckThread();
    if (number == m_currentNumber) return false;
    // The layout is looked up before the numbers change, so an unknown number leaves everything as
    // it was.
    CLayout* layout = FindLayout(number);
    if (layout == nullptr) return false;
    m_previousNumber = m_currentNumber;
    m_currentNumber = number;
    layout->CaptureDockLayout();
    // The stacking order of the layout being left is recorded while its windows still stand as the
    // user had them.
    if (CLayout* previous = GetActualLayout(m_previousNumber)) previous->RememberZOrder();
    layout->MarkZOrderNotRestored();
    // The request repeats the layout's own windows and options, so SwitchLayout goes past its
    // early return only if the merged flags contain kSwitchForce.
    SwitchLayout(LayoutSwitchRequest{layout->GetVisibleWindows(), layout->GetOptions(), kSwitchActivate, 0, 0});
    // Looked up again because hooks in the switch may have changed the current layout.
    if (CLayout* now = GetCurrentLayout()) now->FocusDefaultWindow();
    return true;
}

bool CLayoutWndManager::ActivateLayoutByName(const char* name) {
    CheckThread();
    CLayout* current = GetCurrentLayout();
    // A current preset is refused, because the found layout is copied into the current one and
    // would overwrite it.
    if (name == nullptr || current == nullptr || current->IsPreset()) return false;
    for (const auto& layout : m_layouts) {
        if (layout.get() == current || layout->GetNumber() != current->GetNumber() || !SameNoCase(layout->GetName(), name))
            continue;
        // The current layout object takes over the contents of the named one. The object stays the
        // same, so the map and the current number need no change.
        current->ForkFromPreset(*layout);
        current->CaptureDockLayout();
        SwitchLayout(LayoutSwitchRequest{current->GetVisibleWindows(), current->GetOptions(), kSwitchActivate, 0, 0});
        return true;
    }
    return false;
}

// Makes a layout of the same number but the other kind actual, without moving any window; the
// caller has to switch afterwards.
bool CLayoutWndManager::ActivateOtherKind(CLayout** oldLayout) {
    CheckThread();
    CLayout* current = GetCurrentLayout();
    if (current == nullptr) return false;
    const auto at = std::find_if(m_layouts.begin(), m_layouts.end(), [&](const auto& l) { return l.get() == current; });
    if (at == m_layouts.end()) return false;
    auto fits = [&](const std::unique_ptr<CLayout>& l) {
        // A preset is never actual: the user works on its copy.
        return l->GetNumber() == m_currentNumber && !l->IsPreset() && !SameKind(l->GetOptions(), current->GetOptions());
    };
    CLayout* found = nullptr;
    // The search first goes from the current layout to the end, then back to the front. With five
    // layouts and the current one at index 2, the order is 3, 4, 1, 0.
    for (auto it = std::next(at); it != m_layouts.end() && found == nullptr; ++it)
        if (fits(*it)) found = it->get();
    for (auto it = at; it != m_layouts.begin() && found == nullptr;) {
        // Stepping back before the test leaves out the current layout and still reaches the first
        // one.
        --it;
        if (fits(*it)) found = it->get();
    }
    if (found == nullptr) return false;
    SetActualLayout(found, m_currentNumber);
    if (oldLayout != nullptr) *oldLayout = current;
    return true;
}

CLayout* CLayoutWndManager::ChangeLayoutKind(LayoutSwitchRequest& request) {
    CheckThread();
    if (CLayout* current = GetCurrentLayout()) {
        // Works on a copy of the list, since a window may unregister itself while its rectangle is
        // being reported.
        for (CLayoutWnd* w : std::vector<CLayoutWnd*>(m_windows)) {
            if (!IsWindowRegistered(w)) continue;
            RECT r{0, 0, 0, 0};
            // The stored position is preferred. Without one, the client area is turned into screen
            // coordinates, and a window with neither keeps the empty rectangle and is not
            // reported.
            if (!current->GetWindowPosition(w->GetLayoutID(), &r, 0) && w->GetLayoutHwnd() != nullptr) {
                GetClientRect(w->GetLayoutHwnd(), &r);
                POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
                // A null target window means screen coordinates. Both corners are mapped in one
                // call.
                MapWindowPoints(w->GetLayoutHwnd(), nullptr, corners, 2);
                r = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
            }
            if (!IsEmptyRect(r)) ReportWindowRect(w->GetLayoutID(), &r, 0);
        }
    }
    CLayout* old = nullptr;
    if (!ActivateOtherKind(&old) || old == nullptr) return nullptr;
    const CLayout* now = GetCurrentLayout();
    // Starts from the windows of the new layout and removes those that the old one showed but the
    // request turns off. With old 0111, request 0101 and new 1111, the mask is 1000 | 0101 = 1101
    // and so is the result. Windows that the new layout does not show are not added.
    request.visibleWindows = now->GetVisibleWindows() & (~old->GetVisibleWindows() | request.visibleWindows);
    return old;
}

// This and the getters below answer 0 when there is no current layout, so callers need no check of
// their own.
_tLayoutWndID CLayoutWndManager::GetVisibleWindows() const {
    const CLayout* l = GetCurrentLayout();
    return l != nullptr ? l->GetVisibleWindows() : 0;
}
int32_t CLayoutWndManager::GetOptions() const {
    const CLayout* l = GetCurrentLayout();
    return l != nullptr ? l->GetOptions() : 0;
}
_tLayoutWndID CLayoutWndManager::GetMaximizedWindows() const {
    const CLayout* l = GetCurrentLayout();
    return l != nullptr ? l->GetMaximizedWindows() : 0;
}
bool CLayoutWndManager::SetVisibleWindows(_tLayoutWndID windows) {
    CLayout* l = GetCurrentLayout();
    return l != nullptr && l->SetVisibleWindows(windows);
}

bool CLayoutWndManager::GetCurrentWindowInfo(_tLayoutWndID id, _tLayoutWindowInfo* info) const {
    const CLayout* l = GetCurrentLayout();
    return l != nullptr && l->GetWindowInfo(id, info);
}

bool CLayoutWndManager::SetCurrentWindowInfo(_tLayoutWndID id, const _tLayoutWindowInfo& info) {
    CLayout* l = GetCurrentLayout();
    if (l == nullptr) return false;
    l->SetWindowInfo(id, info);
    return true;
}

// ToggleWindow treats a mask of 0 as no restriction. Here 0 is also the answer when there is no
// current layout.
_tLayoutWndID CLayoutWndManager::GetCurrentAllowedWindows() const {
    const CLayout* l = GetCurrentLayout();
    return l != nullptr ? l->GetAllowedWindows() : 0;
}

// ---- switching ------------------------------------------------------------------------

void CLayoutWndManager::SwitchLayout(const LayoutSwitchRequest& asked) {
    CheckThread();
    Operation operation(*this);
    // While this depth is above zero, RecalcWindowPositions ignores calls that are not forced, so
    // a window that reports a change during the passes does not start another calculation.
    ++m_switchDepth;
    // Lowers the depth on every way out, including the early returns below.
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{m_switchDepth};
    LayoutSwitchRequest request = asked;
    // Pending flags from earlier calls join those of this request. They are read here, before the
    // pending mark is cleared further down.
    const int32_t flags = m_switchFlags | request.flags;
    CLayout* layout = GetCurrentLayout();
    // Nothing to do when windows and options already match and nobody forces the switch. The
    // pending flags then stay for the next one.
    if (layout != nullptr && request.visibleWindows == layout->GetVisibleWindows() &&
        request.options == layout->GetOptions() && (flags & kSwitchForce) == 0)
        return;
    CLayout* old = nullptr;
    // If no layout of the other kind exists, old stays null and the switch goes on with the
    // current layout.
    if (layout != nullptr && !SameKind(request.options, layout->GetOptions())) old = ChangeLayoutKind(request);
    const bool kindChanged = old != nullptr;
    // Fetched again because ChangeLayoutKind may have made another layout current.
    layout = GetCurrentLayout();
    if (layout == nullptr) return;
    if (layout != old) layout->CaptureDockLayout();
    layout->SetVisibleWindows(request.visibleWindows);
    // A layout of the other kind keeps its own options.
    if (!kindChanged) layout->SetOptionsKeepKind(request.options);
    const _tLayoutWndID visible = request.visibleWindows;
    // Always-maximized windows are added last and so win over a restore. With 0010 stored, 0100 to
    // maximize and 0010 to restore, the result is 0100; if 0010 is always maximized, it is 0110.
    _tLayoutWndID maximized = ((layout->GetMaximizedWindows() | request.maximize) & ~request.restore) |
                              layout->GetAlwaysMaximizedWindows();
    // Creation comes before the list is copied, so new windows take part in this switch.
    if ((flags & kSwitchNoCreation) == 0) UpdateCreatedWindows(visible, layout);
    // Every pass walks the windows registered now; a window that a hook
    // drops is passed over, one registered meanwhile waits for the next switch.
    const std::vector<CLayoutWnd*> windows = m_windows;
    // The helpers and RecalcWindowPositions read the flags from this member, also after the switch
    // has ended.
    m_runningFlags = flags;
    // Cleared before the hooks run, so a layout or window change they cause is marked again for
    // the next switch.
    m_switchFlags &= ~kSwitchLayoutsChanged;
    const CLayoutWnd* frame = FindRegisteredWindow(LAYOUT_WINDOW_VISIBLE_MAINFRAME);
    const HWND locked = (m_runningFlags & kSwitchLockMainFrame) && frame != nullptr ? frame->GetLayoutHwnd() : nullptr;
    // Holds back drawing in the main frame during the passes. The matching unlock is near the end,
    // so no return may be added in between.
    if (locked != nullptr) LockWindowUpdate(locked);

    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        CLayoutWnd* w = *it;
        if (!IsWindowRegistered(w)) continue;
        // The window is told whether this layout has not marked it yet. If it declines, it loses
        // its maximized bit, even one that came from the always-maximized set.
        if (!w->KeepOnLayoutSwitch(!layout->IsWindowMarked(w))) maximized &= ~w->GetLayoutID();
        if (IsWindowRegistered(w)) HideBeforeSwitch(w, (maximized & w->GetLayoutID()) != 0, visible, request.options);
    }
    LayoutResults results;
    // With a maximized main frame nothing is calculated here, because its final size is not known
    // until it is shown. The results stay empty and the loop below moves nothing.
    if ((maximized & LAYOUT_WINDOW_VISIBLE_MAINFRAME) == 0) layout->Calculate(&results, 1, old, maximized);
    for (CLayoutWnd* w : windows) {
        if (!IsWindowRegistered(w)) continue;
        const auto r = results.find(w->GetLayoutID());
        // Rectangles are applied in this pass only after a change of kind or in a forced switch.
        if (r == results.end() || !(kindChanged || (m_runningFlags & kSwitchForce))) continue;
        w->MoveToRect(&r->second);
        layout->SetWindowPosition(w->GetLayoutID(), r->second, 0);
        if ((m_runningFlags & kSwitchRedrawMoved) && !(m_runningFlags & kSwitchLeaveVisibility) && IsWindowRegistered(w))
            w->UpdateWindowNow();
    }
    // Stored only now, because the hiding pass may have taken bits out of the mask.
    CommitMaximizedWindows(layout, maximized);
    CLayoutWnd* main = FindRegisteredWindow(LAYOUT_WINDOW_VISIBLE_MAINFRAME);
    // A main frame that registered during the passes is not in the copied list and waits like any
    // other new window.
    if (main != nullptr && std::find(windows.begin(), windows.end(), main) == windows.end()) main = nullptr;
    if (main != nullptr) {
        // The main frame is shown before the others, so that the calculation that follows starts
        // from its final size. That calculation must be forced, since the switch depth is above
        // zero here.
        ShowAfterSwitch(main, (maximized & LAYOUT_WINDOW_VISIBLE_MAINFRAME) != 0, visible);
        RecalcWindowPositions(true);
    }
    for (CLayoutWnd* w : windows) {
        if (w == main || !IsWindowRegistered(w)) continue;
        ShowAfterSwitch(w, (maximized & w->GetLayoutID()) != 0, visible);
    }
    if (locked != nullptr) {
        // A null window releases the lock. The frame is then redrawn, unless a hook destroyed it
        // in the meantime.
        LockWindowUpdate(nullptr);
        if (IsWindow(locked)) UpdateWindow(locked);
    }
    CLayout* now = GetCurrentLayout();
    // During startup the stacking order is left alone until every visible window has registered.
    if (now != nullptr && (m_runningFlags & kSwitchKeepHidden) == 0 && (!m_startupMode || AreAllWindowsRegistered()))
        now->RestoreZOrder();
}

// Prepares one window for the move: hides it if asked, runs its hook, ends a maximized state that
// no longer applies and then changes its style.
void CLayoutWndManager::HideBeforeSwitch(CLayoutWnd* w, bool maximized, _tLayoutWndID visible, int32_t options) {
    const HWND hwnd = w->GetLayoutHwnd();
    // A main frame that stays visible is not hidden, which would make the whole program vanish for
    // a moment, unless the flags ask for it.
    const bool keepMain = w->GetLayoutID() == LAYOUT_WINDOW_VISIBLE_MAINFRAME && (visible & LAYOUT_WINDOW_VISIBLE_MAINFRAME) &&
                          (m_runningFlags & kSwitchAlsoMainFrame) == 0;
    if ((m_runningFlags & kSwitchHideFirst) && !(m_runningFlags & kSwitchLeaveVisibility) && !keepMain && hwnd != nullptr)
        ShowWindow(hwnd, SW_HIDE);
    w->SetHiddenByLayout(true);
    w->OnHiddenByLayout(m_runningFlags, maximized ? 1 : 0);
    // The hook may have unregistered the window, so it must not be used further without this
    // check.
    if (!IsWindowRegistered(w)) return;
    // Only a window that leaves the maximized state is restored here; ShowAfterSwitch handles
    // those that enter it.
    if (w->IsMaximized() && !maximized) w->MaximizeInLayout(false, false);
    if (!IsWindowRegistered(w)) return;
    w->ChangeStyle(visible, options);
}

void CLayoutWndManager::ShowAfterSwitch(CLayoutWnd* w, bool maximized, _tLayoutWndID visible) {
    CLayout* layout = GetCurrentLayout();
    const _tLayoutWndID id = w->GetLayoutID();
    // Windows that are not maximized are shown without being activated, so the switch does not
    // pass the focus from one to the next.
    const int command = maximized ? w->GetShowCommand() : SW_SHOWNOACTIVATE;
    const HWND hwnd = w->GetLayoutHwnd();
    RECT stored{};
    // Finds a main frame that is already maximized while its stored rectangle lies on another
    // monitor. The branch below would skip it as already maximized, so it is maximized once more
    // with the second argument set.
    if (id == LAYOUT_WINDOW_VISIBLE_MAINFRAME && maximized && w->IsMaximized() && layout != nullptr && hwnd != nullptr &&
        layout->GetWindowPosition(id, &stored, kLayoutPosWorkArea) &&
        MonitorFromRect(&stored, MONITOR_DEFAULTTONEAREST) != MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST)) {
        w->MaximizeInLayout(true, true);
    } else if (maximized && !w->IsMaximized()) {
        w->MaximizeInLayout(true, false);
    }
    if (!IsWindowRegistered(w)) return;
    if (maximized) w->OnBeforeShow();
    if (!IsWindowRegistered(w)) return;
    w->SetHiddenByLayout(false);
    w->OnShownByLayout(m_runningFlags, maximized ? 1 : 0);
    if (!IsWindowRegistered(w)) return;
    if (!(m_runningFlags & kSwitchLeaveVisibility) && w->GetLayoutHwnd() != nullptr) {
        // A window with ID 0 has no bit in the mask and is treated as visible.
        int use = (visible & id) || id == 0 ? command : SW_HIDE;
        const bool keepMain = id == LAYOUT_WINDOW_VISIBLE_MAINFRAME && (visible & LAYOUT_WINDOW_VISIBLE_MAINFRAME) &&
                              (m_runningFlags & kSwitchAlsoMainFrame) == 0;
        if ((m_runningFlags & kSwitchKeepHidden) && !keepMain) use = SW_HIDE;
        // In startup mode windows stay hidden until all visible ones have registered, so they do
        // not appear one by one.
        const bool show = w->GetShowWithLayout() && (!m_startupMode || AreAllWindowsRegistered());
        ShowWindow(w->GetLayoutHwnd(), show ? use : SW_HIDE);
        if (!IsChild(w->GetLayoutHwnd())) w->UpdateWindowNow();
    }
    // The mark is what the hiding pass of the next switch asks for before it calls
    // KeepOnLayoutSwitch.
    if (CLayout* now = GetCurrentLayout()) now->MarkWindow(w);
}

void CLayoutWndManager::UpdateCreatedWindows(_tLayoutWndID visible, CLayout* layout) {
    if (layout == nullptr) layout = GetCurrentLayout();
    if (layout == nullptr) return;
    // The windows are collected first, because destroying one changes m_windows while it is being
    // walked.
    std::vector<CLayoutWnd*> drop;
    for (CLayoutWnd* w : m_windows)
        if ((visible & w->GetLayoutID()) == 0 && w->GetAutoDelete() &&
            (layout->GetWindowFlags(w->GetLayoutID()) & LAYOUT_WND_FLAG_DESTROY_INVISIBLE))
            drop.push_back(w);
    // Destroying one window can take another with it, so each is checked again before its turn.
    for (CLayoutWnd* w : drop)
        if (IsWindowRegistered(w)) DestroyLayoutWindow(w);
    // Without a registered main frame the new windows are created with a null parent.
    const CLayoutWnd* frame = FindRegisteredWindow(LAYOUT_WINDOW_VISIBLE_MAINFRAME);
    CWnd* parent = frame != nullptr ? frame->GetLayoutCWnd() : nullptr;
    for (const auto& [id, entry] : m_creation) {
        // Only visible IDs that have no window yet and have a class to create from are made.
        if ((visible & id) == 0 || FindRegisteredWindow(id) != nullptr || entry.runtimeClass == nullptr) continue;
        CObject* object = entry.runtimeClass->CreateObject();
        if (object == nullptr) continue;
        // The class is known only at run time, so the object may turn out not to be a layout
        // window; it is then deleted.
        auto* w = dynamic_cast<CLayoutWnd*>(object);
        if (w == nullptr) {
            delete object;
            continue;
        }
        const std::string caption = entry.captionId != 0 ? LoadStringLogged(entry.captionId) : std::string();
        // Made, and in this manager's list (else nothing would ever drop it).
        if (w->CreateLayoutWindow(parent, id, entry.captionId != 0 ? caption.c_str() : nullptr) == 1 &&
            IsWindowRegistered(w)) {
            // Marks the window as one that this code may destroy later, here or in the destructor.
            w->SetAutoDelete(true);
            continue;
        }
        // Not made: the object goes, the switch goes on without it.
        w->Unregister();
        // The system window goes before the C++ object, and the object leaves the manager's list
        // before both, so no pointer to it remains there.
        if (CWnd* wnd = w->GetLayoutCWnd(); wnd != nullptr && wnd->m_hWnd != nullptr) wnd->DestroyWindow();
        delete object;
    }
}

void CLayoutWndManager::CommitMaximizedWindows(CLayout* layout, _tLayoutWndID maximized) {
    layout->SetMaximizedWindows(maximized);
    // A preset stores its own state but does not pass it on to other layouts.
    if (layout->IsPreset()) return;
    for (const CLayoutWnd* w : m_windows) {
        _tLayoutWindowInfo info;
        if (!layout->GetWindowInfo(w->GetLayoutID(), &info) || !(info.flags & LAYOUT_WND_FLAG_LINK_MAX_SAME_TYPE)) continue;
        for (const auto& other : m_layouts) {
            _tLayoutWindowInfo theirs;
            if (other.get() == layout || other->IsPreset() || !SameKind(other->GetOptions(), layout->GetOptions()) ||
                !other->GetWindowInfo(w->GetLayoutID(), &theirs))
                continue;
            // Only the maximized state is carried over. The rest of the entry was read from the
            // other layout and is written back unchanged.
            theirs.isMaximized = info.isMaximized;
            other->SetWindowInfo(w->GetLayoutID(), theirs);
        }
    }
}

void CLayoutWndManager::RecalcWindowPositions(bool force) {
    CheckThread();
    // A running switch does its own calculation at the right moment, so other requests are dropped
    // until it has finished.
    if (m_switchDepth > 0 && !force) return;
    CLayout* layout = GetCurrentLayout();
    if (layout == nullptr) return;
    Operation operation(*this);
    // One change of kind per outermost switch: a nested one only calculates.
    const bool mayBecomeFree = (m_runningFlags & kSwitchMayBecomeFree) != 0 && !m_kindChanged;
    LayoutResults results;
    const int32_t code = layout->Calculate(&results, mayBecomeFree ? 14 : 12, nullptr, layout->GetMaximizedWindows());
    // Only bits 16 to 23 are compared: 0x20005 matches, 0x30000 does not. On a match the layout is
    // switched to the other kind and the calculated rectangles are dropped.
    if ((code & 0xFF0000) == 0x20000) {
        // Set before the switch, which calculates again inside this operation. Without the mark
        // the two kinds could keep replacing each other.
        m_kindChanged = true;
        SwitchLayout(LayoutSwitchRequest{layout->GetVisibleWindows(), layout->GetOptions() ^ kKindBits,
                                         m_runningFlags | kSwitchHideFirst, 0, 0});
        return;
    }
    const _tLayoutWndID visible = layout->GetVisibleWindows();
    for (CLayoutWnd* w : std::vector<CLayoutWnd*>(m_windows)) {
        // Hidden windows are not moved, even if a rectangle was calculated for them.
        if (!IsWindowRegistered(w) || (visible & w->GetLayoutID()) == 0) continue;
        const auto r = results.find(w->GetLayoutID());
        if (r == results.end()) continue;
        w->MoveToRect(&r->second);
        layout->SetWindowPosition(w->GetLayoutID(), r->second, 0);
        if ((m_runningFlags & kSwitchRedrawMoved) && !(m_runningFlags & kSwitchLeaveVisibility) && IsWindowRegistered(w))
            w->UpdateWindowNow();
    }
}

void CLayoutWndManager::ToggleWindow(_tLayoutWndID id) {
    CheckThread();
    if ((id == LAYOUT_WINDOW_VISIBLE_VIDEO || id == LAYOUT_WINDOW_VISIBLE_VIDEO2) && ProjectInMulticamMode()) {
        ShowMessageID(kStringMulticamActive, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CLayout* layout = GetCurrentLayout();
    if (layout == nullptr) return;
    const _tLayoutWndID visible = layout->GetVisibleWindows();
    const bool show = (visible & id) == 0;
    const _tLayoutWndID allowed = layout->GetAllowedWindows();
    // The limit applies only to showing; a window outside the allowed set can still be hidden. An
    // allowed set of 0 sets no limit.
    if (allowed != 0 && show && (allowed & id) == 0) return;
    int32_t options = layout->GetOptions();
    int32_t flags = kSwitchForce;
    // Hiding a window with this flag in an embedded layout turns the request into one for the free
    // kind. SwitchLayout then looks for a free layout with the same number.
    if (!show && (options & LAYOUT_OPT_EMBEDDED) && (layout->GetWindowFlags(id) & LAYOUT_WND_FLAG_INVISIBLE_FORCE_FREE_LAYOUT)) {
        options = (options & ~LAYOUT_OPT_EMBEDDED) | LAYOUT_OPT_FREE;
        flags = kSwitchForce | kSwitchHideFirst;
    }
    SwitchLayout(LayoutSwitchRequest{visible ^ id, options, flags, 0, 0});
    const CLayout* now = GetCurrentLayout();
    // In a free layout the new window could come up behind others, so it is raised. The layout is
    // read again because the switch may have replaced it.
    if (now != nullptr && (now->GetOptions() & LAYOUT_OPT_FREE) && show)
        if (const CLayoutWnd* w = FindRegisteredWindow(id); w != nullptr && w->GetLayoutHwnd() != nullptr)
            BringWindowToTop(w->GetLayoutHwnd());
}

// A bit that is in both masks ends up set. From 0110, clearing 0010 and setting 0001 gives 0101.
void CLayoutWndManager::ModifySwitchFlags(int32_t set, int32_t clear) { m_switchFlags = set | (m_switchFlags & ~clear); }

void CLayoutWndManager::RememberZOrder() {
    if (CLayout* l = GetCurrentLayout()) l->RememberZOrder();
}

// ---- rectangles ---------------------------------------------------------------------

bool CLayoutWndManager::GetWindowPosition(_tLayoutWndID id, RECT* rect, int flags) const {
    const CLayout* l = GetCurrentLayout();
    return l != nullptr && l->GetWindowPosition(id, rect, flags);
}

// Stores the rectangle in the current layout and carries parts of it to other layouts, as the link
// flags of the window say. The four links run in this order and each reads what the one before has
// written, so position and size links of the same kind add up.
void CLayoutWndManager::SetWindowPosition(_tLayoutWndID id, const RECT& rect, int flags) {
    CheckThread();
    CLayout* current = GetCurrentLayout();
    if (current == nullptr) return;
    current->SetWindowPosition(id, rect, flags);
    const int32_t links = current->GetWindowFlags(id);
    const int linkedFlags = flags | kLayoutPosEvenMaximized | kLayoutPosBeforeCalculated;
    // Walks the other layouts that are not presets and selects them by number or by kind. The
    // change works out the new rectangle from the layout's own and returns false to leave that
    // layout alone.
    auto each = [&](bool sameNumber, const auto& change) {
        for (const auto& other : m_layouts) {
            CLayout* o = other.get();
            if (o == current || o->IsPreset()) continue;
            if (sameNumber ? o->GetNumber() != current->GetNumber() : !SameKind(o->GetOptions(), current->GetOptions()))
                continue;
            RECT own{};
            const bool has = o->GetWindowPosition(id, &own, flags);
            RECT next{};
            if (change(has, own, next)) o->SetWindowPosition(id, next, linkedFlags);
        }
    };
    if (links & LAYOUT_WND_FLAG_LINK_SIZE_SAME_NUMBER)
        each(true, [&](bool has, const RECT& own, RECT& next) {
            // Keeps the other layout's corner and takes the new size. For a rect of {100, 50, 500,
            // 350} and an own corner of 0, 0 the result is {0, 0, 400, 300}.
            next = has ? RECT{own.left, own.top, own.left + RectWidth(rect), own.top + RectHeight(rect)} : rect;
            return true;
        });
    if (links & LAYOUT_WND_FLAG_LINK_POS_SAME_TYPE)
        each(false, [&](bool has, const RECT& own, RECT& next) {
            // The reverse case takes the new corner and keeps the other size. For the same rect
            // and an own size of 200 by 100 the result is {100, 50, 300, 150}.
            next = has ? RECT{rect.left, rect.top, rect.left + RectWidth(own), rect.top + RectHeight(own)} : rect;
            return true;
        });
    if (links & LAYOUT_WND_FLAG_LINK_SIZE_SAME_TYPE)
        each(false, [&](bool has, const RECT& own, RECT& next) {
            next = RECT{own.left, own.top, own.left + RectWidth(rect), own.top + RectHeight(rect)};
            // A layout without a rectangle for this window is skipped, whereas the two links above
            // give it the full new one.
            return has;
        });
    if (links & LAYOUT_WND_FLAG_LINK_MONITOR_SAME_TYPE)
        each(false, [&](bool has, const RECT& own, RECT& next) {
            // Without a rectangle of its own the layout starts from the new one, which already
            // lies on the target monitor and so stays unchanged.
            const RECT from = has ? own : rect;
            next = MoveOntoMonitor(from, MonitorFromRect(&from, MONITOR_DEFAULTTONEAREST),
                                   MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST));
            return true;
        });
}

void CLayoutWndManager::ReportWindowRect(_tLayoutWndID id, const RECT* rect, int flags) {
    if (rect == nullptr) return;
    // The rectangle goes to the window and not straight into the layout. An ID without a
    // registered window is ignored.
    if (CLayoutWnd* w = FindRegisteredWindow(id)) w->ReportRect(*rect, flags);
}

// ---- windows ------------------------------------------------------------------------

void CLayoutWndManager::RegisterWindow(CLayoutWnd* window) {
    CheckThread();
    if (window == nullptr) return;
    // Registering twice adds no second entry, but the layouts are still asked to have one for the
    // window's ID.
    if (!IsWindowRegistered(window)) {
        m_windows.push_back(window);
        // A late window takes over the edit flag that SetWindowsEditFlag gave to the others.
        window->SetEditScreenFlag(m_editFlag);
    }
    for (const auto& layout : m_layouts) layout->EnsureWindow(window->GetLayoutID());
    m_switchFlags |= kSwitchLayoutsChanged;
}

void CLayoutWndManager::UnregisterWindow(CLayoutWnd* window) {
    CheckThread();
    if (window == nullptr) return;
    // The layouts are told while the window is still in the list, so they can still find it there.
    if (IsWindowRegistered(window))
        for (const auto& layout : m_layouts) layout->NotifyWindowBeforeSave(window->GetLayoutID());
    // The docks drop their pointers even for a window that was not registered.
    for (const auto& layout : m_layouts)
        if (CLayoutDock* dock = layout->GetDock()) dock->ForgetWindow(window);
    m_windows.erase(std::remove(m_windows.begin(), m_windows.end(), window), m_windows.end());
    // Otherwise the next change of focus would compare against a window that may be gone.
    if (m_activeWindow == window) m_activeWindow = nullptr;
}

bool CLayoutWndManager::IsWindowRegistered(const CLayoutWnd* window) const {
    // Only compares pointers and never looks into the window, so it can be asked about one that a
    // hook has already destroyed. The checks in the switch passes depend on this.
    return window != nullptr && std::find(m_windows.begin(), m_windows.end(), window) != m_windows.end();
}

CLayoutWnd* CLayoutWndManager::GetFirstWindow() const { return m_windows.empty() ? nullptr : m_windows.front(); }

CLayoutWnd* CLayoutWndManager::GetNextWindow(const CLayoutWnd* window) const {
    const auto it = std::find(m_windows.begin(), m_windows.end(), window);
    // The end test comes first because std::next must not be applied to the end. The last window
    // and an unknown one both give null.
    return it == m_windows.end() || std::next(it) == m_windows.end() ? nullptr : *std::next(it);
}

CLayoutWnd* CLayoutWndManager::FindRegisteredWindow(_tLayoutWndID id) const { return FindLayoutWindow(this, id); }

bool CLayoutWndManager::SetActiveLayoutWindow(CWnd* focus) {
    CheckThread();
    CLayoutWnd* found = nullptr;
    // Climbs from the focused window through its parents to the first layout window.
    // FromHandlePermanent returns only objects already attached to a handle and makes no temporary
    // ones.
    for (HWND h = focus != nullptr ? focus->m_hWnd : nullptr; h != nullptr && found == nullptr; h = GetParent(h))
        found = dynamic_cast<CLayoutWnd*>(CWnd::FromHandlePermanent(h));
    if (found == m_activeWindow) return false;
    if (m_activeWindow != nullptr && IsWindowRegistered(m_activeWindow)) m_activeWindow->ShowActiveFrame(false);
    // Becomes null when the focus lies outside all layout windows, and then no window shows the
    // active frame.
    m_activeWindow = found;
    if (found != nullptr) found->ShowActiveFrame(true);
    return true;
}

int32_t CLayoutWndManager::SetWindowsTracking(int32_t value) {
    const int32_t previous = m_tracking;
    m_tracking = value;
    for (CLayoutWnd* w : m_windows) w->SetTracking(value);
    return previous;
}

int32_t CLayoutWndManager::SetWindowsEditFlag(int32_t value) {
    CheckThread();
    const int32_t previous = m_editFlag;
    // Kept for windows that register later, which receive it in RegisterWindow.
    m_editFlag = value;
    for (CLayoutWnd* w : m_windows) w->SetEditScreenFlag(value);
    return previous;
}

// Changes only this manager and takes effect the next time windows are created. An entry without a
// runtime class turns creation off for that ID.
void CLayoutWndManager::SetCreationEntry(_tLayoutWndID id, const _creationEntry& entry) { m_creation[id] = entry; }

bool CLayoutWndManager::GetCurrentMinSize(_tLayoutWndID id, LayoutSize* size, int flags) const {
    const CLayout* layout = GetCurrentLayout();
    return layout != nullptr && layout->GetMinSize(id, size, flags);
}

bool CLayoutWndManager::GetCurrentMaxSize(_tLayoutWndID id, LayoutSize* size, int flags) const {
    const CLayout* layout = GetCurrentLayout();
    return layout != nullptr && layout->GetMaxSize(id, size, flags);
}

bool CLayoutWndManager::AreAllWindowsRegistered() const {
    const CLayout* l = GetCurrentLayout();
    // Without a current layout the answer is false, so windows stay hidden during startup.
    if (l == nullptr) return false;
    // The loop ends when the bit is shifted out of the 32-bit value and leaves 0.
    for (uint32_t bit = 1; bit != 0; bit <<= 1) {
        const auto id = static_cast<_tLayoutWndID>(bit);
        // Visible bits without a known window name are passed over, since waiting for them could
        // hold up the startup for good.
        if ((l->GetVisibleWindows() & id) && WindowIdName(id) != nullptr && FindRegisteredWindow(id) == nullptr) return false;
    }
    return true;
}

}  // namespace layout
