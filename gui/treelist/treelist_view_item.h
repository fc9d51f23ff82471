#pragma once
// A row of a tree-list list box: the control element stores the view item as
// its item data and the item stores its element. The item supplies the row's
// texts, icon, colours and column cells; the program's lists derive their
// rows from it. Its owner is the list box window that inserted it, which
// answers the item's messages (the shared item message, 1025).

#include <string>

#include "platform/desktop/common_controls/common_controls.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/ui_types.h"

// The message view items send or post to their owner list box; set by every
// list box construction, 0 until then.
UINT GetViewItemMessage();
void SetViewItemMessage(UINT message);

// The size of the buffer a column cell's text is read into.
inline constexpr int kViewItemColumnTextSize = 260;

class CQZ_QZTLCViewItem {
public:
    CQZ_QZTLCViewItem() = default;
    CQZ_QZTLCViewItem(const CQZ_QZTLCViewItem&) = delete;
    CQZ_QZTLCViewItem& operator=(const CQZ_QZTLCViewItem&) = delete;
    virtual ~CQZ_QZTLCViewItem() = default;

    virtual const std::string& GetText() { return text_; }
    virtual void SetText(const char* text) { text_ = text != nullptr ? text : ""; }
    // The DrawText format of the text; 0 makes the view use its own.
    virtual UINT GetTextFormat() { return DT_END_ELLIPSIS; }
    virtual const char* GetComment() { return comment_.empty() ? nullptr : comment_.c_str(); }
    // False: nothing drawn.
    virtual bool DrawIcon(HDC, int /*x*/, int /*top*/, int /*right*/, int /*bottom*/, UINT /*flags*/,
                          RECT* /*drawn*/) {
        return false;
    }
    virtual void DrawOverlay(HDC, int /*left*/, int /*top*/, int /*right*/, int /*bottom*/, int /*viewMode*/) {}
    virtual bool IsSelectable() { return true; }
    virtual void GetIconSize(SIZE* size) {
        if (size != nullptr) *size = SIZE{16, 16};
    }
    // GetColumnString copied into the buffer (at most size - 1 bytes, cut at
    // a UTF-8 boundary); true when there was a string.
    virtual bool GetColumnText(int key, char* buffer, int size);
    virtual const char* GetColumnString(int /*key*/) { return nullptr; }
    virtual UINT GetColumnFormat(int /*key*/) { return 0; }
    virtual bool HasExpander() { return true; }
    virtual bool ShowsStateImage(bool* shown) {
        const bool checkable = IsCheckable();
        if (shown != nullptr) *shown = checkable;
        return checkable;
    }
    virtual bool IsCheckable() { return true; }
    // The column's text in the rectangle narrowed by 3 pixels left and
    // right, with the column's format and DT_NOPREFIX; false (nothing drawn)
    // for an empty or missing text.
    virtual bool DrawColumn(HDC dc, const RECT& rect, int key);
    virtual int ReservedWithArgument(int) { return 0; }
    // False: the view's colours apply.
    virtual bool GetBackgroundColor(COLORREF* /*colour*/, bool /*selected*/) { return false; }
    // The item message with the two values to the owner: sent (its answer)
    // or posted; 0 / FALSE without owner or message.
    virtual LRESULT SendToOwner(WPARAM first, LPARAM second);
    virtual BOOL PostToOwner(WPARAM first, LPARAM second);
    virtual int ReservedWithoutArguments() { return 1; }

    HTREEITEM GetElement() const { return element_; }
    void SetElement(HTREEITEM element) { element_ = element; }
    HWND GetOwnerWindow() const { return owner_; }
    void SetOwnerWindow(HWND owner) { owner_ = owner; }
    void SetComment(const char* comment) { comment_ = comment != nullptr ? comment : ""; }
    RECT& Rect() { return rect_; }

private:
    HTREEITEM element_ = nullptr;
    std::string comment_;
    std::string text_;
    RECT rect_{0, 0, 0, 0};
    HWND owner_ = nullptr;
};
