// A control of an older interface version (V1_15) as an outside module of
// another build would hand out: every operation answers its nothing value.
// The tree-list view must refuse it.
#pragma once

#include "gui/treelist/QZTreeListCtrl.h"

namespace treelist_test {

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
// Stands in for a control whose interface the caller has to turn down: its operations store
// nothing, and apart from the scroll position they answer a value-initialized result or nothing at
// all. Create hands such a control out as a plain CQZTreeListBase pointer, so a caller learns what
// it got only by asking through the base, and Destroy takes the same pointer back. Both count
// their calls in static members, which lets a test check that a control made here was also given
// back here. Since Create instantiates the class, it may leave no pure virtual function of its
// bases without an override.
class OlderVersionControl final : public CQZTreeListBaseV1_15 {
public:
    QZTreeListColumnTextCallback SetColumnTextCallback(QZTreeListColumnTextCallback callback) override { return {}; }
    // The number in a Reserved name is the method's position in this list, counted from 0 at
    // SetColumnTextCallback: Reserved12 is the thirteenth method and Reserved63 the sixty-fourth.
    // Adding or removing a line above one of them breaks that match, which is a quick way to
    // notice a method missing here.
    int Reserved1() override { return {}; }
    BOOL InsertColumn(int index, LPARAM value) override { return {}; }
    void SetAreaRect(UINT type, const RECT* rect) override {}
    BOOL SetBackgroundBitmap(const BITMAPINFO* header, const void* bits, BOOL pressed) override { return {}; }
    void SetHoverDelay(BOOL enable, UINT milliseconds) override {}
    // Answers FALSE without writing to the structure, so the caller's fields keep what they held
    // before the call. The other getters with an output pointer below behave the same way.
    BOOL GetItem(TVITEM* item) override { return {}; }
    BOOL SetItem(TVITEM* item) override { return {}; }
    BOOL GetItemRect(HTREEITEM item, RECT* rect, BOOL reserved) override { return {}; }
    UINT GetCount() override { return {}; }
    UINT GetIndent() override { return {}; }
    void SetIndent(UINT indent) override {}
    int Reserved12() override { return {}; }
    void Reserved13(int) override {}
    // Null from every step of the navigation group means that a loop over children, siblings or
    // visible items ends before its first round, which agrees with the count of 0 from GetCount.
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) override { return {}; }
    HTREEITEM GetChildItem(HTREEITEM item) override { return {}; }
    HTREEITEM GetNextSiblingItem(HTREEITEM item) override { return {}; }
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) override { return {}; }
    HTREEITEM GetParentItem(HTREEITEM item) override { return {}; }
    HTREEITEM GetFirstVisibleItem() override { return {}; }
    HTREEITEM GetNextVisibleItem(HTREEITEM item) override { return {}; }
    HTREEITEM GetPrevVisibleItem(HTREEITEM item) override { return {}; }
    HTREEITEM GetFirstSelectedVisibleItem() override { return {}; }
    HTREEITEM GetRootItem() override { return {}; }
    std::string GetItemText(HTREEITEM item) override { return {}; }
    LPARAM GetItemData(HTREEITEM item) override { return {}; }
    BOOL SetItemText(HTREEITEM item, const char* text) override { return {}; }
    BOOL SetItemData(HTREEITEM item, LPARAM data) override { return {}; }
    BOOL ItemHasChildren(HTREEITEM item) override { return {}; }
    UINT GetVisibleCount() override { return {}; }
    // A value-initialized COLORREF is 0, which is also the value of black, so a caller can't tell
    // this nothing value from a real colour.
    COLORREF GetBkColor() override { return {}; }
    COLORREF SetBkColor(COLORREF colour) override { return {}; }
    COLORREF GetTextColor() override { return {}; }
    COLORREF SetTextColor(COLORREF colour) override { return {}; }
    COLORREF GetSelectedBkColor() override { return {}; }
    COLORREF SetSelectedBkColor(COLORREF colour) override { return {}; }
    int GetItemHeight() override { return {}; }
    int16_t SetItemHeight(int16_t height) override { return {}; }
    UINT GetSelectedCount() override { return {}; }
    HTREEITEM GetNextSelectedItem(HTREEITEM item) override { return {}; }
    BOOL SetFont(CFont* font) override { return {}; }
    void SetStyle(DWORD style) override {}
    DWORD GetStyle() override { return {}; }
    BOOL SetHeaderInfo(const QZTreeListHeaderInfo* info) override { return {}; }
    BOOL GetHeaderInfo(QZTreeListHeaderInfo* info) override { return {}; }
    BOOL GetItemImages(HTREEITEM item, int* image, int* selectedImage) override { return {}; }
    BOOL SetItemImages(HTREEITEM item, int image, int selectedImage) override { return {}; }
    UINT SetItemState(HTREEITEM item, UINT state) override { return {}; }
    UINT GetItemState(HTREEITEM item) override { return {}; }
    UINT ModifyItemState(HTREEITEM item, UINT add, UINT remove) override { return {}; }
    void SetHeaderTextColor(COLORREF colour) override {}
    BOOL DeleteItem(HTREEITEM item) override { return {}; }
    BOOL DeleteAllItems() override { return {}; }
    BOOL DetachItem(HTREEITEM item) override { return {}; }
    BOOL Expand(HTREEITEM item, UINT code) override { return {}; }
    BOOL ExpandEx(HTREEITEM item, UINT code, BOOL recursive) override { return {}; }
    HTREEITEM InsertExistingItem(HTREEITEM item, HTREEITEM parent, HTREEITEM after) override { return {}; }
    // The insert family answers null and keeps neither text nor data, so GetCount stays 0 after
    // it.
    HTREEITEM InsertItem(const char* text, LPARAM data, HTREEITEM parent, HTREEITEM after) override { return {}; }
    HTREEITEM InsertItemData(LPARAM data, HTREEITEM parent, HTREEITEM after) override { return {}; }
    HTREEITEM InsertItemText(const char* text, HTREEITEM parent, HTREEITEM after) override { return {}; }
    HTREEITEM InsertItemEx(const char* text, LPARAM data, UINT state, HTREEITEM parent, HTREEITEM after) override { return {}; }
    HTREEITEM InsertItemExData(LPARAM data, UINT state, HTREEITEM parent, HTREEITEM after) override { return {}; }
    HTREEITEM InsertItemExText(const char* text, UINT state, HTREEITEM parent, HTREEITEM after) override { return {}; }
    int Reserved63(int, int, int) override { return {}; }
    BOOL SelectItem(HTREEITEM item) override { return {}; }
    BOOL ScrollItemToTop(HTREEITEM item) override { return {}; }
    HTREEITEM HitTest(int x, int y, UINT* part) override { return {}; }
    BOOL EnsureVisible(HTREEITEM item) override { return {}; }
    int GetColumnsWidth(int count) override { return {}; }
    CImageList* GetImageList(int type) override { return {}; }
    CImageList* SetImageList(CImageList* list, int type) override { return {}; }
    int SetViewMode(int mode) override { return {}; }
    int GetViewMode() override { return {}; }
    CSize SetCellSize(int width, int height) override { return {}; }
    CSize SetCellSize(CSize size) override { return {}; }
    CSize GetCellSize() override { return {}; }
    int SetArrangement(int arrangement) override { return {}; }
    int GetArrangement() override { return {}; }
    CSize SetImageSize(BOOL large, int width, int height) override { return {}; }
    CSize GetImageSize(BOOL large) override { return {}; }
    // This overload and the one with the extra reserved argument further down are separate virtual
    // functions, so each needs its own override. The same holds for the two forms of
    // SortChildrenWithCallback.
    BOOL SortChildren(HTREEITEM item, int order, BOOL recursive) override { return {}; }
    BOOL SortChildrenWithCallback(HTREEITEM item, int column, int order, BOOL recursive) override { return {}; }
    // A value-initialized HRESULT is 0, which is S_OK. An operation here can therefore answer
    // FALSE or null while the last error still reports success.
    HRESULT GetLastError(int n) override { return {}; }
    int Reserved83(int, int) override { return {}; }
    int Reserved84() override { return {}; }
    int Reserved85(int, int, int) override { return {}; }
    BOOL SetNotifyTarget(UINT message, CWnd* window) override { return {}; }
    int Reserved87(int, int) override { return {}; }
    CHeaderCtrl* GetHeaderCtrl() override { return {}; }
    int Reserved89(int) override { return {}; }
    // Answers FALSE and leaves the structure as the caller passed it, so no version can be read
    // from it after this call.
    BOOL GetInterfaceInfo(QZTreeListInterfaceInfo* info) override { return {}; }
    int Reserved91(int, int) override { return {}; }
    void EnableCheckToggle(BOOL on) override {}
    void EnableDragMove(BOOL on) override {}
    BOOL SetFontIndirect(const LOGFONTA* font) override { return {}; }
    int SetViewModeEx(int mode, BOOL force) override { return {}; }
    void RedrawItem(HTREEITEM item) override {}
    BOOL SortChildren(HTREEITEM item, int order, BOOL recursive, int reserved) override { return {}; }
    BOOL SortChildrenWithCallback(HTREEITEM item, int column, int order, BOOL recursive, QZTreeListCompareFunction compare) override { return {}; }
    int GetHotScrollButton(BOOL* pressed, RECT* rect) override { return {}; }
    CQZ_LabelDlg* EditLabel(HTREEITEM item, const char* text, const RECT* rect) override { return {}; }
    BOOL PreTranslateHostMessage(MSG* message) override { return {}; }
    UINT GetTextFormat() override { return {}; }
    UINT SetTextFormat(UINT format) override { return {}; }
    void SetExStyle(DWORD style) override {}
    DWORD GetExStyle() override { return {}; }
    tagsTLCNBaseMessageData* GetNotificationData() override { return {}; }
    CQZ_ScrollBar* GetScrollBarCtrl(int which) override { return {}; }
    BOOL HideHeader(BOOL hide) override { return {}; }
    DWORD SetScrollBarOptions(BOOL horizontal, BOOL second, DWORD set, DWORD clear) override { return {}; }
    DWORD GetScrollBarOptions(BOOL horizontal, BOOL second) override { return {}; }
    void ShowInsertMarkAt(int x, int y) override {}
    BOOL GetAreaRect(UINT type, RECT* rect) override { return {}; }
    void SetRegionCornerSize(const SIZE* size) override {}
    // Answers null, not the pointer that was passed in, and leaves the caller's SIZE unwritten.
    // Code that dereferences the result directly would fail on this control.
    SIZE* GetRegionCornerSize(SIZE* size) override { return {}; }
    void GetPaintRowInfo(int32_t* counter, BYTE* depth) override {}
    COLORREF SetAltTextColor(COLORREF colour) override { return {}; }
    COLORREF GetAltTextColor() override { return {}; }
    BOOL SetItemInsets(HTREEITEM item, const RECT* insets) override { return {}; }
    BOOL GetItemInsets(HTREEITEM item, RECT* insets) override { return {}; }
    BOOL SetItemInnerRect(HTREEITEM item, const RECT* rect) override { return {}; }
    HTREEITEM GetLastVisibleItem() override { return {}; }
    void InvalidateLayout(HTREEITEM item) override {}
    BOOL SetScrollPos(POINT position, BOOL repaint) override { return {}; }
    // The one operation that can't return an empty value: a reference needs an object that
    // outlives the call. The function-local static provides it, a constant (0, 0) shared by all
    // instances.
    const POINT& GetScrollPos() override { static const POINT none{0, 0}; return none; }
    CSize GetScrollRange() override { return {}; }
    void CalcControlRect(RECT* rect) override {}
    BOOL EnsureVisibleEx(HTREEITEM item, BOOL smooth) override { return {}; }};
#pragma GCC diagnostic pop

// The factory pair of a module that hands out the older control.
struct OlderModule {
    // Inline static members may be defined in a header and still exist once in the program, so all
    // test files that include it see the same counts. Nothing in this struct sets them back to 0,
    // so a test either resets them or compares with the values it read before.
    static inline int made = 0;
    static inline int destroyed = 0;
    static CQZTreeListBase* Create(CWnd*, const RECT*, const char*, const char*, UINT, UINT, UINT, UINT) {
        ++made;
        // The object lives on the heap and belongs to the caller until it is passed to Destroy.
        return new OlderVersionControl;
    }
    // Counts the call before deleting, so a null pointer would be counted too although its delete
    // does nothing. The answer is 1 in every case.
    static int Destroy(CQZTreeListBase* control) {
        ++destroyed;
        // The pointer has the base type while the object is an OlderVersionControl, so this delete
        // relies on a virtual destructor in the base.
        delete control;
        return 1;
    }
};

}  // namespace treelist_test
