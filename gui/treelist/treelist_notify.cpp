// Delivery of the tree-list control's notifications to its notify target and
// its listeners.
#include "gui/treelist/treelist_notify.h"

#include <algorithm>
#include <vector>

#include "gui/treelist/QZTreeListCtrl.h"

namespace {

// Routes a notification code and its data word first to the notify target as a window message and
// then, with extended style bit 0x2, to the registered listeners. The item, key and move helpers
// build a record on their own stack and pass its address through Notify, so a receiver may use it
// only until it returns. Two switches carry the listener side: one gives a code its mask bit and
// says whether its answer counts, the other calls the matching operation. They must list the same
// codes. The walk over the listeners keeps the bits of the running deliveries in notifying_, which
// stops a code from re-entering itself.
struct ListenerCall {
    uint32_t bit;  // 0: reaches only listeners with mask 0
    bool answers;  // the operation has a result
};

// The mask bit and kind of the listener operation of a code; false for the
// codes that only go out as a message.
bool ListenerCallOf(UINT code, ListenerCall& call) {
    // The bits do not follow the code numbers, so a mask must be built from this table and not by
    // shifting. Code 21, for example, has bit 0x400, while 1 << 21 is 0x200000, the bit of code
    // 19. Codes 10 and 25 have no enum name but do have an operation.
    switch (code) {
        case kTLNExternalDrag: call = {0x1, true}; return true;
        case kTLNExternalDrop: call = {0x2, false}; return true;
        case kTLNLButtonDown: call = {0x4, false}; return true;
        case kTLNRButtonDown: call = {0x8, false}; return true;
        case kTLNLButtonUp: call = {0x10, false}; return true;
        case kTLNRButtonUp: call = {0x20, false}; return true;
        case kTLNLButtonDblClk: call = {0x40, false}; return true;
        case kTLNRButtonDblClk: call = {0x80, false}; return true;
        case kTLNItemCollapsed: call = {0x100, false}; return true;
        case kTLNItemExpanded: call = {0x200, false}; return true;
        case 10: call = {0x40000, false}; return true;
        case kTLNSelectionChanged: call = {0x1000, false}; return true;
        case kTLNViewModeChanged: call = {0x2000, false}; return true;
        case kTLNMetricsChanged: call = {0x4000, false}; return true;
        case kTLNItemsRemoved: call = {0x10000, false}; return true;
        case kTLNDeleteRequest: call = {0x80000, false}; return true;
        case kTLNEraseBackground: call = {0x100000, false}; return true;
        case kTLNBackgroundErased: call = {0, false}; return true;
        case kTLNDrawItem: call = {0x200000, false}; return true;
        case kTLNCheckToggled: call = {0x400000, false}; return true;
        case kTLNItemsMoved: call = {0x400, false}; return true;
        case kTLNQueryCursor: call = {0x800000, true}; return true;
        case kTLNHasButton: call = {0x1000000, true}; return true;
        case 25: call = {0x2000000, false}; return true;
        case kTLNKey: call = {0x4000000, false}; return true;
        case kTLNSized: call = {0x8000000, false}; return true;
        case kTLNMeasureItem: call = {0x10000000, true}; return true;
        case kTLNItemMoving: call = {0x800, false}; return true;
        case kTLNCheckToggling: call = {0x20000000, false}; return true;
        case kTLNScrollButton: call = {0x40000000, false}; return true;
        case kTLNFocus: call = {kTLListenFocus, false}; return true;
        case kTLNLabelEdited:
        case kTLNHeaderClick:
        case kTLNHoverActivate: call = {0, false}; return true;
        default: return false;
    }
}

// Operations without a result fall through to the common 0. The ones that return directly must be
// those marked as answering in ListenerCallOf, otherwise the caller discards their value. Codes
// 10, 12, 27 and 31 pass the sender only, so their data word is lost to listeners.
LRESULT CallListener(CQZTreeListCtrlListener& l, CQZ_Sender* s, UINT code, LPARAM d) {
    switch (code) {
        case kTLNExternalDrag: return l.qztlcExternalDrag(s, d);
        case kTLNExternalDrop: l.qztlcExternalDrop(s, d); break;
        case kTLNLButtonDown: l.qztlcLButtonDown(s, d); break;
        case kTLNRButtonDown: l.qztlcRButtonDown(s, d); break;
        case kTLNLButtonUp: l.qztlcLButtonUp(s, d); break;
        case kTLNRButtonUp: l.qztlcRButtonUp(s, d); break;
        case kTLNLButtonDblClk: l.qztlcLButtonDblClk(s, d); break;
        case kTLNRButtonDblClk: l.qztlcRButtonDblClk(s, d); break;
        case kTLNItemCollapsed: l.qztlcItemCollapsed(s, d); break;
        case kTLNItemExpanded: l.qztlcItemExpanded(s, d); break;
        case 10: l.qztlcCode10(s); break;
        case kTLNSelectionChanged: l.qztlcSelectionChanged(s, d); break;
        case kTLNViewModeChanged: l.qztlcViewModeChanged(s); break;
        case kTLNMetricsChanged: l.qztlcMetricsChanged(s, d); break;
        case kTLNItemsRemoved: l.qztlcItemsRemoved(s, d); break;
        case kTLNDeleteRequest: l.qztlcDeleteRequest(s, d); break;
        case kTLNEraseBackground: l.qztlcEraseBackground(s, d); break;
        case kTLNBackgroundErased: l.qztlcBackgroundErased(s, d); break;
        case kTLNDrawItem: l.qztlcDrawItem(s, d); break;
        case kTLNCheckToggled: l.qztlcCheckToggled(s, d); break;
        case kTLNItemsMoved: l.qztlcItemsMoved(s, d); break;
        case kTLNQueryCursor: return l.qztlcQueryCursor(s, d);
        case kTLNHasButton: return l.qztlcHasButton(s, d);
        case 25: l.qztlcCode25(s, d); break;
        case kTLNKey: l.qztlcKeyEvent(s, d); break;
        case kTLNSized: l.qztlcSized(s); break;
        case kTLNMeasureItem: return l.qztlcMeasureItem(s, d);
        case kTLNItemMoving: l.qztlcItemMoving(s, d); break;
        case kTLNCheckToggling: l.qztlcCheckToggling(s); break;
        case kTLNScrollButton: l.qztlcScrollButton(s, d); break;
        case kTLNFocus: l.qztlcFocusChanged(s, d); break;
        case kTLNLabelEdited: l.qztlcLabelEdited(s, d); break;
        case kTLNHeaderClick: l.qztlcHeaderClick(s, d); break;
        case kTLNHoverActivate: l.qztlcHoverActivate(s, d); break;
        default: break;
    }
    return 0;
}

}  // namespace

uint32_t TreeListListenerBit(UINT code) {
    ListenerCall call{};
    return ListenerCallOf(code, call) ? call.bit : 0;
}

bool HasTreeListListenerCall(UINT code) {
    ListenerCall call{};
    return ListenerCallOf(code, call);
}

LRESULT CQZTreeListCtrlListenerAccu::DeliverToListeners(CQZ_Sender* sender, UINT code, LPARAM data) {
    ListenerCall call{};
    if (!ListenerCallOf(code, call)) return 0;
    // Codes without a bit set no guard; they wait while focus is delivered.
    const uint32_t guard = call.bit != 0 ? call.bit : kTLListenFocus;
    // The guard is per code: a listener of code 11 that causes another code 11 gets 0 here, while
    // a code 8 raised from the same place still goes out.
    if ((notifying_ & guard) != 0) return 0;
    // For a code without a bit this changes nothing, so such a code can be delivered again from
    // inside its own listener.
    notifying_ |= call.bit;

    // Listeners may register or remove others while being called. Walking a copy keeps the
    // iteration valid, and lock_ is released before any listener runs.
    std::vector<Node> snapshot;
    {
        PLAT_LOCK_GUARD(hold, lock_);
        snapshot = nodes_;
    }
    LRESULT result = 0;
    for (const Node& node : snapshot) {
        uint32_t mask = 0;
        {
            PLAT_LOCK_GUARD(hold, lock_);
            // The entry is looked up again by its serial for every step. The mask comes from the
            // live list, so a mask changed by an earlier listener already applies to the later
            // ones.
            auto current = std::find_if(nodes_.begin(), nodes_.end(),
                                        [&](const Node& n) { return n.serial == node.serial; });
            if (current == nodes_.end()) continue;  // removed during this walk
            mask = current->mask;
        }
        // With bit 0x1000 (code 11) masks 0 and 0x1000 pass and mask 0x4 is skipped. With bit 0
        // (code 35) any mask other than 0 is skipped.
        if (call.bit == 0 ? mask != 0 : mask != 0 && (mask & call.bit) == 0) continue;
        // The listener interface derives virtually from CQZ_Listener, and a static cast cannot go
        // down from a virtual base, hence the dynamic cast when no typed pointer is stored.
        auto* listener = node.typed != nullptr ? static_cast<CQZTreeListCtrlListener*>(node.typed)
                                               : dynamic_cast<CQZTreeListCtrlListener*>(node.listener);
        if (listener == nullptr) continue;
        const LRESULT answer = CallListener(*listener, sender, code, data);
        // The last answer wins, even a 0 that follows a non-zero one.
        if (call.answers) result = answer;
    }
    // Clears its own bit and leaves those of outer deliveries still in progress. The object must
    // therefore outlive the last listener call.
    notifying_ &= ~call.bit;
    return result;
}

// ---- The control's sending side ----

LRESULT CQZTreeListCtrl::Notify(UINT code, LPARAM data) {
    const bool target = notifyMessage_ > 0 && notifyTarget_ != nullptr;
    if (!target && TreeListNotificationNeedsTarget(code)) return 0;  // not even to the listeners
    LRESULT result = 0;
    if ((exStyle_ & 0x1) == 0 && target) {
        // SendMessage returns after the target has handled the message, which is what lets callers
        // pass addresses of local records.
        result = ::SendMessage(notifyTarget_, static_cast<UINT>(notifyMessage_), code, data);
    }
    // The listeners' result replaces the target's answer instead of being combined with it; with
    // no listener registered it becomes 0.
    if ((exStyle_ & 0x2) != 0) result = DispatchToListeners(code, data);
    return result;
}

LRESULT CQZTreeListCtrl::DispatchToListeners(UINT code, LPARAM data) {
    if (IsEmpty()) return 0;
    // The sender lives for this one delivery, so a listener must not keep the pointer. A control
    // without a window reports identifier 0.
    CQZ_Sender sender(this, m_hWnd != nullptr ? GetDlgCtrlID() : 0);
    return DeliverToListeners(&sender, code, data);
}

LRESULT CQZTreeListCtrl::NotifyItem(UINT code, TreeElement* item, const POINT* point, HTREEITEM second,
                                    LPARAM extra, LPARAM value) {
    // Stricter than Notify: without a target and message nothing is sent on this path, not even to
    // listeners.
    if (notifyTarget_ == nullptr || notifyMessage_ < 1) return 0;
    tagsTLCNItemsMessageData record;
    // A local holds the one handle so that record.items can point to it as an array of length 1.
    HTREEITEM single = HandleOfTreeElement(item);
    LPARAM data = 0;
    // The range covers codes 2 to 9, the mouse buttons plus collapse and expand. Codes matched by
    // no branch below are sent with data 0.
    if ((code >= kTLNLButtonDown && code <= kTLNItemExpanded) || code == kTLNItemsMoved || code == kTLNItemMoving ||
        code == kTLNHitTest) {
        record.flags = extra;
        if (item != nullptr) {
            record.count = 1;
            record.items = &single;
        }
        POINT p{-1, -1};
        if (point != nullptr) {
            p = *point;
        } else if (item != nullptr) {
            // The item's rectangle is current only after a layout pass, so this must come before
            // it is read.
            ValidateLayout();
            p = POINT{item->rect.left, item->rect.top};
        }
        if (m_hWnd != nullptr) ::ClientToScreen(m_hWnd, &p);
        record.x = p.x;
        record.y = p.y;
        record.second = second;
        data = reinterpret_cast<LPARAM>(&record);
    } else if (code == kTLNItemsRemoved) {
        // The record lists the whole selection, and the item argument is not used. The pointer
        // leads into selection_ itself, so it holds only while that vector is not rebuilt.
        RebuildSelectionRecord();
        record.count = static_cast<int32_t>(selection_.size());
        record.items = selection_.empty() ? nullptr : selection_.data();
        data = reinterpret_cast<LPARAM>(&record);
    } else if (code == kTLNDeleteRequest || code == kTLNCheckToggled) {
        // The data word is the item handle itself, with no record around it.
        data = reinterpret_cast<LPARAM>(single);
    } else if (code == kTLNFocus) {
        data = extra;
    } else if (code == kTLNLabelEdited) {
        record.flags = extra;
        // The edited item travels in second; count stays 0 and items stays null.
        record.second = single;
        data = reinterpret_cast<LPARAM>(&record);
    }
    // Set before sending so that a receiver can read it during the call. It keeps this value until
    // the next NotifyItem overwrites it.
    notificationData_.value = value;
    return Notify(code, data);
}

void CQZTreeListCtrl::NotifyCollapsed(TreeElement* item) {
    NotifyItem(kTLNItemCollapsed, item);
    ValidateLayout();
    // Collapsing shortens the content and can leave the view scrolled past its end. With 300
    // pixels of content in a 200 pixel area the maximum is 100, so a position of 150 is pulled
    // back to 100 and the area is repainted.
    const int maximum = std::max(0, ContentHeight() - ItemsHeight());
    if (scroll_.y > maximum || scroll_.y < 0) {
        SetScrollPos(POINT{scroll_.x, maximum}, FALSE);
        InvalidateItemsArea(true);
    }
}

void CQZTreeListCtrl::NotifySelectionChanged(int cause) { Notify(kTLNSelectionChanged, cause); }

void CQZTreeListCtrl::NotifyKey(bool down, UINT key, UINT repeat, LPARAM keyFlags, bool system) {
    tagsTLCNKeyMessageData record;
    // A system key going up gives 2 | 4 = 6.
    record.flags = (down ? 1u : 2u) | (system ? 4u : 0u);
    record.key = key;
    record.repeat = repeat;
    record.keyFlags = static_cast<uint32_t>(keyFlags);
    Notify(kTLNKey, reinterpret_cast<LPARAM>(&record));
}

void CQZTreeListCtrl::NotifyItemsMoved() {
    const std::vector<HTREEITEM>& moved = SelectionRecord();
    // A single item takes the NotifyItem path, which adds its screen position. For none or several
    // the record is built here, its point stays at -1, -1 and notificationData_ is left as it was.
    if (moved.size() == 1) {
        NotifyItem(kTLNItemsMoved, TreeElementFromHandle(moved.front()));
        return;
    }
    tagsTLCNItemsMessageData record;
    record.count = static_cast<int32_t>(moved.size());
    // The cast only fits the record's field type. The array is the control's own selection record,
    // and a receiver must not write to it.
    record.items = moved.empty() ? nullptr : const_cast<HTREEITEM*>(moved.data());
    Notify(kTLNItemsMoved, reinterpret_cast<LPARAM>(&record));
}
