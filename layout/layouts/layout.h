// One window layout in memory: its names and number, the windows it shows,
// its options, the records of its file (defaults) and as the user changed
// them (current). It answers where each window goes (saved and default
// positions by the screen, minimum and maximum sizes, maximised state,
// z-order, focus), hands the placing to a calculator and saves itself into
// a user layout file, or as loose values without one.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/config/ini_file_reader.h"
#include "layout/docking/layout_dock.h"
#include "layout/graph/dependency_graph.h"
#include "layout/layouts/layout_calculator.h"
#include "layout/records/layout_records.h"
#include "layout/windows/layout_wnd.h"

namespace layout {

// Flags of the position operations.
inline constexpr int kLayoutPosKeepAspect = 0x1;        // keep the aspect ratio of the rectangle passed in
inline constexpr int kLayoutPosNoConversion = 0x2;      // no window <-> content conversion by the window
inline constexpr int kLayoutPosLastRect = 0x4;          // lastRect instead of position
inline constexpr int kLayoutPosStoreLast = 0x8;         // (set) store the window's last rectangle first
inline constexpr int kLayoutPosStoreAllLast = 0x10;     // (set) store every window's last rectangle first
inline constexpr int kLayoutPosLiveRect = 0x20;         // (last rectangle) the live window's rectangle
inline constexpr int kLayoutPosEvenMaximized = 0x80;    // (set) also for maximised windows
inline constexpr int kLayoutPosWorkArea = 0x100;        // (get) the work area of the rectangle's monitor
inline constexpr int kLayoutPosBeforeCalculated = 0x200;  // (set) even before the first calculation
inline constexpr int kLayoutPosChildCoordinates = 0x400;  // a child's rectangle in its parent's client coordinates

// Deepest "lies after" chain the z-order follows.
inline constexpr int kMaxInsertAfterDepth = 32;

class CLayout : public IDockingLayout {
public:
    explicit CLayout(ILayoutWndManager* manager);
    ~CLayout() override;
    CLayout(const CLayout&) = delete;
    CLayout& operator=(const CLayout&) = delete;

    // The calculator of the layout's kind (embedded or free); the caller
    // deletes it. A null one makes Calculate answer 0.
    virtual CLayoutCalculator* CreateCalculator();

    // Creation. True for a description with a name; the first call also
    // takes names, path, originals and the default records.
    bool ApplyDescription(const _tLayoutDescription& description, CQZIniFileReader* reader);
    bool InitFromDescription(const _tLayoutDescription& description, CQZIniFileReader* reader);
    bool IsNameUnique(const std::string& name) const;
    // A copy of `other` under a new name; false when another layout has it.
    bool CopyFrom(const CLayout& other, const std::string& name, const std::string& displayName = std::string());
    // The working copy of a preset, named "<number>_<free>"; false unless
    // this layout is no preset and `preset` is one with a path.
    bool ForkFromPreset(const CLayout& preset);

    // Queries and changes.
    const std::string& GetName(bool display = false) const { return display ? m_displayName : m_name; }
    const std::string& GetPath() const { return m_path; }
    // The file the layout is read from and deleted with (a copy keeps its source's until told).
    void SetPath(const std::string& path) { m_path = path; }
    const std::string& GetOriginalPreset() const { return m_originalPreset; }
    _tLayoutNumber GetNumber() const { return m_number; }
    int32_t GetVersion() const { return m_version; }
    int64_t GetCreationTime() const { return m_creationTime; }
    _tLayoutWndID GetVisibleWindows() const override { return m_visibleWindows; }
    _tLayoutWndID GetAllowedWindows() const override { return m_allowedWindows; }
    int32_t GetOptions() const { return m_options; }
    int32_t GetOriginalOptions() const { return m_originalOptions; }
    bool IsPreset() const { return (m_options & LAYOUT_OPT_PRESET) != 0; }
    bool WasCalculated() const { return m_wasCalculated; }
    CLayoutDock* GetDock() const { return m_dock.get(); }
    ILayoutWndManager* GetManager() const { return m_manager; }
    const CLayoutDependencyGraph& GetDependencyGraph() const { return *m_dependencyGraph; }
    // Anchors refused because they would close a circle: (reference, window).
    const std::set<std::pair<_tLayoutWndID, _tLayoutWndID>>& GetRefusedAnchors() const { return m_refusedAnchors; }
    bool SetVisibleWindows(_tLayoutWndID windows);
    // Sets the options but keeps the current LAYOUT_OPT_EMBEDDED and LAYOUT_OPT_FREE bits.
    void SetOptionsKeepKind(int32_t options);

    bool GetWindowInfo(_tLayoutWndID id, _tLayoutWindowInfo* out) const;
    void SetWindowInfo(_tLayoutWndID id, const _tLayoutWindowInfo& info);
    int32_t GetWindowFlags(_tLayoutWndID id) const;
    void SetWindowFlags(_tLayoutWndID id, int32_t flags);
    bool ResetWindowInfo(_tLayoutWndID id);
    void EnsureWindow(_tLayoutWndID id);
    void RegisterAnchors(_tLayoutWndID id);
    void NotifyWindowBeforeSave(_tLayoutWndID id);
    _tLayoutWndID GetMaximizedWindows() const override;
    _tLayoutWndID GetAlwaysMaximizedWindows() const;
    void SetMaximizedWindows(_tLayoutWndID windows);
    bool IsWindowMarked(const CLayoutWnd* window) const;
    void MarkWindow(const CLayoutWnd* window, bool marked = true);
    bool CheckWindowRect(_tLayoutWndID id, RECT* rect, int kind) const;
    CLayoutWnd* GetDefaultFocusWindow() const;
    bool FocusDefaultWindow() const;
    void CaptureDockLayout();
    int32_t Calculate(LayoutResults* results, int32_t flags, const CLayout* previous, int32_t extra);
    RECT GetLayoutBounds();

    // Positions (flags: kLayoutPos*).
    bool GetWindowPosition(_tLayoutWndID id, RECT* rect, int flags) const;
    void SetWindowPosition(_tLayoutWndID id, const RECT& rect, int flags);
    bool GetDefaultPosition(_tLayoutWndID id, RECT* rect, int flags) const;
    bool GetMinSize(_tLayoutWndID id, LayoutSize* size, int flags) const;
    bool GetMaxSize(_tLayoutWndID id, LayoutSize* size, int flags) const;
    void StoreLastRect(_tLayoutWndID id, int flags);
    void StoreAllLastRects(int flags);

    // Z-order: each child layout window's record remembers the window it lies
    // behind; restoring puts them back in that order, once per layout.
    void RememberZOrder();
    void RestoreZOrder();
    // The next RestoreZOrder puts the windows back again (the layout became current).
    void MarkZOrderNotRestored() { m_zOrderRestored = false; }
    // Whether `b` lies after `c` by the "insertAfter" chains (depth at most
    // 32, circles answer false).
    bool LiesAfter(_tLayoutWndID b, _tLayoutWndID c) const;
    // The windows in z-order restoring order: every window after the windows
    // it lies after, otherwise in the given order; circles are cut.
    std::vector<_tLayoutWndID> SortByInsertAfter(const std::vector<_tLayoutWndID>& ids) const;

    // Into the file at `path` (made when missing), or as loose values of the
    // user's profile without a path. False, nothing written, when the file
    // cannot be opened or written.
    bool Save(const char* path);

private:
    CLayoutWnd* WindowOf(_tLayoutWndID id) const;
    // The windows `b` lies after, nearest first (it may end with `b` itself).
    std::vector<_tLayoutWndID> ChainOf(_tLayoutWndID b) const;
    // Whether the window lies behind a window that lies behind it.
    bool LiesBehindEachOther(_tLayoutWndID c) const;
    _tLayoutWndID InsertAfterOf(_tLayoutWndID id) const;
    bool SizeOf(_tLayoutWndID id, LayoutSize* size, int flags, bool minimum) const;
    void FitToAspect(_tLayoutWndID id, const RECT& in, RECT& candidate, int flags) const;
    _tLayoutDescription Describe() const;

    _tLayoutWndID m_originalVisibleWindows = 0;
    int32_t m_originalOptions = 0;
    _tLayoutWndID m_visibleWindows = 0;
    int32_t m_options = 0;
    std::string m_name;
    std::string m_displayName;
    std::string m_path;
    std::string m_originalPreset;
    _tLayoutNumber m_number = -1;
    LayoutWindowMap m_currentInfos;
    LayoutWindowMap m_defaultInfos;
    bool m_initialised = false;
    ILayoutWndManager* m_manager = nullptr;
    bool m_wasCalculated = false;
    std::string m_fallbackCalculator;
    std::unordered_map<_tLayoutWndID, bool> m_loadedWindows;
    std::unique_ptr<CLayoutDependencyGraph> m_dependencyGraph;
    _tLayoutWndID m_allowedWindows = 0;
    _tLayoutWndID m_defaultFocus = 0;
    std::unique_ptr<CLayoutDock> m_dock;
    int64_t m_creationTime = 0;
    bool m_zOrderRestored = false;
    int32_t m_version = 2;
    std::unordered_map<const CLayoutWnd*, bool> m_markedWindows;
    std::set<std::pair<_tLayoutWndID, _tLayoutWndID>> m_refusedAnchors;
};

}  // namespace layout
