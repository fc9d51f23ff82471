// The tree-list control: a child window showing a hierarchy of items as rows
// with columns, as a grid of icons or as rows with grids below them. Callers
// reach it only through the versioned interface below: CQZTreeListBase holds
// the first 100 operations, each later version derives from the one before
// and appends its operations at the end. The order of the virtual operations
// is binding (callers bound by name, such as the dialogs that take the
// "QZTLC" module, call through the table): an operation is never moved or
// removed, a new one goes into a new version class. A caller that needs a
// version checks for it with dynamic_cast.
//
// Refused calls answer their failure value and record an HRESULT in a
// history of the ten newest errors (GetLastError); the control never throws.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/treelist/QZTreeListManager.h"
#include "gui/treelist/treelist_header.h"
#include "gui/treelist/treelist_layout.h"
#include "gui/treelist/treelist_notifications.h"
#include "gui/treelist/treelist_notify.h"
#include "gui/treelist/treelist_scroll_parts.h"
#include "platform/afx/gdi_objects.h"
#include "platform/afx/geometry.h"
#include "platform/afx/wnd.h"
#include "platform/base/hresult.h"
#include "platform/base/performance_counter.h"
#include "platform/ui/cursors.h"

class CQZ_DIB;
class CQZDCLayer;
class CQZ_LabelDlg;
using LOGFONTA = LOGFONT;

// Writes one column's cell text of an item: (item data, buffer, buffer size,
// column key as decimal text, DrawText format word preset to 0x800).
using QZTreeListColumnTextCallback = void (*)(LPARAM data, char* buffer, int size, const char* column,
                                              UINT* format);
// Orders two items by their data for a column: negative, 0 or positive.
using QZTreeListCompareFunction = int (*)(LPARAM first, LPARAM second, int column);

struct QZTreeListInterfaceInfo {
    uint32_t size;      // 272 when called
    uint32_t version;   // 2
    uint32_t reserved;  // 0
    char moduleFileName[260];
};
static_assert(sizeof(QZTreeListInterfaceInfo) == 272);

// Header information mask bits.
inline constexpr uint32_t kTLHeaderLineColor = 0x1;
inline constexpr uint32_t kTLHeaderTextColor = 0x2;
inline constexpr uint32_t kTLHeaderShadow = 0x4;
inline constexpr uint32_t kTLHeaderValue = 0x8;
inline constexpr uint32_t kTLHeaderTreeLineColor = 0x20;
inline constexpr uint32_t kTLHeaderInsertMarkColor = 0x40;
inline constexpr uint32_t kTLHeaderThumbStyle = 0x80;
inline constexpr uint32_t kTLHeaderFont = 0x100;

struct QZTreeListHeaderInfo {
    uint32_t size;  // 108
    uint32_t mask;
    COLORREF lineColor;
    COLORREF textColor;
    int32_t shadowOn;
    COLORREF shadowColor;
    int32_t headerValue;
    COLORREF treeLineColor;
    COLORREF insertMarkColor;
    int32_t thumbPenStyle;
    int32_t thumbPenWidth;
    COLORREF thumbPenColor;
    LOGFONTA font;  // set only
};
static_assert(sizeof(QZTreeListHeaderInfo) == 108);

// Style bits of the control (SetStyle).
inline constexpr DWORD kTLStyleMultiSelect = 0x1;
inline constexpr DWORD kTLStyleOwnerBackground = 0x2;
inline constexpr DWORD kTLStyleOwnerDraw = 0x4;
inline constexpr DWORD kTLStyleExpanders = 0x8;
inline constexpr DWORD kTLStyleTreeLines = 0x10;
inline constexpr DWORD kTLStyleNoSelectionRecord = 0x40;
inline constexpr DWORD kTLStyleCheckBoxes = 0x80;
inline constexpr DWORD kTLStyleVScroll = 0x100;
inline constexpr DWORD kTLStyleHScroll = 0x200;
inline constexpr DWORD kTLStyleHeader = 0x400;
inline constexpr DWORD kTLStyleChildrenOnDemand = 0x800;
inline constexpr DWORD kTLStyleMeasuredItems = 0x10000;
inline constexpr DWORD kTLStyleStandardScrollBars = 0x100000;
inline constexpr DWORD kTLStyleNoClickSelect = 0x400000;
inline constexpr DWORD kTLStyleAutoScrollBars = 0x800000;
inline constexpr DWORD kTLStyleBackgroundLayer = 0x8000000;
// Dragging (the bit of 0x40 also keeps the selection record from clicks).
inline constexpr DWORD kTLStyleNoExternalDrag = 0x40;
inline constexpr DWORD kTLStyleRubberBand = 0x40000;
inline constexpr DWORD kTLStyleMarkAtPoint = 0x80000;
inline constexpr DWORD kTLStyleOwnerCursor = 0x200000;
inline constexpr DWORD kTLStyleMarkAtPoint2 = 0x2000000;
inline constexpr DWORD kTLStyleMoveAll = 0x4000000;
inline constexpr DWORD kTLStyleClickDeselects = 0x40000000;
inline constexpr DWORD kTLStyleSystemSelection = 0x80000000;
inline constexpr DWORD kTLFactoryStyle = 0x741;

// Expand codes beside the tree-view's TVE_ codes.
inline constexpr UINT kTLExpandCollapseReset = 0x8000;

class CQZTreeListBase : public CWnd {
public:
    ~CQZTreeListBase() override = default;

    virtual QZTreeListColumnTextCallback SetColumnTextCallback(QZTreeListColumnTextCallback callback) = 0;
    virtual int Reserved1() = 0;
    virtual BOOL InsertColumn(int index, LPARAM value) = 0;
    virtual void SetAreaRect(UINT type, const RECT* rect) = 0;
    virtual BOOL SetBackgroundBitmap(const BITMAPINFO* header, const void* bits, BOOL pressed) = 0;
    virtual void SetHoverDelay(BOOL enable, UINT milliseconds) = 0;
    virtual BOOL GetItem(TVITEM* item) = 0;
    virtual BOOL SetItem(TVITEM* item) = 0;
    virtual BOOL GetItemRect(HTREEITEM item, RECT* rect, BOOL reserved) = 0;
    virtual UINT GetCount() = 0;
    virtual UINT GetIndent() = 0;
    virtual void SetIndent(UINT indent) = 0;
    virtual int Reserved12() = 0;
    virtual void Reserved13(int) = 0;
    virtual HTREEITEM GetNextItem(HTREEITEM item, UINT code) = 0;
    virtual HTREEITEM GetChildItem(HTREEITEM item) = 0;
    virtual HTREEITEM GetNextSiblingItem(HTREEITEM item) = 0;
    virtual HTREEITEM GetPrevSiblingItem(HTREEITEM item) = 0;
    virtual HTREEITEM GetParentItem(HTREEITEM item) = 0;
    virtual HTREEITEM GetFirstVisibleItem() = 0;
    virtual HTREEITEM GetNextVisibleItem(HTREEITEM item) = 0;
    virtual HTREEITEM GetPrevVisibleItem(HTREEITEM item) = 0;
    virtual HTREEITEM GetFirstSelectedVisibleItem() = 0;
    virtual HTREEITEM GetRootItem() = 0;
    virtual std::string GetItemText(HTREEITEM item) = 0;
    virtual LPARAM GetItemData(HTREEITEM item) = 0;
    virtual BOOL SetItemText(HTREEITEM item, const char* text) = 0;
    virtual BOOL SetItemData(HTREEITEM item, LPARAM data) = 0;
    virtual BOOL ItemHasChildren(HTREEITEM item) = 0;
    virtual UINT GetVisibleCount() = 0;
    virtual COLORREF GetBkColor() = 0;
    virtual COLORREF SetBkColor(COLORREF colour) = 0;
    virtual COLORREF GetTextColor() = 0;
    virtual COLORREF SetTextColor(COLORREF colour) = 0;
    virtual COLORREF GetSelectedBkColor() = 0;
    virtual COLORREF SetSelectedBkColor(COLORREF colour) = 0;
    virtual int GetItemHeight() = 0;
    virtual int16_t SetItemHeight(int16_t height) = 0;
    virtual UINT GetSelectedCount() = 0;
    virtual HTREEITEM GetNextSelectedItem(HTREEITEM item) = 0;
    virtual BOOL SetFont(CFont* font) = 0;
    virtual void SetStyle(DWORD style) = 0;
    virtual DWORD GetStyle() = 0;
    virtual BOOL SetHeaderInfo(const QZTreeListHeaderInfo* info) = 0;
    virtual BOOL GetHeaderInfo(QZTreeListHeaderInfo* info) = 0;
    virtual BOOL GetItemImages(HTREEITEM item, int* image, int* selectedImage) = 0;
    virtual BOOL SetItemImages(HTREEITEM item, int image, int selectedImage) = 0;
    virtual UINT SetItemState(HTREEITEM item, UINT state) = 0;
    virtual UINT GetItemState(HTREEITEM item) = 0;
    virtual UINT ModifyItemState(HTREEITEM item, UINT add, UINT remove) = 0;
    virtual void SetHeaderTextColor(COLORREF colour) = 0;
    virtual BOOL DeleteItem(HTREEITEM item) = 0;
    virtual BOOL DeleteAllItems() = 0;
    virtual BOOL DetachItem(HTREEITEM item) = 0;
    virtual BOOL Expand(HTREEITEM item, UINT code) = 0;
    virtual BOOL ExpandEx(HTREEITEM item, UINT code, BOOL recursive) = 0;
    virtual HTREEITEM InsertExistingItem(HTREEITEM item, HTREEITEM parent, HTREEITEM after) = 0;
    virtual HTREEITEM InsertItem(const char* text, LPARAM data, HTREEITEM parent, HTREEITEM after) = 0;
    virtual HTREEITEM InsertItemData(LPARAM data, HTREEITEM parent, HTREEITEM after) = 0;
    virtual HTREEITEM InsertItemText(const char* text, HTREEITEM parent, HTREEITEM after) = 0;
    virtual HTREEITEM InsertItemEx(const char* text, LPARAM data, UINT state, HTREEITEM parent, HTREEITEM after) = 0;
    virtual HTREEITEM InsertItemExData(LPARAM data, UINT state, HTREEITEM parent, HTREEITEM after) = 0;
    virtual HTREEITEM InsertItemExText(const char* text, UINT state, HTREEITEM parent, HTREEITEM after) = 0;
    virtual int Reserved63(int, int, int) = 0;
    virtual BOOL SelectItem(HTREEITEM item) = 0;
    virtual BOOL ScrollItemToTop(HTREEITEM item) = 0;
    virtual HTREEITEM HitTest(int x, int y, UINT* part) = 0;
    virtual BOOL EnsureVisible(HTREEITEM item) = 0;
    virtual int GetColumnsWidth(int count) = 0;
    virtual CImageList* GetImageList(int type) = 0;
    virtual CImageList* SetImageList(CImageList* list, int type) = 0;
    virtual int SetViewMode(int mode) = 0;
    virtual int GetViewMode() = 0;
    virtual CSize SetCellSize(int width, int height) = 0;
    virtual CSize SetCellSize(CSize size) = 0;
    virtual CSize GetCellSize() = 0;
    virtual int SetArrangement(int arrangement) = 0;
    virtual int GetArrangement() = 0;
    virtual CSize SetImageSize(BOOL large, int width, int height) = 0;
    virtual CSize GetImageSize(BOOL large) = 0;
    virtual BOOL SortChildren(HTREEITEM item, int order, BOOL recursive) = 0;
    virtual BOOL SortChildrenWithCallback(HTREEITEM item, int column, int order, BOOL recursive) = 0;
    virtual HRESULT GetLastError(int n) = 0;
    virtual int Reserved83(int, int) = 0;
    virtual int Reserved84() = 0;
    virtual int Reserved85(int, int, int) = 0;
    virtual BOOL SetNotifyTarget(UINT message, CWnd* window) = 0;
    virtual int Reserved87(int, int) = 0;
    virtual CHeaderCtrl* GetHeaderCtrl() = 0;
    virtual int Reserved89(int) = 0;
    virtual BOOL GetInterfaceInfo(QZTreeListInterfaceInfo* info) = 0;
    virtual int Reserved91(int, int) = 0;
    virtual void EnableCheckToggle(BOOL on) = 0;
    virtual void EnableDragMove(BOOL on) = 0;
    virtual BOOL SetFontIndirect(const LOGFONTA* font) = 0;
    virtual int SetViewModeEx(int mode, BOOL force) = 0;
    virtual void RedrawItem(HTREEITEM item) = 0;
    virtual BOOL SortChildren(HTREEITEM item, int order, BOOL recursive, int reserved) = 0;
    virtual BOOL SortChildrenWithCallback(HTREEITEM item, int column, int order, BOOL recursive,
                                          QZTreeListCompareFunction compare) = 0;
    virtual int GetHotScrollButton(BOOL* pressed, RECT* rect) = 0;
};

// Versions 1.1 to 1.4 added nothing a caller can tell apart from 1.5: the
// operations of the five versions sit together at the end of 1.5.
class CQZTreeListBaseV1_1 : public CQZTreeListBase {};
class CQZTreeListBaseV1_2 : public CQZTreeListBaseV1_1 {};
class CQZTreeListBaseV1_3 : public CQZTreeListBaseV1_2 {};
class CQZTreeListBaseV1_4 : public CQZTreeListBaseV1_3 {};
class CQZTreeListBaseV1_5 : public CQZTreeListBaseV1_4 {
public:
    virtual CQZ_LabelDlg* EditLabel(HTREEITEM item, const char* text, const RECT* rect) = 0;
    virtual BOOL PreTranslateHostMessage(MSG* message) = 0;
    virtual UINT GetTextFormat() = 0;
    virtual UINT SetTextFormat(UINT format) = 0;
    virtual void SetExStyle(DWORD style) = 0;
    virtual DWORD GetExStyle() = 0;
    virtual tagsTLCNBaseMessageData* GetNotificationData() = 0;
    virtual CQZ_ScrollBar* GetScrollBarCtrl(int which) = 0;
    virtual BOOL HideHeader(BOOL hide) = 0;
    virtual DWORD SetScrollBarOptions(BOOL horizontal, BOOL second, DWORD set, DWORD clear) = 0;
    virtual DWORD GetScrollBarOptions(BOOL horizontal, BOOL second) = 0;
};

class CQZTreeListBaseV1_6 : public CQZTreeListBaseV1_5 {};
class CQZTreeListBaseV1_7 : public CQZTreeListBaseV1_6 {};
class CQZTreeListBaseV1_8 : public CQZTreeListBaseV1_7 {};
class CQZTreeListBaseV1_9 : public CQZTreeListBaseV1_8 {};
class CQZTreeListBaseV1_10 : public CQZTreeListBaseV1_9 {};
class CQZTreeListBaseV1_11 : public CQZTreeListBaseV1_10 {};
class CQZTreeListBaseV1_12 : public CQZTreeListBaseV1_11 {};
class CQZTreeListBaseV1_13 : public CQZTreeListBaseV1_12 {};
class CQZTreeListBaseV1_14 : public CQZTreeListBaseV1_13 {
public:
    virtual void ShowInsertMarkAt(int x, int y) = 0;
    virtual BOOL GetAreaRect(UINT type, RECT* rect) = 0;
    virtual void SetRegionCornerSize(const SIZE* size) = 0;
    virtual SIZE* GetRegionCornerSize(SIZE* size) = 0;
    virtual void GetPaintRowInfo(int32_t* counter, BYTE* depth) = 0;
    virtual COLORREF SetAltTextColor(COLORREF colour) = 0;
    virtual COLORREF GetAltTextColor() = 0;
    virtual BOOL SetItemInsets(HTREEITEM item, const RECT* insets) = 0;
    virtual BOOL GetItemInsets(HTREEITEM item, RECT* insets) = 0;
    virtual BOOL SetItemInnerRect(HTREEITEM item, const RECT* rect) = 0;
    virtual HTREEITEM GetLastVisibleItem() = 0;
    virtual void InvalidateLayout(HTREEITEM item) = 0;
    virtual BOOL SetScrollPos(POINT position, BOOL repaint) = 0;
    // One record shared by every control and overwritten by every call:
    // copy it before the next call.
    virtual const POINT& GetScrollPos() = 0;
    virtual CSize GetScrollRange() = 0;
    virtual void CalcControlRect(RECT* rect) = 0;
    virtual BOOL EnsureVisibleEx(HTREEITEM item, BOOL smooth) = 0;
};

class CQZTreeListBaseV1_15 : public CQZTreeListBaseV1_14 {};
class CQZTreeListBaseV1_16 : public CQZTreeListBaseV1_15 {
public:
    virtual BOOL DetachItemQuiet(HTREEITEM item) = 0;
    virtual void SetItemCustomDraw(HTREEITEM item, BOOL on) = 0;
};

// The program's factory, also answered for the module "QZTLC". The creator
// is called with four arguments by dialogs that bind it by name (parent,
// rectangle, null, null: no bitmap files). The object is returned even when
// its window could not be made; null only when it could not be allocated.
CQZTreeListBase* CreateQZTreeListCtrl(CWnd* parent, const RECT* rect, const char* backgroundFile = nullptr,
                                      const char* pressedFile = nullptr, UINT id = 0, UINT stateBitmapId = 0,
                                      UINT cursorId1 = 0, UINT cursorId2 = 0);
// 1 after destroying the window and deleting the control; 0 for null.
int DestroyQZTreeListCtrl(CQZTreeListBase* control);

// The names the factory pair is bound by, as the outside module exported them.
using CreateQZTreeListCtrlProc = CQZTreeListBase* (*)(CWnd*, const RECT*, const char*, const char*, UINT, UINT,
                                                      UINT, UINT);
using DestroyQZTreeListCtrlProc = int (*)(CQZTreeListBase*);
// Enters the factory pair as the built-in module "QZTLC" (idempotent). The
// program calls it at start-up; the first control made enters it too.
void EnterTreeListModule();

// The control itself. Beside the interface it offers the counts tests read
// and the operations of its own the later parts of the control use.
class CQZTreeListCtrl : public CQZTreeListBaseV1_16, public CQZTreeListCtrlListenerAccu {
public:
    CQZTreeListCtrl(HWND notifyTarget, const char* backgroundFile, const char* pressedFile, DWORD style,
                    COLORREF textColor, COLORREF backgroundColor, UINT stateBitmapId, UINT cursorId1,
                    UINT cursorId2);
    ~CQZTreeListCtrl() override;

    // CQZTreeListBase
    QZTreeListColumnTextCallback SetColumnTextCallback(QZTreeListColumnTextCallback callback) override;
    int Reserved1() override { return 0; }
    BOOL InsertColumn(int index, LPARAM value) override;
    void SetAreaRect(UINT type, const RECT* rect) override;
    BOOL SetBackgroundBitmap(const BITMAPINFO* header, const void* bits, BOOL pressed) override;
    void SetHoverDelay(BOOL enable, UINT milliseconds) override;
    BOOL GetItem(TVITEM* item) override;
    BOOL SetItem(TVITEM* item) override;
    BOOL GetItemRect(HTREEITEM item, RECT* rect, BOOL reserved) override;
    UINT GetCount() override { return static_cast<UINT>(itemCount_); }
    UINT GetIndent() override { return static_cast<UINT>(indent_); }
    void SetIndent(UINT indent) override;
    int Reserved12() override { return 0; }
    void Reserved13(int) override {}
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) override;
    HTREEITEM GetChildItem(HTREEITEM item) override;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) override;
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) override;
    HTREEITEM GetParentItem(HTREEITEM item) override;
    HTREEITEM GetFirstVisibleItem() override;
    HTREEITEM GetNextVisibleItem(HTREEITEM item) override;
    HTREEITEM GetPrevVisibleItem(HTREEITEM item) override;
    HTREEITEM GetFirstSelectedVisibleItem() override;
    HTREEITEM GetRootItem() override;
    std::string GetItemText(HTREEITEM item) override;
    LPARAM GetItemData(HTREEITEM item) override;
    BOOL SetItemText(HTREEITEM item, const char* text) override;
    BOOL SetItemData(HTREEITEM item, LPARAM data) override;
    BOOL ItemHasChildren(HTREEITEM item) override;
    UINT GetVisibleCount() override;
    COLORREF GetBkColor() override { return bkColor_; }
    COLORREF SetBkColor(COLORREF colour) override;
    COLORREF GetTextColor() override { return textColor_; }
    COLORREF SetTextColor(COLORREF colour) override;
    COLORREF GetSelectedBkColor() override { return selectedBkColor_; }
    COLORREF SetSelectedBkColor(COLORREF colour) override;
    int GetItemHeight() override { return RowHeight(nullptr); }
    int16_t SetItemHeight(int16_t height) override;
    UINT GetSelectedCount() override;
    HTREEITEM GetNextSelectedItem(HTREEITEM item) override;
    BOOL SetFont(CFont* font) override;
    void SetStyle(DWORD style) override;
    DWORD GetStyle() override { return style_; }
    BOOL SetHeaderInfo(const QZTreeListHeaderInfo* info) override;
    BOOL GetHeaderInfo(QZTreeListHeaderInfo* info) override;
    BOOL GetItemImages(HTREEITEM item, int* image, int* selectedImage) override;
    BOOL SetItemImages(HTREEITEM item, int image, int selectedImage) override;
    UINT SetItemState(HTREEITEM item, UINT state) override;
    UINT GetItemState(HTREEITEM item) override;
    UINT ModifyItemState(HTREEITEM item, UINT add, UINT remove) override;
    void SetHeaderTextColor(COLORREF colour) override;
    BOOL DeleteItem(HTREEITEM item) override;
    BOOL DeleteAllItems() override;
    BOOL DetachItem(HTREEITEM item) override;
    BOOL Expand(HTREEITEM item, UINT code) override { return ExpandEx(item, code, FALSE); }
    BOOL ExpandEx(HTREEITEM item, UINT code, BOOL recursive) override;
    HTREEITEM InsertExistingItem(HTREEITEM item, HTREEITEM parent, HTREEITEM after) override;
    HTREEITEM InsertItem(const char* text, LPARAM data, HTREEITEM parent, HTREEITEM after) override;
    HTREEITEM InsertItemData(LPARAM data, HTREEITEM parent, HTREEITEM after) override;
    HTREEITEM InsertItemText(const char* text, HTREEITEM parent, HTREEITEM after) override;
    HTREEITEM InsertItemEx(const char* text, LPARAM data, UINT state, HTREEITEM parent, HTREEITEM after) override;
    HTREEITEM InsertItemExData(LPARAM data, UINT state, HTREEITEM parent, HTREEITEM after) override;
    HTREEITEM InsertItemExText(const char* text, UINT state, HTREEITEM parent, HTREEITEM after) override;
    int Reserved63(int, int, int) override { return 0; }
    BOOL SelectItem(HTREEITEM item) override;
    BOOL ScrollItemToTop(HTREEITEM item) override;
    HTREEITEM HitTest(int x, int y, UINT* part) override;
    BOOL EnsureVisible(HTREEITEM item) override { return EnsureVisibleEx(item, FALSE); }
    int GetColumnsWidth(int count) override;
    CImageList* GetImageList(int type) override;
    CImageList* SetImageList(CImageList* list, int type) override;
    int SetViewMode(int mode) override { return SetViewModeEx(mode, FALSE); }
    int GetViewMode() override { return viewMode_; }
    CSize SetCellSize(int width, int height) override;
    CSize SetCellSize(CSize size) override { return SetCellSize(size.cx, size.cy); }
    CSize GetCellSize() override { return cellSize_; }
    int SetArrangement(int arrangement) override;
    int GetArrangement() override { return arrangement_; }
    CSize SetImageSize(BOOL large, int width, int height) override;
    CSize GetImageSize(BOOL large) override { return large ? iconSize_ : smallImageSize_; }
    BOOL SortChildren(HTREEITEM item, int order, BOOL recursive) override;
    BOOL SortChildrenWithCallback(HTREEITEM item, int column, int order, BOOL recursive) override;
    HRESULT GetLastError(int n) override;
    int Reserved83(int, int) override { return 0; }
    int Reserved84() override { return 0; }
    int Reserved85(int, int, int) override { return 0; }
    BOOL SetNotifyTarget(UINT message, CWnd* window) override;
    int Reserved87(int, int) override { return 0; }
    CHeaderCtrl* GetHeaderCtrl() override { return header_.m_hWnd != nullptr ? &header_ : nullptr; }
    int Reserved89(int) override { return 0; }
    BOOL GetInterfaceInfo(QZTreeListInterfaceInfo* info) override;
    int Reserved91(int, int) override { return 0; }
    void EnableCheckToggle(BOOL on) override { checkToggle_ = on != FALSE; }
    void EnableDragMove(BOOL on) override { dragMove_ = on != FALSE; }
    BOOL SetFontIndirect(const LOGFONTA* font) override;
    int SetViewModeEx(int mode, BOOL force) override;
    void RedrawItem(HTREEITEM item) override;
    BOOL SortChildren(HTREEITEM item, int order, BOOL recursive, int) override {
        return SortChildren(item, order, recursive);
    }
    BOOL SortChildrenWithCallback(HTREEITEM item, int column, int order, BOOL recursive,
                                  QZTreeListCompareFunction compare) override;
    int GetHotScrollButton(BOOL* pressed, RECT* rect) override;

    // CQZTreeListBaseV1_5
    CQZ_LabelDlg* EditLabel(HTREEITEM item, const char* text, const RECT* rect) override;
    BOOL PreTranslateHostMessage(MSG* message) override;
    UINT GetTextFormat() override { return textFormat_; }
    UINT SetTextFormat(UINT format) override { return std::exchange(textFormat_, format); }
    void SetExStyle(DWORD style) override;
    DWORD GetExStyle() override { return exStyle_; }
    tagsTLCNBaseMessageData* GetNotificationData() override { return &notificationData_; }
    CQZ_ScrollBar* GetScrollBarCtrl(int which) override;
    BOOL HideHeader(BOOL hide) override;
    DWORD SetScrollBarOptions(BOOL horizontal, BOOL second, DWORD set, DWORD clear) override;
    DWORD GetScrollBarOptions(BOOL horizontal, BOOL second) override;

    // CQZTreeListBaseV1_14
    void ShowInsertMarkAt(int x, int y) override;
    BOOL GetAreaRect(UINT type, RECT* rect) override;
    void SetRegionCornerSize(const SIZE* size) override;
    SIZE* GetRegionCornerSize(SIZE* size) override;
    void GetPaintRowInfo(int32_t* counter, BYTE* depth) override;
    COLORREF SetAltTextColor(COLORREF colour) override;
    COLORREF GetAltTextColor() override { return altTextColor_; }
    BOOL SetItemInsets(HTREEITEM item, const RECT* insets) override;
    BOOL GetItemInsets(HTREEITEM item, RECT* insets) override;
    BOOL SetItemInnerRect(HTREEITEM item, const RECT* rect) override;
    HTREEITEM GetLastVisibleItem() override;
    void InvalidateLayout(HTREEITEM item) override;
    BOOL SetScrollPos(POINT position, BOOL repaint) override;
    const POINT& GetScrollPos() override;
    CSize GetScrollRange() override { return CSize(ContentWidth(), ContentHeight()); }
    void CalcControlRect(RECT* rect) override;
    BOOL EnsureVisibleEx(HTREEITEM item, BOOL smooth) override;

    // CQZTreeListBaseV1_16
    BOOL DetachItemQuiet(HTREEITEM item) override;
    void SetItemCustomDraw(HTREEITEM item, BOOL on) override;

    // The control's own operations after the interface.
    virtual HTREEITEM GetNeighbourItem(HTREEITEM item, int relation);
    // Drops the cached background: the next pass paints it anew.
    virtual void RefreshLayer();
    // Draws image `index` of `list` at (x, y), scaled to width x height;
    // E_POINTER recorded for a missing context or list.
    void DrawImage(HDC dc, CImageList* list, int index, int x, int y, int width, int height);

    // The selection a click makes (button 2 left, 4 right; on the press, and
    // on the left release), with the MK_ key flags of the click.
    void ClickSelect(HTREEITEM item, UINT keyFlags, int button, bool release);

    // Creates the window as the factory does.
    BOOL CreateControl(CWnd* parent, const RECT& rect, UINT id);
    // Sends a notification: as a message to the notify target unless
    // extended style bit 0x1 is set, then with bit 0x2 to the listeners,
    // whose answer replaces the message's.
    LRESULT Notify(UINT code, LPARAM data);
    LRESULT DispatchToListeners(UINT code, LPARAM data);
    // The item path: sends nothing without a notify target and message;
    // stores `value` as the notification data while the record goes out.
    LRESULT NotifyItem(UINT code, TreeElement* item, const POINT* point = nullptr, HTREEITEM second = nullptr,
                       LPARAM extra = 0, LPARAM value = 0);
    // Code 8 for a single collapse, then pulls the view back within the
    // shorter content.
    void NotifyCollapsed(TreeElement* item);
    void NotifySelectionChanged(int cause);
    void NotifyKey(bool down, UINT key, UINT repeat, LPARAM keyFlags, bool system);
    // Code 21 for the selected items: the item record for one, else the
    // selection record.
    void NotifyItemsMoved();
    // The items selected when the record was last rebuilt; rebuilt first when
    // items went since.
    const std::vector<HTREEITEM>& SelectionRecord() {
        if (selectionStale_) RebuildSelectionRecord();
        return selection_;
    }
    // How often positions were computed (laziness is counted, not timed).
    int64_t LayoutPassCount() const { return layoutPasses_; }
    // Row height of an item (null: the control's rule); at least 1 where layout divides by it.
    int RowHeight(TreeElement* item);
    int AutomaticHeight();
    int ContentWidth();
    int ContentHeight();
    void ValidateLayout();
    void ApplyLayout();
    // Rows of the shown items below `start` (null or TVI_ROOT: all), counted
    // where the top edge changes, up to and including `stop` when given.
    int RowCount(HTREEITEM start, HTREEITEM stop);
    // Columns and rows of the scroll ranges.
    CSize GridExtent();
    // Column steps of horizontal scrolling over the header columns.
    int StepLeft(int x);
    int StepRight(int x);
    CHeadCtrlEx& Header() { return header_; }
    CQZ_Fader* VerticalFader() { return faders_[0].get(); }
    CQZ_Fader* HorizontalFader() { return faders_[1].get(); }
    const CQZ_DIB* BackgroundBitmap(bool pressed) const { return pressed ? pressed_.get() : background_.get(); }
    // The state list made from the factory's bitmap resource, null without one.
    const CImageList* BuiltInStateList() const { return builtInStates_.get(); }
    const CQZ_DIB* OwnerScrollBarBitmap(bool horizontal, bool pressed) const {
        return ownerBars_[horizontal ? 1 : 0][pressed ? 1 : 0].get();
    }
    bool LayoutValid() const { return layoutValid_; }
    // Whether a client point lies in the item's expander box or, one button
    // width further right with expanders on, its check-image box.
    bool IsOnButton(HTREEITEM item, POINT client);
    bool IsOnStateImage(HTREEITEM item, POINT client);
    // The scroll-button and hover parts of the mouse and timer handling.
    void ScrollButtonMouseMove(POINT client);
    void ScrollButtonPress();
    void ScrollButtonRelease();
    int ScrollButtonAt(POINT client) const;
    void HoverMouseMove(POINT client);
    void OnTreeListTimer(uintptr_t id);
    // Mouse and keys.
    bool ExpanderToggle(TreeElement* item, POINT client);
    // After a double click or expander press opened `item`: scrolls so that
    // its first children come into view.
    void BringChildrenIntoView(TreeElement* item);
    bool CheckToggle(TreeElement* item, POINT client);
    void OnLButtonDownEvent(UINT keyFlags, POINT client);
    void OnLButtonUpEvent(UINT keyFlags, POINT client);
    void OnLButtonDblClkEvent(POINT client);
    LRESULT OnInputMessage(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);
    bool LeftButtonDown() const { return leftDown_; }
    // The key table (style 0x1000) on the caret, the first selected item.
    void OnNavigationKey(UINT key);
    // Dragging: the selection record of a press (its movable flag, drop
    // target and mark), the rubber band, drag feedback, the drop and the
    // automatic scrolling of timer 1.
    void CollectSelection();
    bool SelectionMovable() const { return movable_; }
    bool InsertMarkDrawn() const { return markDrawn_; }
    HTREEITEM DropTarget() const { return dropTarget_; }
    bool ExternalDrag() const { return externalDrag_; }
    // The item at a display position (expanded branches in view mode 0,
    // top-level items otherwise); E_POINTER for a null out word,
    // E_INVALIDARG for a negative index.
    bool FindItemAtPosition(int index, TreeElement** out);
    void StartRubberBand(POINT client);
    void MoveRubberBand(POINT client);
    void UpdateRubberBand();
    void EndRubberBand();
    void DrawRubberBand(HDC dc, bool erase);
    bool RubberBandActive() const { return rubber_.active; }
    int64_t RubberBandDrawCount() const { return rubberBandDraws_; }
    void DragFeedback(UINT keys, POINT client);
    void EraseInsertMark();
    void DrawMarkLines(bool horizontal, int at);
    void SetDragCursor(bool drop);
    // The release's drop: true when items moved.
    bool DropItems(POINT client);
    void DragAutoScroll();
    void OnMouseMoveEvent(UINT keys, POINT client);
    // Column drags and sizes the header asks about (style 0x400).
    bool OnHeaderNotify(const NMHDR* header, LRESULT& answer);
    // The position of an item among the top-level items.
    int TopLevelIndex(TreeElement* item);
    // Code 17 with the selection record; unless the owner sets bit 0x2 of
    // its flags, the selected items are deleted.
    void DeleteSelection();
    // Scrolling: a request is clamped and applied at once, or with smooth
    // scrolling (style 0x20000000) and the smooth flag approached by timer 3.
    void RequestHScroll(int value, bool smooth) { RequestScroll(false, value, smooth); }
    void RequestVScroll(int value, bool smooth) { RequestScroll(true, value, smooth); }
    void RequestScroll(bool vertical, int value, bool smooth);
    int ClampScroll(bool vertical, int value);
    // Moves the requested position to a row's top (or, for columns of rows,
    // a column's left edge), unless extended style 0x8 / 0x100000 is set.
    void SnapScroll();
    // A page up or down: to the row a page away (icon mode: whole cell
    // rows); the asking standard bar or the vertical fader follows.
    void PageScroll(bool down, CQZ_ScrollBar* bar);
    // What the two fader bars report as their listener: a value dragged to,
    // the start of a drag (state 1 takes the focus), a click on the track
    // beside the thumb (the vertical one pages here and answers FALSE so it
    // does not move itself) and the end of that page step.
    void OnFaderValueChanged(CQZ_Fader* fader);
    void OnFaderTrackingState(CQZ_Fader* fader, UINT state);
    BOOL OnFaderPageRequest(CQZ_Fader* fader, int step);
    void OnFaderPageDone(CQZ_Fader* fader);
    void RepaintAfterFader();
    // Line steps: vertically by the height of the first fully visible row
    // (down) or of the row partly hidden above it (up).
    void LineScrollV(bool down, int count);
    void LineScrollH(bool right, int count);
    // One wheel event of `delta` units (120 a notch, negative scrolls down).
    void OnWheelEvent(int delta);
    void SmoothScrollStep();
    // WM_VSCROLL / WM_HSCROLL from one of the control's own standard bars
    // (style 0x100000); false for any other sender.
    bool OnScrollBarMessage(bool vertical, WORD code, HWND sender);
    // The position painting follows; GetScrollPos answers the requested one.
    POINT AppliedScrollPos() const { return scroll_; }
    int HoverTicks() const { return hoverTicks_; }
    // Painting: each pass draws into a memory context clipped to the invalid
    // rectangle and copies it to the window once.
    void OnPaintPass();
    void PaintLayers(HDC dc, const RECT& r);
    void PaintItems(HDC dc);
    void PaintRows(HDC dc, TreeElement* parent, int depth);
    void PaintRow(HDC dc, TreeElement* item, int depth);
    void PaintGroups(HDC dc, TreeElement* parent, int depth);
    void PaintCell(HDC dc, TreeElement* item);
    // Culls an item outside the items area vertically and keeps the three
    // row references of the pass.
    bool NoteVisibleRow(TreeElement* item);
    void DrawRowDefault(HDC dc, TreeElement* item, const RECT& row, int depth);
    void DrawDottedLine(HDC dc, int x0, int y0, int x1, int y1);
    // Image `index` of list 0 normal, 1 selected, 2 state, at its own size.
    void DrawListImage(HDC dc, int list, int index, int x, int y);
    void PaintBackground(HDC dc, const RECT& r);
    // The square between the standard bars and the hot scroll button.
    void PaintScrollAreas(HDC dc, const RECT& r);
    // Extended style 0x40: the paint clip cut to the control's region, made
    // once per size (by the owner with extended style 0x80, code 39).
    void ApplyWindowRegion(HDC dc);
    void DropWindowRegion();
    // Frees the memory context the passes paint into.
    void DropPaintSurface();
    // After a size change the control did not make itself: code 27, the
    // background layer and the region made anew.
    void OnSized();
    // Code 43 for items with owner-drawn text: true when the owner drew it.
    bool DrawTextByOwner(HDC dc, TreeElement* item, int column, const char* text, UINT format, const RECT& box);
    int64_t RegionBuildCount() const { return regionBuilds_; }
    int64_t BackgroundPaintCount() const { return backgroundPaints_; }
    // Rows and cells drawn since the control was made (culled ones are not).
    int64_t PaintedRowCount() const { return rowsPainted_; }
    int64_t PaintPassCount() const { return paintPasses_; }
    int HoverDelayTicks() const { return hoverDelay_; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void RecordError(HRESULT code, int line);

private:
    TreeElementList& ChildListOf(HTREEITEM parent);
    TreeElement* InsertItemImpl(TreeElement* element, const char* text, LPARAM data, HTREEITEM parent,
                                HTREEITEM after);
    bool CheckInsertPosition(HTREEITEM parent, HTREEITEM after);
    bool UnlinkItem(TreeElement* element);
    void DeleteItemRecursive(TreeElement* element);
    void ForgetRememberedItems();
    BOOL RemoveItem(HTREEITEM item, bool detach, bool quiet);
    TreeElement* NextVisible(TreeElement* item);
    TreeElement* HitTestItems(TreeElement* parent, POINT content);
    bool ItemContainsPoint(TreeElement* item, POINT content);
    POINT ClientToContent(POINT client) const {
        return POINT{client.x + scroll_.x - areas_.items.left, client.y + scroll_.y - areas_.items.top};
    }
    TreeElement* PrevVisible(TreeElement* item);
    TreeElement* FirstSelectedVisible(TreeElement* from);
    TreeElement* FirstSelectedAnywhere(TreeElement* from);
    int ItemIndex(TreeElement* start, TreeElement* item, int& counter);
    int SelectedCountBelow(TreeElement* from);
    bool ContainsItem(TreeElement* start, TreeElement* item);
    void ClearSelectionEverywhere(TreeElement* from);
    void RebuildSelectionRecord();
    bool SelectItemImpl(TreeElement* item, bool add);
    void ExpandImpl(TreeElement* item, UINT code, bool recursive, std::vector<TreeElement*>* changes, bool keep);
    void SortList(TreeElement* parent, int order, bool recursive);
    void SortWithCallbackImpl(TreeElement* parent, int column, int order, bool recursive,
                              QZTreeListCompareFunction compare);
    void RelinkChildren(TreeElement* parent, const std::vector<TreeElement*>& order);
    void MarkLayoutInvalid();
    void InvalidateItemsArea(bool erase);
    // A vertical scroll by `dy` moves the rows' picture on the window and
    // leaves only the uncovered strip to paint; false where it cannot.
    bool ScrollItemsByCopy(int dy);
    int ItemWidth(TreeElement* item, int depth);
    void LayoutRows();
    void LayoutCells();
    void LayoutMixed();
    void PlaceCells(TreeElement* first, int startY, int& endY, int& right);
    int CellHeightForLayout() const { return cellSize_.cy > 0 ? cellSize_.cy : 1; }
    int CellWidthForLayout() const { return cellSize_.cx > 0 ? cellSize_.cx : 1; }
    int ItemsWidth() const { return areas_.items.right - areas_.items.left; }
    int ItemsHeight() const { return areas_.items.bottom - areas_.items.top; }
    void CreateHeaderWindow();
    void UpdateStandardScrollBars();
    void SetUpFaders();
    void PlaceChildren();
    void PlaceHeader();
    void UpdateScrollBars();
    // Style 0x800000: shows or hides a standard bar and gives the items area
    // its room; false ends the update.
    bool AutoShowScrollBar(bool vertical, bool needed);
    // Extended style 0x4000: a fader bar with nothing to scroll gives its room
    // back (the control rectangle grows by it, the window keeps the rest) and
    // takes it again when needed.
    void AutoHideRoom(bool vertical, bool needed);
    void ClampScrollPositions();
    void MoveControlWindow(const RECT& r);
    void LoadSkinBitmaps();
    // Style 0x2: the owner paints the scroll bars' backgrounds once, normal
    // and pressed, into bitmaps the faders are skinned with.
    void DrawOwnerScrollBarBackgrounds();

    // Settings.
    HWND notifyTarget_ = nullptr;
    int notifyMessage_ = -1;
    DWORD style_ = kTLFactoryStyle;
    DWORD exStyle_ = 0;
    std::string backgroundFile_, pressedFile_;
    std::unique_ptr<TreeElement> root_;
    int32_t itemCount_ = 0;
    QZTreeListColumnTextCallback columnText_ = nullptr;
    TreeListAreas areas_;
    RECT appliedControl_{0, 0, 0, 0};
    std::unique_ptr<CQZ_DIB> background_, pressed_;
    std::unique_ptr<CQZ_DIB> ownerBars_[2][2];  // vertical, horizontal; normal, pressed
    CImageList* images_[3] = {};  // normal, selected, state (the caller's)
    std::unique_ptr<CImageList> builtInStates_;
    int stateSlotWidth_ = 20;
    int indent_ = 10;
    int itemHeight_ = -1;
    CSize cellSize_{64, 64};
    CSize iconSize_{32, 32};
    CSize smallImageSize_{16, 16};
    COLORREF bkColor_ = 0xFFFFFF, textColor_ = 0, altTextColor_ = 0, selectedBkColor_ = 0;
    COLORREF treeLineColor_ = 0xFFFFFF, insertMarkColor_ = 0x6464FF;
    std::unique_ptr<CFont> font_;
    UINT textFormat_ = 0x800;
    int viewMode_ = 0;
    int arrangement_ = 1;
    CHeadCtrlEx header_;
    bool headerHidden_ = false;
    CQZ_ScrollBar scrollBars_[2];  // vertical, horizontal
    std::unique_ptr<CQZ_Fader> faders_[2];
    DWORD scrollOptions_[2][2] = {{0x4028, 0}, {0x4029, 0}};
    SIZE regionCorner_{20, 20};
    HCURSOR dragCursors_[2] = {};
    bool dragMove_ = true, checkToggle_ = true;
    tagsTLCNBaseMessageData notificationData_;
    HRESULT errors_[10] = {};
    std::vector<HTREEITEM> selection_;
    bool selectionStale_ = false;  // items were removed: the record may name freed elements
    uint64_t removals_ = 0;        // counts removals, so a walk can tell that items went

    // Layout state.
    bool layoutValid_ = false, scrollValid_ = false;
    int contentWidth_ = -1, contentHeight_ = -1;
    POINT scroll_{0, 0};
    TreeElement* topRow_ = nullptr;
    TreeElement* aboveTop_ = nullptr;
    TreeElement* bottomRow_ = nullptr;
    TreeElement* lastPressed_ = nullptr;
    HTREEITEM dropTarget_ = nullptr;  // an item, TVI_FIRST, TVI_LAST or none
    bool movable_ = false, markDrawn_ = false;
    bool externalDrag_ = false, dragSelectScroll_ = false;
    bool leaveTracked_ = false;
    struct RubberBand {
        bool active = false;
        POINT anchor{0, 0}, current{0, 0};  // content coordinates
        RECT drawn{0, 0, 0, 0};             // client coordinates, as last drawn
    } rubber_;
    int64_t rubberBandDraws_ = 0;
    UINT lastKeys_ = 0;
    POINT lastMouse_{0, 0};
    bool roomHeld_[2] = {true, true};
    bool layoutMoving_ = false, autoHideMoving_ = false;
    SIZE givenBack_{0, 0};
    int hotButton_ = kTLNoScrollButton;
    bool buttonPressed_ = false;
    int repeatTicks_ = 0;
    bool hoverArmed_ = false;
    int hoverDelay_ = 0;
    TreeElement* hoverItem_ = nullptr;
    int hoverTicks_ = 0;
    int64_t layoutPasses_ = 0;
    // Paint bookkeeping: -1 and 255 outside a pass.
    int32_t rowCounter_ = -1;
    BYTE paintDepth_ = 255;
    int64_t rowsPainted_ = 0, paintPasses_ = 0;
    std::unique_ptr<CQZDCLayer> backgroundLayer_;
    struct PaintSurface {
        HDC dc = nullptr;
        HBITMAP bitmap = nullptr;
        HGDIOBJ previous = nullptr;
        SIZE size{0, 0};
    } paintSurface_;
    HRGN windowRegion_ = nullptr;
    int64_t regionBuilds_ = 0, backgroundPaints_ = 0;
    bool leftDown_ = false;  // a press inside the control, until release or capture loss
    // Scrolling state.
    POINT requested_{0, 0};
    bool smoothing_ = false;
    int64_t lastSmoothCount_ = 0;
    int wheelRemainder_ = 0;
    int lastFaderRepaint_ = 0;  // style 0x10000000: the position of the last fader-driven repaint
    DWORD lastWheelMs_ = timeGetTime();
    // Read once per computation of positions rather than once per item.
    struct LayoutPass {
        bool active = false;
        int headerWidth = -1;  // -1: no header
        int automaticHeight = -1;
        CDC* dc = nullptr;  // for text extents
    } pass_;
};
