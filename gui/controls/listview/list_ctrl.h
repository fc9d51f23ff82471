#pragma once
// The skinned list view: a "SysListView32" report that draws its rows itself,
// off screen into a drawing layer over a background picture, keeps a skinned
// column header drawing into the same layer, and scrolls by two skinned
// scroll bars beside it in the parent instead of its own, which are flat and
// disabled. Its listeners hear each drawn page and present the layer.

#include <cstdint>
#include <memory>

#include "engine/video/bitmaps/dc_layer.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/scrollbar/scroll_bar.h"
#include "gui/drawing/bitmap_placement.h"
#include "gui/observers/listener_list.h"
#include "platform/afx/common_controls.h"
#include "platform/afx/gdi_objects.h"

// The list's options.
inline constexpr uint32_t QZLC_OPT_SKINNED = 0x1;
inline constexpr uint32_t QZLC_OPT_OWN_VBAR = 0x2;  // the vertical bar comes from the caller
inline constexpr uint32_t QZLC_OPT_OWN_HBAR = 0x4;  // the horizontal bar comes from the caller

// Height of the strips the list makes its own bars on.
inline constexpr int kListCtrlBarThickness = 15;
inline constexpr COLORREF kListCtrlRowTextColor = 0x8B7D71;

// The column header: its items and separators drawn into the list's layer.
class CQZ_HeaderCtrl : public CHeaderCtrl {
    DECLARE_DYNAMIC(CQZ_HeaderCtrl)
public:
    ~CQZ_HeaderCtrl() override = default;

    // The placement of `picture` stretched to the header's client size; false
    // without a picture or window, or when the cut fails.
    bool SetBackground(const CQZ_DIBBase* picture, const RECT* placement, const QZBitmapPlacement* options);
    bool HasBackground() const { return hasBackground_; }
    // False unless a background was set.
    bool SetLayer(CQZDCLayer* layer);
    void SetScrollOffset(int x);
    int GetScrollOffset() const { return scrollOffset_; }
    int GetTotalWidth() const { return totalWidth_; }
    void SetTextOffset(const POINT* offset);
    void SetColor(COLORREF colour) { colour_ = colour; }
    COLORREF GetColor() const { return colour_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // True when the header was drawn into the layer.
    bool PaintIntoLayer();

    bool hasBackground_ = false;
    CQZDCLayer* layer_ = nullptr;
    CQZ_DIB background_;
    int scrollOffset_ = 0;
    int totalWidth_ = 0;
    POINT textOffset_{0, 0};
    COLORREF colour_ = 0xFFFFFF;
};

class CQZ_ListCtrlListener : public virtual CQZ_Listener {
public:
    static constexpr uint32_t kDrawn = 0x1;
    ~CQZ_ListCtrlListener() override = default;
    virtual void OnListCtrlDrawn(CQZ_Sender*, CQZDCLayer*) {}
};

class CQZ_ListCtrl : public CListCtrl, public CQZ_TypedListenerAccu<CQZ_ListCtrlListener> {
    DECLARE_DYNAMIC(CQZ_ListCtrl)
public:
    CQZ_ListCtrl();
    ~CQZ_ListCtrl() override;

    void AddListenerForEvents(CQZ_Listener* listener, uint32_t mask)
    {
        CQZ_TypedListenerAccu<CQZ_ListCtrlListener>::AddListenerForEvents(listener, mask);
    }
    void RemoveListenerIfSet(CQZ_Listener* listener)
    {
        CQZ_TypedListenerAccu<CQZ_ListCtrlListener>::RemoveListenerIfSet(listener);
    }

    // Takes the options, makes the list an owner-drawn report with the skinned
    // header (QZLC_OPT_SKINNED), flattens and disables its own bars, makes or
    // takes the two skinned bars beside it and keeps its full rectangle. True.
    bool Setup(uint32_t options, CQZ_ScrollBar* vertical = nullptr, CQZ_ScrollBar* horizontal = nullptr);
    // which 0: the list's background cut to its client size; 1: the header's.
    // Either makes the layer over the client area when it is not made yet.
    // False without QZLC_OPT_SKINNED, with a missing argument or window, a
    // failed cut or any other `which`.
    bool SetBackground(int which, const CQZ_DIBBase* picture, const RECT* placement, const QZBitmapPlacement* options);

    // Copies the list's own scroll state into the skinned bars and shows the
    // vertical bar (narrowing the list) only while the rows do not fit.
    void UpdateScrollBars(bool force);
    // Draws every visible row into the layer.
    void RedrawVisible();
    void DrawRows(int first, int last);
    void DrawItem(DRAWITEMSTRUCT* item) override;

    static void SetItemSelected(HWND list, int row, bool select);
    static bool IsItemSelected(HWND list, int row);
    CQZ_ScrollBar* GetScrollBar(bool horizontal) const { return horizontal ? horizontalBar_ : verticalBar_; }
    CQZ_HeaderCtrl& GetHeader() { return header_; }
    CQZDCLayer& GetLayer() { return layer_; }
    uint32_t GetOptions() const { return options_; }
    // The list's rectangle kept at Setup (parent coordinates).
    RECT GetNormalRect() const { return normal_; }

    void SetTextOffset(const POINT* offset);
    void SetHeaderTextOffset(const POINT* offset);
    void SetHighlightColor(COLORREF colour) { highlightColor_ = colour; }
    void SetHighlightTextColor(COLORREF colour) { highlightTextColor_ = colour; }
    void SetHeaderTextColor(COLORREF colour);
    // The row texts' font; the list's own font while none is set.
    bool SetRowFont(const LOGFONT& font);
    // Holds updates back until a forced update.
    void HoldUpdates() { noUpdate_ = true; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void OnKeyDown();
    void OnVScroll(int position);
    void OnHScroll(int position);
    LRESULT OnEraseBackground(HDC dc, bool* handled);
    LRESULT OnCustomDraw(NMLVCUSTOMDRAW* draw);
    void TellDrawn();
    void MakeLayer();
    bool IconView() const { return iconView_; }
    int HeaderHeight() const;
    RECT CellRect(int row, int column) const;
    void DrawCellText(HDC dc, int row, int column, const RECT& cell, COLORREF colour);
    // The background under r (client coordinates) copied to the same place of dc.
    void DrawBackgroundPart(HDC dc, const RECT& r);
    void AfterItemsChanged();
    CQZ_Sender Sender() const;

    bool notifying_ = false;
    int told_ = 0;  // drawn reports made
    CQZ_HeaderCtrl header_;
    COLORREF selectedTextColor_ = 0xE5E5E5;
    COLORREF selectedBackgroundColor_ = 0xA57B73;
    CQZ_ScrollBar* verticalBar_ = nullptr;
    CQZ_ScrollBar* horizontalBar_ = nullptr;
    std::unique_ptr<CQZ_ScrollBar> ownVertical_;
    std::unique_ptr<CQZ_ScrollBar> ownHorizontal_;
    CQZ_DIB background_;
    CQZDCLayer backgroundSurface_;  // the background's pixels, ready to copy
    bool hasBackground_ = false;
    int lastSelected_ = -1;
    int drawnRows_ = 0;
    int lastVertical_ = 0;
    int lastHorizontal_ = 0;
    int focusedRow_ = -1;
    CFont font_;
    CQZDCLayer layer_;
    RECT normal_{0, 0, 0, 0};
    POINT textOffset_{0, 0};
    COLORREF highlightColor_ = 0xFFFFFF;
    COLORREF highlightTextColor_ = 0;
    bool keyScroll_ = false;
    bool updating_ = false;
    bool drawing_ = false;
    bool noUpdate_ = false;
    bool pageTold_ = false;     // a full page was told while DrawRows ran
    bool painting_ = false;     // inside the window's own WM_PAINT
    bool paintRedrawn_ = false; // that paint's rows were drawn already
    bool customDrawSelected_ = false;  // the item being custom-drawn is selected
    uint32_t options_ = 0;
    bool hasHeader_ = false;
    bool iconView_ = false;
};
