// Test doubles of the layout tests: a manager that holds a list of layouts
// and registered windows, and layout windows over headless windows whose
// hooks map the window to a content rectangle inset on every side.
#pragma once

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "layout/windows/layout_wnd.h"
#include "platform/ui/window_tree.h"

namespace layout_test {

using namespace layout;

class FakeLayoutManager : public ILayoutWndManager {
public:
    std::vector<CLayout*> GetLayouts() const override { return layouts; }
    CLayout* GetActualLayout(_tLayoutNumber number) const override {
        const auto it = actual.find(number);
        return it != actual.end() ? it->second : nullptr;
    }
    std::vector<CLayoutWnd*> GetLayoutWindows() const override { return windows; }
    void RegisterLayoutWindow(CLayoutWnd* window) override { windows.push_back(window); }
    void UnregisterLayoutWindow(CLayoutWnd* window) override {
        windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
    }

    std::vector<CLayout*> layouts;
    std::unordered_map<_tLayoutNumber, CLayout*> actual;
    std::vector<CLayoutWnd*> windows;
};

// A top-level layout window (a pop-up, owned by `owner` when given).
class CTestLayoutWnd : public CWnd, public CLayoutWnd {
public:
    CTestLayoutWnd(FakeLayoutManager* manager, _tLayoutWndID id, RECT rect, DWORD style = WS_POPUP | WS_VISIBLE,
                   HWND owner = nullptr) {
        CreateEx(0, nullptr, WindowIdName(id) ? WindowIdName(id) : "window", style, rect.left, rect.top,
                 rect.right - rect.left, rect.bottom - rect.top, owner, nullptr);
        m_id = id;
        m_name = WindowIdName(id) ? WindowIdName(id) : "";
        m_manager = manager;
        m_tracking = 1;
        if (manager) manager->windows.push_back(this);
    }

    // The content lies `inset` pixels inside the window on each side.
    void WindowToContentRect(RECT& r) override {
        r.left += inset, r.top += inset, r.right -= inset, r.bottom -= inset;
    }
    void ContentToWindowRect(RECT& r) override {
        r.left -= inset, r.top -= inset, r.right += inset, r.bottom += inset;
    }
    bool AdjustLayoutRect(RECT& r, int) override {
        if (!adjust) return false;
        r = adjustTo;
        return true;
    }
    // Keeps rectangles at most `maxWidth` wide (0: any width).
    bool ConstrainRect(RECT& r, int) override {
        if (maxWidth <= 0 || r.right - r.left <= maxWidth) return false;
        r.right = r.left + maxWidth;
        return true;
    }
    void OnStoreWindowInfo(_tLayoutWindowInfo& info) override {
        ++stored;
        info.flags |= storeFlags;
    }
    void BeforeSaveWindowInfo(CLayout&, _tLayoutWindowInfo& info) override {
        if (clearMaximizedBeforeSave) info.isMaximized = 0;
    }

    int inset = 0;
    int maxWidth = 0;
    bool adjust = false;
    RECT adjustTo{};
    int stored = 0;
    int32_t storeFlags = 0;
    bool clearMaximizedBeforeSave = false;
};

// A child layout window: an owned pop-up of the main frame.
class CTestChildLayoutWnd : public CTestLayoutWnd, public IChildLayoutWnd {
public:
    using CTestLayoutWnd::CTestLayoutWnd;
    void BringToFront() override { ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); }
    CWnd* GetOwnerFrame() override { return CWnd::FromHandle(GetWindow(m_hWnd, GW_OWNER)); }
};

// The handles of a window's siblings from the top of the z-order down.
inline std::vector<HWND> ZOrderOf(HWND any) {
    std::vector<HWND> order;
    for (HWND h = GetWindow(any, GW_HWNDFIRST); h != nullptr; h = GetWindow(h, GW_HWNDNEXT)) order.push_back(h);
    return order;
}

}  // namespace layout_test
