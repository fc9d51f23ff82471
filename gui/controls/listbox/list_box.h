#pragma once
// The skinned list box: a "ListBox" whose rows are owner-drawn in the skin's
// text and background colours (selected rows in the selection colours) and
// font, built from its creation record. It can stand two skinned scroll bars
// beside it in its parent instead of its own bars: their scroll messages
// come to the list box, which scrolls, and every erase, resize and selection
// change copies its scroll state into them.

#include <cstdint>
#include <memory>

#include "gui/controls/scrollbar/scroll_bar.h"
#include "gui/designs/list_control_designs.h"
#include "platform/afx/controls.h"

// Creation options of the record beside those of gui/designs/list_control_designs.h.
inline constexpr uint32_t QZL_OPT_NONE = 0x0;
inline constexpr uint32_t QZL_OPT_SUBCLASS = 0x1;
inline constexpr uint32_t QZL_OPT_CREATE = 0x2;
inline constexpr uint32_t QZL_OPT_MOVEWINDOW = 0x4;
inline constexpr uint32_t QZL_OPT_INIT = 0x8;
inline constexpr uint32_t QZL_OPT_HIDE_SCROLLBARS = 0x80;

// List flags beside the two scroll bar flags.
inline constexpr uint32_t QZL_FLG_NONE = 0x0;
// The answer to the reflected LBN_SELCHANGE: set, the list box takes the
// notification (answers 1) and the parent does not see it; clear, it goes
// on to the parent as well.
inline constexpr uint32_t QZL_FLG_REFLECT_TO_PARENT = 0x4;

// The skinned bars' thickness: the horizontal bar's height and the vertical bar's width.
inline constexpr int kListBoxBarThickness = 15;

class CQZ_ListBox : public CListBox {
    DECLARE_DYNAMIC(CQZ_ListBox)
public:
    CQZ_ListBox();
    ~CQZ_ListBox() override;

    // Applies the record's options in order: subclass, create, flags, move,
    // colours, font, item height, system bars hidden, skinned bars (vertical,
    // then horizontal). 0 when the item to subclass is missing or taken, the
    // window cannot be made or a skinned bar cannot be made from its template
    // (the steps before stay applied); 1 on success, and 1 also, doing
    // nothing, when the dialog or the record is missing.
    int ApplyListBoxTemplate(CWnd* dialog, UINT id, const QZListBoxDesign* record);

    // The background brush is made anew at its next use.
    void SetListColors(COLORREF text, COLORREF background, COLORREF selectedText, COLORREF selectedBackground);
    // The rows' font from the description; the previous font is deleted. True when made.
    bool SetListFont(const LOGFONT& font);
    bool SetListFlags(uint32_t flags);
    uint32_t GetListFlags() const { return flags_; }
    // Copies the list's vertical and horizontal scroll state into the skinned bars of the set flags.
    void UpdateListScrollBars();

    CQZ_ScrollBar* GetScrollBar(bool vertical) const { return vertical ? vertical_.get() : horizontal_.get(); }
    HFONT GetListFont() const { return font_; }
    COLORREF GetTextColor() const { return textColor_; }
    COLORREF GetBackgroundColor() const { return backgroundColor_; }
    COLORREF GetSelectedTextColor() const { return selectedTextColor_; }
    COLORREF GetSelectedBackgroundColor() const { return selectedBackgroundColor_; }

    void DrawItem(DRAWITEMSTRUCT* item);

protected:
    void PreSubclassWindow() override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    // Makes the skinned bar from a copy of its template, created beside the list box.
    bool CreateSkinnedBar(CWnd* dialog, bool vertical, const QZScrollBarDesign* design);
    RECT BarRect(bool vertical) const;
    void PlaceBars();
    HBRUSH BackgroundBrush();
    bool HasBars() const { return (flags_ & (QZL_FLG_QZ_VSCROLLBAR | QZL_FLG_QZ_HSCROLLBAR)) != 0; }

    std::unique_ptr<CQZ_ScrollBar> vertical_;
    std::unique_ptr<CQZ_ScrollBar> horizontal_;
    COLORREF textColor_ = RGB(0, 0, 0);
    COLORREF backgroundColor_ = RGB(255, 255, 255);
    HBRUSH backgroundBrush_ = nullptr;
    COLORREF selectedTextColor_;
    COLORREF selectedBackgroundColor_;
    HFONT font_ = nullptr;
    uint32_t flags_ = QZL_FLG_NONE;
};
