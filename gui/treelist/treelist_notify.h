// The tree-list control's listener channel: the interface its listeners
// implement, one operation per notification, and the list that delivers the
// notifications to them. A listener chooses its notifications by an event
// mask (0: every one); a notification raised again from inside one of its own
// listeners is dropped with result 0. The four notifications without a mask
// bit reach only listeners with mask 0 and are skipped while a focus
// notification is being delivered.
#pragma once

#include <cstdint>

#include "gui/observers/listener_list.h"
#include "gui/treelist/treelist_notifications.h"

// The operations in their binding order. Each takes the sender (the control
// and its control identifier) and, unless it takes the sender only, the
// notification's data word. The defaults do nothing; those with a result
// answer it.
class CQZTreeListCtrlListener : public virtual CQZ_Listener {
public:
    ~CQZTreeListCtrlListener() override = default;

    virtual LRESULT qztlcExternalDrag(CQZ_Sender*, LPARAM) { return 0; }  // cursor handle
    virtual void qztlcExternalDrop(CQZ_Sender*, LPARAM) {}
    virtual void qztlcLButtonDown(CQZ_Sender*, LPARAM) {}
    virtual void qztlcRButtonDown(CQZ_Sender*, LPARAM) {}
    virtual void qztlcLButtonUp(CQZ_Sender*, LPARAM) {}
    virtual void qztlcRButtonUp(CQZ_Sender*, LPARAM) {}
    virtual void qztlcLButtonDblClk(CQZ_Sender*, LPARAM) {}
    virtual void qztlcRButtonDblClk(CQZ_Sender*, LPARAM) {}
    virtual void qztlcItemCollapsed(CQZ_Sender*, LPARAM) {}
    virtual void qztlcItemExpanded(CQZ_Sender*, LPARAM) {}
    virtual void qztlcCode10(CQZ_Sender*) {}
    virtual void qztlcSelectionChanged(CQZ_Sender*, LPARAM) {}
    virtual void qztlcViewModeChanged(CQZ_Sender*) {}
    virtual void qztlcMetricsChanged(CQZ_Sender*, LPARAM) {}
    virtual void qztlcItemsRemoved(CQZ_Sender*, LPARAM) {}
    virtual void qztlcDeleteRequest(CQZ_Sender*, LPARAM) {}
    virtual void qztlcEraseBackground(CQZ_Sender*, LPARAM) {}
    virtual void qztlcBackgroundErased(CQZ_Sender*, LPARAM) {}
    virtual void qztlcDrawItem(CQZ_Sender*, LPARAM) {}
    virtual void qztlcCheckToggled(CQZ_Sender*, LPARAM) {}
    virtual void qztlcItemsMoved(CQZ_Sender*, LPARAM) {}
    virtual LRESULT qztlcQueryCursor(CQZ_Sender*, LPARAM) { return 0; }  // cursor handle
    virtual LRESULT qztlcHasButton(CQZ_Sender*, LPARAM) { return 1; }
    virtual void qztlcCode25(CQZ_Sender*, LPARAM) {}
    virtual void qztlcKeyEvent(CQZ_Sender*, LPARAM) {}
    virtual void qztlcSized(CQZ_Sender*) {}
    virtual LRESULT qztlcMeasureItem(CQZ_Sender*, LPARAM) { return 0; }  // 0: take the record's values
    virtual void qztlcItemMoving(CQZ_Sender*, LPARAM) {}
    virtual void qztlcCheckToggling(CQZ_Sender*) {}
    virtual void qztlcScrollButton(CQZ_Sender*, LPARAM) {}
    virtual void qztlcFocusChanged(CQZ_Sender*, LPARAM) {}
    virtual void qztlcLabelEdited(CQZ_Sender*, LPARAM) {}
    virtual void qztlcHeaderClick(CQZ_Sender*, LPARAM) {}
    virtual void qztlcHoverActivate(CQZ_Sender*, LPARAM) {}
};

// The event-mask bit of a notification code; 0 for the codes without a bit
// (and for those without a listener operation, see HasTreeListListenerCall).
uint32_t TreeListListenerBit(UINT code);
// Whether a listener operation answers the code.
bool HasTreeListListenerCall(UINT code);

inline constexpr uint32_t kTLListenFocus = 0x80000000u;

class CQZTreeListCtrlListenerAccu : public CQZ_TypedListenerAccu<CQZTreeListCtrlListener> {
public:
    // Delivers one notification: the result of the last listener called
    // whose operation has a result, 0 when none was called, when the code
    // has no operation or when the same notification is being delivered.
    //
    // The walk runs over the (listener, mask) pairs registered when it
    // starts; a listener removed meanwhile is not called any more.
    LRESULT DeliverToListeners(CQZ_Sender* sender, UINT code, LPARAM data);

    // The re-entrancy word: one mask bit per notification being delivered.
    uint32_t DeliveringBits() const { return notifying_; }
};
