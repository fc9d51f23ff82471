// The layout side of a program window: CLayoutWnd sits beside a window class
// in one object (a mixin) and finds its window by a run-time cast of itself.
// A layout asks it to convert, adjust and constrain rectangles, tells it of
// records about to be stored or saved, and has it keep its z-order behind
// other layout windows. Every hook has a default that changes nothing.
#pragma once

#include <string>

#include "layout/records/layout_records.h"
#include "layout/windows/layout_wnd_manager.h"
#include "platform/afx/wnd.h"

namespace layout {

// What the windows living as owned pop-ups or children of the main window
// (preview, explorer, project bin, free project window) offer besides.
class IChildLayoutWnd {
public:
    virtual ~IChildLayoutWnd() = default;
    virtual void BringToFront() = 0;
    virtual CWnd* GetOwnerFrame() = 0;
};

class CLayoutWnd {
public:
    CLayoutWnd();
    virtual ~CLayoutWnd();
    CLayoutWnd(const CLayoutWnd&) = delete;
    CLayoutWnd& operator=(const CLayoutWnd&) = delete;

    // Layout windows alive in the program.
    static int LayoutWndCount();

    // The window of this object (the run-time cast), and its handle; null
    // when the object is no window or its window is not made yet.
    CWnd* GetLayoutCWnd() const;
    HWND GetLayoutHwnd() const;
    const std::string& GetLayoutName() const { return m_name; }
    _tLayoutWndID GetLayoutID() const { return m_id; }
    ILayoutWndManager* GetLayoutManager() const { return m_manager; }
    bool IsChildLayoutWnd() const { return dynamic_cast<const IChildLayoutWnd*>(this) != nullptr; }

    // Between the window's rectangle and the rectangle of its content (a
    // preview maps its window to its picture). Defaults: unchanged.
    virtual void WindowToContentRect(RECT& rect);
    virtual void ContentToWindowRect(RECT& rect);
    // Keeps a proposed rectangle acceptable for the sizing kind; true when it
    // changed it. Default: false.
    virtual bool ConstrainRect(RECT& rect, int kind);
    // A record of this window that a layout is about to store. Default: nothing.
    virtual void OnStoreWindowInfo(_tLayoutWindowInfo& info);
    // The last word on a rectangle a layout answers for this window; true
    // when the rectangle counts as found. Default: false, unchanged.
    virtual bool AdjustLayoutRect(RECT& rect, int flags);
    // The record of this window before the layout saves it. Default: nothing.
    virtual void BeforeSaveWindowInfo(CLayout& layout, _tLayoutWindowInfo& info);
    // Puts every registered window of this ID directly behind `window` (for
    // a layout window: behind the windows of its ID). False for no window.
    virtual bool PlaceBehind(CWnd* window);
    // Puts every registered window of this ID behind the bottom-most window of
    // `id` among this window's siblings; false without manager, window or such
    // a sibling.
    bool PlaceBehindWindowOfId(_tLayoutWndID id);

protected:
    std::string m_name;
    _tLayoutWndID m_id = 0;
    int32_t m_tracking = 0;
    ILayoutWndManager* m_manager = nullptr;
    uint8_t m_showWithLayout = 1;
    int32_t m_hiddenByLayout = 0;
    int32_t m_autoDelete = 0;
    DWORD m_style = 0;

private:
    // The registered windows of this object's ID (this one alone without manager).
    std::vector<CLayoutWnd*> WindowsOfMyId() const;

    // The window, kept once the cast found it (a cast made before the object
    // is built finds nothing and is made again).
    mutable CWnd* m_wnd = nullptr;
};

}  // namespace layout
