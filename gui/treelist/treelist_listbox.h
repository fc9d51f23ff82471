#pragma once
// The list box through which the program's lists use the tree-list control:
// the project bin, the media explorer's file lists, the effect lists derive
// from it. It owns a tree-list view, which owns the control; it turns the
// control's notifications into list-box behaviour (selection with Shift and
// Ctrl, check marks that propagate through the tree, delayed rename, item
// drags out of the list, opening closed items while a drag hovers, a column
// menu on the header, sorting by header clicks) and into events of its own
// listener list. Every row is a view item (treelist_view_item.h) stored as
// its element's item data.
//
// The list box window itself is an invisible child (WS_CHILD only, at
// 0, 0, 1, 1) standing in the dialog for the list; the control window lies
// over the list's rectangle as its sibling and follows the list box when it
// moves or is resized. Towards its parent the list box behaves as a system
// list box: WM_COMMAND with LBN_SELCHANGE (sent, the control window as
// sender) and LBN_DBLCLK (posted, the list box window as sender), the
// control id in the low word.
//
// Messages: 1024 (WM_USER) carries the control's notifications (code,
// data); 1025 is the message view items send their owner. Timers of the
// list box window: 1 (50 ms) while a drag hovers, 2 the delayed rename
// (double-click time + 200 ms). A disabled list box enables itself again.
//
// Every operation that needs the view answers its nothing value (null, 0,
// false or -1) while no view is attached.

#include <memory>
#include <string>
#include <vector>

#include "gui/observers/listener_list.h"
#include "gui/treelist/drop_container.h"
#include "gui/treelist/treelist_notify.h"
#include "gui/treelist/treelist_view.h"
#include "gui/treelist/treelist_view_item.h"
#include "platform/afx/menu.h"
#include "platform/afx/wnd.h"

class CQZ_QZTLCBaseListbox;

inline constexpr UINT kListboxNotifyMessage = WM_USER;       // 1024
inline constexpr UINT kListboxItemMessage = WM_USER + 1;     // 1025
inline constexpr UINT kListboxColumnMenuFirst = 1026;
inline constexpr UINT kListboxColumnMenuLast = 1075;
inline constexpr uintptr_t kListboxDragTimer = 1;
inline constexpr UINT kListboxDragTimerMs = 50;
inline constexpr uintptr_t kListboxRenameTimer = 2;
inline constexpr UINT kListboxRenameExtraMs = 200;
// The drag record of codes 0, 1, 2, 4 and 6 (tagsTLCNItemsMessageData).
inline constexpr uint32_t kListboxDragRecordSize = 28;
inline constexpr uint32_t kListboxKeyRecordSize = 20;
// The draw and erase records: twelve 32-bit fields where handles are 32
// bits; in this build the record's own size (see treelist_notifications.h).
inline constexpr uint32_t kListboxDrawRecordSize = sizeof(tagsTLCNDrawMessageData);

// Check state bits of an element.
inline constexpr UINT kListboxChecked = 0x20;
inline constexpr UINT kListboxUnchecked = 0x40;
inline constexpr UINT kListboxPartlyChecked = 0x80;

// How a selection changed (event 5).
inline constexpr int kSelectionByProgram = 1;
inline constexpr int kSelectionByLeftButton = 2;
inline constexpr int kSelectionByRightButton = 4;
inline constexpr int kSelectionByBand = 8;

// The list box's events; every one receives the sender (the list box and its
// control id) first. The defaults do nothing and answer false.
class CQZ_QZTLCBaseListboxListener : public virtual CQZ_Listener {
public:
    ~CQZ_QZTLCBaseListboxListener() override = default;
    virtual void OnListboxCreated(CQZ_Sender*, CREATESTRUCT*) {}                                      // 0x1
    virtual bool OnMeasureItem(CQZ_Sender*, tagsTLCNMeasureMessageData*) { return false; }            // 0x2
    virtual bool OnDrawItem(CQZ_Sender*, HDC, RECT*, UINT, CQZ_QZTLCViewItem*) { return false; }     // 0x4
    virtual bool OnDrawColumn(CQZ_Sender*, HDC, RECT*, int, bool, CQZ_QZTLCViewItem*) { return false; }  // 0x4000
    virtual void OnSelectionChanged(CQZ_Sender*, int /*how*/) {}                                      // 0x8
    virtual void OnItemSelected(CQZ_Sender*, CQZ_QZTLCViewItem*, bool, bool) {}                       // 0x10
    virtual void OnItemSelectionChanged(CQZ_Sender*, CQZ_QZTLCViewItem*, bool, bool) {}               // 0x20000
    virtual void OnButtonDown(CQZ_Sender*, POINT, CQZ_QZTLCViewItem*) {}                              // 0x20
    virtual void OnClick(CQZ_Sender*, POINT, CQZ_QZTLCViewItem*) {}                                   // 0x40
    virtual void OnDoubleClick(CQZ_Sender*, CQZ_QZTLCViewItem*, POINT) {}                             // 0x80
    virtual bool OnRightButtonUp(CQZ_Sender*, POINT) { return false; }                                // 0x100
    virtual void OnRightButtonDown(CQZ_Sender*, POINT, CQZ_QZTLCViewItem*) {}                         // 0x10000
    virtual void OnMouseMoveDone(CQZ_Sender*, POINT) {}                                               // 0x200
    virtual void OnKey(CQZ_Sender*, tagsTLCNKeyMessageData*) {}                                       // 0x400
    virtual void OnHoverActivate(CQZ_Sender*, CQZ_QZTLCViewItem*) {}                                  // 0x800
    virtual void OnLabelEdited(CQZ_Sender*, CQZ_QZTLCViewItem*, const char*) {}                       // 0x1000
    virtual void OnItemCheckChanged(CQZ_Sender*, CQZ_QZTLCViewItem*, bool, bool) {}                   // 0x2000
    virtual bool OnMouseMove(CQZ_Sender*, POINT) { return false; }                                    // 0x8000
    virtual void OnItemsDropped(CQZ_Sender*, CQZ_QZTLCDropContainer*) {}                              // 0x40000
    virtual void OnBeforeDelete(CQZ_Sender*, tagsTLCNItemsMessageData*) {}                            // 0x80000
    virtual void OnItemsRemoved(CQZ_Sender*, tagsTLCNItemsMessageData*) {}                            // 0x100000
};

// The list box's listener list: each Raise… calls the listeners whose mask
// is 0 or holds the event's bit; an event raised again while it is being
// delivered is dropped; the first-true events stop at the first listener
// that answers true.
class CQZ_QZTLCBaseListboxListenerAccu : public CQZ_TypedListenerAccu<CQZ_QZTLCBaseListboxListener> {
protected:
    template <typename Call>
    void RaiseEach(uint32_t bit, Call&& call) {
        NotifyEach(bit, std::forward<Call>(call));
    }
    template <typename Call>
    bool RaiseFirstTrue(uint32_t bit, Call&& call) {
        return NotifyFirstTrue(bit, std::forward<Call>(call));
    }
};

class CQZ_QZTLCBaseListbox : public CWnd,
                             public CQZ_QZTLCBaseListboxListenerAccu,
                             public CQZTreeListCtrlListener {
    DECLARE_DYNCREATE(CQZ_QZTLCBaseListbox)

public:
    CQZ_QZTLCBaseListbox();
    ~CQZ_QZTLCBaseListbox() override;

    // The invisible window (when there is none yet) and a view whose control
    // lies at the rectangle in the parent, with two columns: key 0 one pixel
    // wide without name, key 1 "Name" as wide as the rectangle less 20. 0 on
    // success; 1 when the control could not be made (the view is kept,
    // unattached, and freed with the list box).
    int Create(CWnd* parent, UINT controlId, int left, int top, int right, int bottom, int reserved1 = 0,
               int reserved2 = 0, int reserved3 = 0);
    // A null parent is the thread's main window; a null view detaches.
    virtual void AttachView(CQZ_QZTLCView* view, UINT controlId, CWnd* parent);
    CQZ_QZTLCView* GetView() const { return view_; }
    CQZTreeListBaseV1_16* GetControl() const { return view_ != nullptr ? view_->GetControl() : nullptr; }
    UINT GetControlId() const { return controlId_; }
    // The explicit notification parent when set, else the window's parent.
    CWnd* GetParentWindow() const;
    void SetNotifyParent(CWnd* parent) { notifyParent_ = parent; }

    // Items. The list box marks itself as each item's owner.
    virtual bool AddItem(CQZ_QZTLCViewItem* item);
    // Before `before` (null: last) under `parent` (null: the top level). An
    // item whose element was only detached goes back with its element.
    virtual bool InsertItem(CQZ_QZTLCViewItem* item, CQZ_QZTLCViewItem* parent, CQZ_QZTLCViewItem* before);
    // Out of the control; with keepElement the element is kept for a later
    // InsertItem, else deleted and forgotten. The item object stays.
    virtual bool DetachItem(CQZ_QZTLCViewItem* item, bool keepElement);
    virtual bool DetachItemQuiet(CQZ_QZTLCViewItem* item, bool keepElement);
    // The item, its subtree and their item objects.
    virtual bool DeleteItem(CQZ_QZTLCViewItem* item);
    virtual void DeleteAllItems();
    // After the item at position n in tree order under `parent` (n 0: first).
    virtual bool InsertItemAt(CQZ_QZTLCViewItem* item, CQZ_QZTLCViewItem* parent, int n);
    // Every top-level element out of the control; the item objects stay.
    virtual void ClearControl();
    virtual void DeleteSelectedItems();
    virtual void DeleteChildren(CQZ_QZTLCViewItem* item);
    // Re-parents the list box window and the view's control.
    void SetParentWindow(CWnd* parent);
    // The key and rectangle (control coordinates) of the last header column
    // containing x; only x decides. False when none does or there is no header.
    bool ColumnFromPoint(int x, int y, int* key, RECT* rect);

    // Forwarding; null / -1 / false without a view.
    int GetCount();
    CQZ_QZTLCViewItem* GetFocusItem();
    CQZ_QZTLCViewItem* GetFirstSelectedItem();
    CQZ_QZTLCViewItem* GetNextSelectedItem(CQZ_QZTLCViewItem* item);
    // The first child of the item (null: the first top-level item).
    CQZ_QZTLCViewItem* GetFirstChild(CQZ_QZTLCViewItem* item);
    CQZ_QZTLCViewItem* GetNextSibling(CQZ_QZTLCViewItem* item);
    CQZ_QZTLCViewItem* GetParentItem(CQZ_QZTLCViewItem* item);
    CQZ_QZTLCViewItem* GetNextVisible(CQZ_QZTLCViewItem* item);
    bool ItemHasChildren(CQZ_QZTLCViewItem* item);
    bool IsSelected(CQZ_QZTLCViewItem* item);
    bool IsChecked(CQZ_QZTLCViewItem* item);
    bool IsPartlyChecked(CQZ_QZTLCViewItem* item);
    bool IsExpanded(CQZ_QZTLCViewItem* item);
    bool Expand(CQZ_QZTLCViewItem* item, bool open);
    // The item of an element (its item data); null for none.
    CQZ_QZTLCViewItem* ItemOf(HTREEITEM element);

    // Selection. SelectItem first makes the checks follow when that mode is
    // on; SetItemSelected selects in the view and raises events 6 and (when
    // the state changed) 7. A null item deselects every item.
    virtual bool SelectItem(CQZ_QZTLCViewItem* item, bool select, bool add);
    virtual bool SetItemSelected(CQZ_QZTLCViewItem* item, bool select, bool add);
    // SetItemSelected and one selection event (how 1) unless one was raised meanwhile.
    void SelectSingle(CQZ_QZTLCViewItem* item, bool select, bool add);
    // Exactly the visible items from one to the other, both included; the
    // anchor stays the focus item.
    void SelectRange(CQZ_QZTLCViewItem* item, CQZ_QZTLCViewItem* anchor);
    virtual void SetFocusItem(CQZ_QZTLCViewItem* item);
    void SetClickMode(int mode) { clickMode_ = mode; }
    void SetCheckFollowsSelection(bool on);
    // True when a view is attached and takes the template.
    bool ApplyViewTemplate(const QZTreeListViewTemplate* design) {
        return view_ != nullptr && view_->ApplyTemplate(design) == 0;
    }
    void SetCheckPropagation(bool on) { checksPropagate_ = on; }
    CQZ_QZTLCViewItem* GetHotItem() const { return hotItem_; }
    void SetHotItem(CQZ_QZTLCViewItem* item);

    // Check marks.
    virtual void SetItemCheck(CQZ_QZTLCViewItem* item, bool checked, bool withSubtree);
    virtual void SetItemChecked(CQZ_QZTLCViewItem* item, bool checked, bool updateParent);
    virtual bool CanCheckItem(CQZ_QZTLCViewItem* item) { return item != nullptr; }

    // Keys: true for the navigation keys.
    virtual bool OnKeyDown(UINT key, UINT repeat, UINT flags, LPARAM extra);

    // Sorting.
    virtual int CompareItems(CQZ_QZTLCViewItem* first, CQZ_QZTLCViewItem* second, int key, int direction);
    virtual int SortBy(int key, int direction);
    virtual int SortByColumn(int key, int direction, bool temporary);
    virtual int SortChildren(CQZ_QZTLCViewItem* parent);
    int GetSortColumn() const { return sortKey_; }
    int GetSortDirection() const { return sortDirection_; }

    // The column menu: entries renumbered from 1026; GetColumnMenu gives
    // none in the base.
    void ShowColumnMenu(POINT screen);
    // The menu renumbered and checked as ShowColumnMenu shows it; false without a menu.
    bool PrepareColumnMenu(POINT screen);
    virtual void OnColumnMenuCommand(UINT id);
    virtual CMenu* GetColumnMenu() { return nullptr; }
    const std::vector<int>& GetColumnMenuKeys() const { return menuKeys_; }

    // The control's notifications (the list box's WM_USER message).
    virtual LRESULT OnControlNotify(UINT code, LPARAM data);
    virtual LRESULT OnItemMessage(WPARAM, LPARAM) { return 0; }
    virtual LRESULT OnMouseWheel(WPARAM wParam, LPARAM lParam);
    virtual void OnTimer(uintptr_t id);
    virtual void OnDestroy();
    virtual void OnEnable(bool enabled);
    virtual void OnSizeChanged();

    // Hooks of derived lists.
    virtual void OnDelayedRename(CQZ_QZTLCViewItem*, POINT) {}
    virtual void OnCheckChanged(CQZ_QZTLCViewItem*) {}
    virtual bool OnRightButtonUp(POINT screen);
    virtual void OnRightButtonDownItem(POINT point, CQZ_QZTLCViewItem* item);
    virtual UINT GetDragCursorId(CQZ_QZTLCDropContainer*) { return 0; }
    virtual void OnItemsDropped(CQZ_QZTLCDropContainer* container);
    virtual void OnItemExpanded(CQZ_QZTLCViewItem* item);
    virtual void OnItemCollapsed(CQZ_QZTLCViewItem*) {}
    virtual HRESULT DrawItem(HDC dc, RECT* rect, UINT flags, CQZ_QZTLCViewItem* item);
    virtual bool DrawColumn(HDC dc, RECT* rect, int key, CQZ_QZTLCViewItem* item);
    virtual void OnClick(POINT screen, CQZ_QZTLCViewItem* item);
    virtual void OnButtonDown(POINT screen, CQZ_QZTLCViewItem* item);
    virtual void OnHoverActivate(CQZ_QZTLCViewItem* item);
    virtual void OnMouseMove(POINT screen);
    virtual void OnDoubleClick(CQZ_QZTLCViewItem* item, POINT screen);
    virtual LRESULT OnSelectionChanged(int how);
    virtual void OnKeyNotify(tagsTLCNKeyMessageData* record);
    virtual void OnFocusChanged(bool gained);
    virtual void OnBeginSort() {}
    virtual int OnEndSort() { return 0; }
    virtual LRESULT OnMeasureItem(tagsTLCNMeasureMessageData* record);
    virtual bool OnCreated(CREATESTRUCT* create);
    virtual void OnLabelEdited(CQZ_QZTLCViewItem* item, const char* text);
    virtual void OnDragOverItem(POINT screen);
    virtual void OnDragLeaveControl();
    virtual void OnHeaderColumnClick(NMHEADER* header);
    virtual CQZ_QZTLCDropContainer* CreateDropContainer(tagsTLCNItemsMessageData* record);
    virtual void ReleaseDropContainer();
    CQZ_QZTLCDropContainer* GetDropContainer() const { return container_; }
    bool ItemDragStarted() const { return itemDragStarted_; }

    // The item under a point of the control's client area.
    CQZ_QZTLCViewItem* ItemFromPoint(POINT client);
    CQZ_Sender Sender() { return CQZ_Sender(this, static_cast<int32_t>(controlId_)); }

    // CQZTreeListCtrlListener: each operation goes where its code goes.
    LRESULT qztlcExternalDrag(CQZ_Sender*, LPARAM d) override { return OnControlNotify(kTLNExternalDrag, d); }
    void qztlcExternalDrop(CQZ_Sender*, LPARAM d) override { OnControlNotify(kTLNExternalDrop, d); }
    void qztlcLButtonDown(CQZ_Sender*, LPARAM d) override { OnControlNotify(kTLNLButtonDown, d); }
    void qztlcRButtonDown(CQZ_Sender*, LPARAM d) override { OnControlNotify(kTLNRButtonDown, d); }
    void qztlcLButtonUp(CQZ_Sender*, LPARAM d) override { OnControlNotify(kTLNLButtonUp, d); }
    void qztlcRButtonUp(CQZ_Sender*, LPARAM d) override { OnControlNotify(kTLNRButtonUp, d); }
    void qztlcLButtonDblClk(CQZ_Sender*, LPARAM d) override { OnControlNotify(kTLNLButtonDblClk, d); }
    void qztlcItemCollapsed(CQZ_Sender*, LPARAM d) override { OnControlNotify(kTLNItemCollapsed, d); }
    void qztlcItemExpanded(CQZ_Sender*, LPARAM d) override { OnControlNotify(kTLNItemExpanded, d); }
    void qztlcSelectionChanged(CQZ_Sender*, LPARAM d) override { OnControlNotify(kTLNSelectionChanged, d); }
    void qztlcItemsRemoved(CQZ_Sender*, LPARAM d) override { OnControlNotify(kTLNItemsRemoved, d); }
    void qztlcDeleteRequest(CQZ_Sender*, LPARAM d) override { OnControlNotify(kTLNDeleteRequest, d); }
    void qztlcEraseBackground(CQZ_Sender*, LPARAM d) override { OnControlNotify(kTLNEraseBackground, d); }
    void qztlcBackgroundErased(CQZ_Sender*, LPARAM d) override { OnControlNotify(kTLNBackgroundErased, d); }
    void qztlcDrawItem(CQZ_Sender*, LPARAM d) override { OnControlNotify(kTLNDrawItem, d); }
    LRESULT qztlcQueryCursor(CQZ_Sender*, LPARAM d) override { return OnControlNotify(kTLNQueryCursor, d); }
    LRESULT qztlcHasButton(CQZ_Sender*, LPARAM d) override { return OnControlNotify(kTLNHasButton, d); }
    void qztlcKeyEvent(CQZ_Sender*, LPARAM d) override { OnControlNotify(kTLNKey, d); }
    void qztlcSized(CQZ_Sender*) override { OnControlNotify(kTLNSized, 0); }
    LRESULT qztlcMeasureItem(CQZ_Sender*, LPARAM d) override { return OnControlNotify(kTLNMeasureItem, d); }
    void qztlcFocusChanged(CQZ_Sender*, LPARAM d) override { OnControlNotify(kTLNFocus, d); }
    void qztlcLabelEdited(CQZ_Sender*, LPARAM d) override { OnControlNotify(kTLNLabelEdited, d); }
    void qztlcHeaderClick(CQZ_Sender*, LPARAM d) override { OnControlNotify(kTLNHeaderClick, d); }
    void qztlcHoverActivate(CQZ_Sender*, LPARAM d) override { OnControlNotify(kTLNHoverActivate, d); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The notification handlers.
    virtual LRESULT OnExternalDragNotify(tagsTLCNItemsMessageData* record);
    virtual void OnExternalDropNotify(tagsTLCNItemsMessageData* record);
    virtual void OnButtonDownNotify(tagsTLCNItemsMessageData* record);
    virtual void OnButtonUpNotify(tagsTLCNItemsMessageData* record);
    virtual void OnRightButtonDownNotify(tagsTLCNItemsMessageData* record);
    virtual void OnDoubleClickNotify(tagsTLCNItemsMessageData* record);
    virtual LRESULT OnDrawItemNotify(tagsTLCNDrawMessageData* record);
    virtual LRESULT OnEraseNotify(tagsTLCNDrawMessageData* record);
    virtual void OnKeyMessageNotify(tagsTLCNKeyMessageData* record);
    virtual void OnHeaderClickNotify(NMHEADER* header);
    virtual void OnItemsRemovedNotify(tagsTLCNItemsMessageData* record);
    virtual void OnBeforeDeleteNotify(tagsTLCNItemsMessageData* record);

    void SendSelChange();
    void ChecksFollowSelection();
    void StopRenameTimer();
    void CheckRecursive(CQZ_QZTLCViewItem* item, bool checked, bool withSubtree);
    void CheckSubtree(CQZ_QZTLCViewItem* item, bool checked);
    // The element's point in the screen of the record, and the record's item.
    static POINT RecordPoint(const tagsTLCNItemsMessageData* record);
    CQZ_QZTLCViewItem* RecordItem(const tagsTLCNItemsMessageData* record);
    bool HitStateImage(CQZ_QZTLCViewItem* item, POINT client);
    HWND ControlWindow() const;

private:
    CQZ_QZTLCView* view_ = nullptr;
    UINT controlId_ = 0;
    std::unique_ptr<CQZ_QZTLCView> ownedView_;
    std::unique_ptr<CMenu> columnMenu_;
    std::vector<int> menuKeys_;
    POINT menuPoint_{0, 0};
    CQZ_QZTLCDropContainer* container_ = nullptr;
    RECT dragThreshold_{0, 0, 0, 0};
    bool dragTimerRunning_ = false;
    HCURSOR dragCursor_ = nullptr;
    UINT dragCursorId_ = 0;
    CQZ_QZTLCViewItem* hoverItem_ = nullptr;
    int hoverTicks_ = 0;
    bool checksFollowSelection_ = false;
    bool suppressNextClick_ = false;
    bool checksPropagate_ = false;
    bool selectionEventSent_ = false;
    bool renameTimerRunning_ = false;
    POINT renamePoint_{0, 0};
    CQZ_QZTLCViewItem* hotItem_ = nullptr;
    int clickMode_ = 0;
    int sortKey_ = -1;
    int sortDirection_ = 0;
    bool sortPinned_ = false;
    bool inItemExpanded_ = false;
    bool itemDragStarted_ = false;
    CWnd* notifyParent_ = nullptr;
    HTREEITEM focus_ = nullptr;

    static bool pressedOutsideItem_;
};
