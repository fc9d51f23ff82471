// The layout manager: the one object of the program that owns every window
// layout and knows every registered layout window. It builds the list of
// layouts from the built-in descriptions, the preset folder and the user's
// folder, gives each layout number its actual layout (the user works on a
// copy of each preset), switches between layouts and kinds (embedded and
// free) in two passes over the windows, creates and destroys the windows
// that layouts show on demand, carries a window's rectangle into the linked
// layouts, and saves the list. User-interface thread only (checked in debug
// builds).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <thread>
#include <unordered_map>
#include <vector>

#include "core/config/ini_file_reader.h"
#include "layout/layouts/layout.h"
#include "layout/windows/layout_wnd.h"
#include "platform/afx/object.h"

namespace layout {

// A change of layout, kind, visible or maximised windows.
struct LayoutSwitchRequest {
    _tLayoutWndID visibleWindows = 0;
    int32_t options = 0;
    int32_t flags = 0;
    _tLayoutWndID maximize = 0;
    _tLayoutWndID restore = 0;
};

// Switch flags.
inline constexpr int32_t kSwitchForce = 0x1;
inline constexpr int32_t kSwitchHideFirst = 0x2;
inline constexpr int32_t kSwitchKeepHidden = 0x4;
inline constexpr int32_t kSwitchAlsoMainFrame = 0x8;
inline constexpr int32_t kSwitchRedrawMoved = 0x10;
inline constexpr int32_t kSwitchNoCreation = 0x40;
inline constexpr int32_t kSwitchLeaveVisibility = 0x80;
inline constexpr int32_t kSwitchLayoutsChanged = 0x200;
inline constexpr int32_t kSwitchLockMainFrame = 0x400;
inline constexpr int32_t kSwitchMayBecomeFree = 0x800;
// The combinations the program switches with.
inline constexpr int32_t kSwitchActivate = 0x603;
inline constexpr int32_t kSwitchStartUp = 0x201;
inline constexpr int32_t kSwitchKind = 0x422;

// The message a window toggle shows while the project is in multicam mode.
inline constexpr long kStringMulticamActive = 8994;

class CLayoutWndManager : public ILayoutWndManager {
public:
    // A window the manager creates when a layout shows its ID: the class
    // (dynamic creation by class record), the ID and the string of its
    // caption (0 for none).
    struct _creationEntry {
        const CRuntimeClass* runtimeClass = nullptr;
        _tLayoutWndID windowId = 0;
        uint8_t reserved = 0;
        long captionId = 0;
    };

    // Copies the program-wide creation table.
    CLayoutWndManager();
    // Saves the list, lets go of the registered windows and destroys those it created.
    ~CLayoutWndManager() override;
    CLayoutWndManager(const CLayoutWndManager&) = delete;
    CLayoutWndManager& operator=(const CLayoutWndManager&) = delete;

    // The program-wide table of windows made on demand: one slot per bit of
    // the window ID, filled by the window classes before a manager exists.
    static void SetCreationSlot(const _creationEntry& entry);
    static void ClearCreationSlots();

    // ---- the list ----
    // The built-in descriptions, the preset folder's files, the user
    // folder's files, then the working copies; current and previous number
    // become `startNumber`. Always true.
    bool Init(const std::vector<_tLayoutDescription>& builtIn, _tLayoutNumber startNumber);
    // Updates the first layout of the description's name (any case), else
    // appends a new one. Returns false.
    bool AddOrUpdateLayout(const _tLayoutDescription& description, bool builtIn, CQZIniFileReader* reader);
    // Every "*.*mly" file of the location's layout folder.
    void ScanLayoutFolder(uint32_t location);
    // A working copy of every preset number that has no layout of its own.
    void EnsureWorkingCopies();
    // A workspace copied from `source` (a preset kept in the user folder);
    // null for a null source or name, or a name in use.
    CLayout* CreateLayoutCopy(const CLayout* source, const char* name, const char* displayName);
    // Removes a layout with its file and translation; false for null and
    // for the current layout.
    bool DeleteLayout(CLayout* layout);
    // The layouts into the user folder's files and the "LAYOUT" section.
    void SaveLayoutList(uint32_t location);
    void RemoveAllLayouts();
    CLayout* GetFirstLayout() const;
    CLayout* GetNextLayout(const CLayout* layout) const;

    // ---- lookup and activation ----
    // The actual layout of a number, else the first of the number (made actual).
    CLayout* FindLayout(_tLayoutNumber number);
    void SetActualLayout(CLayout* layout, _tLayoutNumber number);
    bool ActivateLayout(_tLayoutNumber number);
    bool ActivateLayoutByName(const char* name);
    bool ActivateOtherKind(CLayout** oldLayout);
    // Reports the windows' rectangles, activates the other kind and adapts
    // the request's visible windows; the old layout, null on failure.
    CLayout* ChangeLayoutKind(LayoutSwitchRequest& request);
    _tLayoutWndID GetVisibleWindows() const;
    int32_t GetOptions() const;
    _tLayoutWndID GetMaximizedWindows() const;
    bool SetVisibleWindows(_tLayoutWndID windows);
    _tLayoutNumber GetCurrentNumber() const { return m_currentNumber; }
    _tLayoutNumber GetPreviousNumber() const { return m_previousNumber; }
    _tLayoutNumber GetReturnNumber() const { return m_returnNumber; }
    void SetReturnNumber(_tLayoutNumber number) { m_returnNumber = number; }

    // ---- switching and placing ----
    void SwitchLayout(const LayoutSwitchRequest& request);
    void RecalcWindowPositions(bool force);
    void ToggleWindow(_tLayoutWndID id);
    void ModifySwitchFlags(int32_t set, int32_t clear);
    int32_t GetSwitchFlags() const { return m_switchFlags; }
    int32_t GetRunningFlags() const { return m_runningFlags; }
    // How many switches run inside each other now (0 outside a switch).
    int GetSwitchDepth() const { return m_switchDepth; }
    void RememberZOrder();

    // ---- windows ----
    void RegisterWindow(CLayoutWnd* window);
    void UnregisterWindow(CLayoutWnd* window);
    bool IsWindowRegistered(const CLayoutWnd* window) const;
    CLayoutWnd* GetFirstWindow() const;
    CLayoutWnd* GetNextWindow(const CLayoutWnd* window) const;
    CLayoutWnd* FindRegisteredWindow(_tLayoutWndID id) const;
    // The layout window holding `focus` becomes the active one; false when it already is.
    bool SetActiveLayoutWindow(CWnd* focus);
    CLayoutWnd* GetActiveLayoutWindow() const { return m_activeWindow; }
    int32_t SetWindowsTracking(int32_t value);
    // Stores the editing-screen flag on every registered window and on the
    // list (a window registered later takes the list's); the previous value of the list.
    int32_t SetWindowsEditFlag(int32_t value);
    int32_t GetWindowsEditFlag() const { return m_editFlag; }
    void ReportWindowRect(_tLayoutWndID id, const RECT* rect, int flags);
    void SetCreationEntry(_tLayoutWndID id, const _creationEntry& entry);
    void SetStartupMode(bool on) { m_startupMode = on; }
    // Every window the current layout shows is registered.
    bool AreAllWindowsRegistered() const;

    // ---- what layouts and windows ask ----
    std::vector<CLayout*> GetLayouts() const override;
    CLayout* GetActualLayout(_tLayoutNumber number) const override;
    std::vector<CLayoutWnd*> GetLayoutWindows() const override { return m_windows; }
    void RegisterLayoutWindow(CLayoutWnd* window) override { RegisterWindow(window); }
    void UnregisterLayoutWindow(CLayoutWnd* window) override { UnregisterWindow(window); }
    CLayout* GetCurrentLayout() const override;
    bool GetCurrentWindowInfo(_tLayoutWndID id, _tLayoutWindowInfo* info) const override;
    bool SetCurrentWindowInfo(_tLayoutWndID id, const _tLayoutWindowInfo& info) override;
    _tLayoutWndID GetCurrentAllowedWindows() const override;
    bool GetWindowPosition(_tLayoutWndID id, RECT* rect, int flags) const override;
    // Stores the rectangle in the current layout and carries it into the
    // other layouts the window's link flags name (never into presets).
    void SetWindowPosition(_tLayoutWndID id, const RECT& rect, int flags) override;
    _tLayoutWndID GetCurrentVisibleWindows() const override { return GetVisibleWindows(); }
    int32_t GetCurrentOptions() const override { return GetOptions(); }
    bool GetCurrentMinSize(_tLayoutWndID id, LayoutSize* size, int flags) const override;
    bool GetCurrentMaxSize(_tLayoutWndID id, LayoutSize* size, int flags) const override;
    void ApplyLayoutWindows(_tLayoutWndID visible, int32_t options, int32_t flags, _tLayoutWndID maximize,
                            _tLayoutWndID restore) override {
        SwitchLayout(LayoutSwitchRequest{visible, options, flags, maximize, restore});
    }
    void ToggleLayoutWindow(_tLayoutWndID id) override { ToggleWindow(id); }
    ILayoutDock* GetCurrentLayoutDock() const override;

private:
    void CheckThread() const;
    void HideBeforeSwitch(CLayoutWnd* window, bool maximized, _tLayoutWndID visible, int32_t options);
    void ShowAfterSwitch(CLayoutWnd* window, bool maximized, _tLayoutWndID visible);
    void UpdateCreatedWindows(_tLayoutWndID visible, CLayout* layout);
    void CommitMaximizedWindows(CLayout* layout, _tLayoutWndID maximized);
    // Switches and recalculations inside each other; the outermost one
    // allows one change of kind.
    struct Operation;

    std::vector<CLayoutWnd*> m_windows;
    std::vector<std::unique_ptr<CLayout>> m_layouts;
    std::unordered_map<_tLayoutNumber, CLayout*> m_actualLayouts;
    _tLayoutNumber m_currentNumber = LAYOUT_NUM_DEFAULT;
    _tLayoutNumber m_previousNumber = LAYOUT_NUM_DEFAULT;
    _tLayoutNumber m_returnNumber = LAYOUT_NUM_DEFAULT;
    std::map<_tLayoutWndID, _creationEntry> m_creation;
    CLayoutWnd* m_activeWindow = nullptr;
    bool m_startupMode = false;
    int32_t m_tracking = 1;
    int32_t m_editFlag = 0;
    int32_t m_switchFlags = 0;
    int32_t m_runningFlags = 0;
    int m_switchDepth = 0;
    int m_operationDepth = 0;
    bool m_kindChanged = false;
    std::thread::id m_owner;
};

// Whether a file name matches "*.*mly" (the letters without case).
bool IsLayoutFileName(const std::string& name);

}  // namespace layout
