/*
 * Keeps a list of drawers with their last known rectangles, and carries their changes and mouse
 * events to the window that shows them. A drawer notifies its listeners; the manager, one of them
 * once the drawer is registered, updates its list and notifies its own listeners, and the handler
 * turns that into redraw and blit calls on the window. Painting goes the other way, from the
 * handler through the manager to each shown drawer's context. The list holds plain drawer
 * pointers, so a drawer has to detach before it goes away. It also holds the hot drawer and a
 * change bit, set by invalidation and showing and cleared by drawing.
 */
#include "gui/rendering/memory_drawing_manager.h"

#include <algorithm>

#include "gui/controls/base/drawer_placement.h"
#include "platform/afx/wnd.h"

namespace {

bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The smallest rectangle around both, with an empty one ignored. Without that, the all-zero
// rectangle of a newly registered drawer would stretch the result to the origin: with
// {50,50,90,70} it has to give {50,50,90,70}, not {0,0,90,70}.
RECT Union(const RECT& a, const RECT& b) {
    if (IsEmptyRect(a)) return b;
    if (IsEmptyRect(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// Right and bottom edges are exclusive, so rectangles that merely touch do not meet: a right edge
// of 10 against a left edge of 10 tests 10 < 10.
bool Meet(const RECT& a, const RECT& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) && std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// The control part of a drawer, which places it.
IQZDrawerPlacement* ControlOf(IQZMemoryRCDrawer* drawer) { return dynamic_cast<IQZDrawerPlacement*>(drawer); }

RECT ControlRect(const IQZDrawerPlacement& control) { return control.GetDrawerRect(); }

}  // namespace

bool CQZMemoryRCDrawerListenerAccu::NotifyIsManagingDrawer(IQZMemoryRCDrawer* drawer) {
    return NotifyFirstTrue(kIsManaging, [&](IQZMemoryRCDrawerListener& l) { return l.IsManagingDrawer(drawer); });
}

void CQZMemoryRCDrawerListenerAccu::NotifyDrawerPositionChanging(IQZMemoryRCDrawer* drawer, const RECT& rect) {
    NotifyEach(kPositionChanging, [&](IQZMemoryRCDrawerListener& l) { l.OnDrawerPositionChanging(drawer, rect); });
}

void CQZMemoryRCDrawerListenerAccu::NotifyDrawerInvalidate(IQZMemoryRCDrawer* drawer, const RECT& rect) {
    NotifyEach(kInvalidate, [&](IQZMemoryRCDrawerListener& l) { l.OnDrawerInvalidate(drawer, rect); });
}

void CQZMemoryRCDrawerListenerAccu::NotifyDrawerShow(IQZMemoryRCDrawer* drawer, bool shown) {
    NotifyEach(kShow, [&](IQZMemoryRCDrawerListener& l) { l.OnDrawerShow(drawer, shown); });
}

void CQZMemoryRCDrawerListenerAccu::NotifyDrawerDetach(IQZMemoryRCDrawer* drawer) {
    NotifyEach(kDetach, [&](IQZMemoryRCDrawerListener& l) { l.OnDrawerDetach(drawer); });
}

void CQZMemoryRCDrawerListenerAccu::NotifyDrawerPaint(IQZMemoryRCDrawer* drawer, CDC* dc, const RECT& rect) {
    NotifyEach(kPaint, [&](IQZMemoryRCDrawerListener& l) { l.OnDrawerPaint(drawer, dc, rect); });
}

void CQZMemoryRCDrawerListenerAccu::NotifyDrawerMouseEvent(IQZMemoryRCDrawer* drawer, DrawerMouseEvent* event) {
    NotifyEach(kMouseEvent, [&](IQZMemoryRCDrawerListener& l) { l.OnDrawerMouseEvent(drawer, event); });
}

CQZMemoryRCDrawer::~CQZMemoryRCDrawer() { DetachListeners(); }

void CQZMemoryRCDrawer::DetachListeners() {
    if (IsEmpty()) return;
    // The notice must go out before the listeners are removed, as nobody would hear it afterwards.
    // It is what makes a manager drop its pointer to this drawer.
    NotifyDrawerDetach(this);
    RemoveAll();
}

bool CQZMemoryRCDrawer::IsManaged() { return NotifyIsManagingDrawer(this); }

void CQZMemoryRCDrawer::Invalidate(bool invalidate) {
    IQZDrawerPlacement* control = ControlOf(this);
    if (control == nullptr) return;
    // For true, the flag is up just while the listeners run, which includes the manager's call
    // back into DrawToRC. For false, it is cleared and nobody is notified.
    invalidating_ = invalidate;
    if (!invalidate) return;
    NotifyDrawerInvalidate(this, ControlRect(*control));
    invalidating_ = false;
}

bool CQZMemoryRCDrawer::HitTest(const POINT& point) {
    IQZDrawerPlacement* control = ControlOf(this);
    if (control == nullptr) return false;
    const RECT rect = ControlRect(*control);
    if (point.x < rect.left || point.y < rect.top || point.x >= rect.right || point.y >= rect.bottom) return false;
    // The context has its own origin at the drawer's top left corner: with the drawer at (100,40),
    // the point (110,45) is looked up as (10,5). A point inside the rectangle can still miss where
    // the context reports it as not visible.
    return rc_.IsPointVisible(point.x - rect.left, point.y - rect.top);
}

void CQZMemoryRCDrawer::RouteMouseEvent(DrawerMouseEvent* event) {
    IQZDrawerPlacement* control = ControlOf(this);
    if (event == nullptr || control == nullptr) return;
    const RECT at = control->GetDrawerRect();
    // Converts from drawer to manager coordinates, the reverse of HitTest: x = 10 in a drawer
    // whose left edge is 100 becomes 110. The manager looks up the drawer under the cursor with
    // these fields, so they must be set before the notification.
    event->managerX = event->x + at.left;
    event->managerY = event->y + at.top;
    NotifyDrawerMouseEvent(this, event);
}

void CQZMemoryRCDrawer::Paint(CDC* dc) {
    IQZDrawerPlacement* control = ControlOf(this);
    if (control == nullptr) return;
    NotifyDrawerPaint(this, dc, ControlRect(*control));
}

void CQZMemoryRCDrawingManagerListenerAccu::NotifyInvalidateRect(CQZ_Sender* sender, const RECT* rect) {
    NotifyEach(kInvalidate, [&](IQZMemoryRCDrawingManagerListener& l) { l.OnInvalidateRect(sender, rect); });
}

void CQZMemoryRCDrawingManagerListenerAccu::NotifyBlitRequest(CQZ_Sender* sender, CDC* dc, const RECT* rect) {
    NotifyEach(kBlit, [&](IQZMemoryRCDrawingManagerListener& l) { l.OnBlitRequest(sender, dc, rect); });
}

bool CQZMemoryRCDrawingManagerListenerAccu::NotifyQueryActive(CQZ_Sender* sender) {
    return NotifyFirstTrue(kQueryActive, [&](IQZMemoryRCDrawingManagerListener& l) { return l.OnQueryActive(sender); });
}

CQZMemoryRCDrawingManager::CQZMemoryRCDrawingManager(bool reverseOrder) : list_(std::make_shared<DrawerList>()) {
    list_->reverse = reverseOrder;
}

CQZMemoryRCDrawingManager::~CQZMemoryRCDrawingManager() {
    for (const auto& entry : list_->entries) {
        // Drawers may outlive the manager, and would otherwise go on notifying a destroyed
        // listener.
        if (CQZMemoryRCDrawerListenerAccu* listeners = entry->drawer->GetDrawerListeners()) {
            listeners->RemoveListener(this);
        }
    }
}

CQZMemoryRCDrawingManager::Entry* CQZMemoryRCDrawingManager::Find(const IQZMemoryRCDrawer* drawer) const {
    for (const auto& entry : list_->entries) {
        if (entry->drawer == drawer) return entry.get();
    }
    return nullptr;
}

// Returns a copy, so a callback that registers or unregisters a drawer cannot upset a walk in
// progress. The copy keeps the entries alive, but not the drawers they point to.
std::vector<std::shared_ptr<CQZMemoryRCDrawingManager::Entry>> CQZMemoryRCDrawingManager::InOrder() const {
    std::vector<std::shared_ptr<Entry>> order = list_->entries;
    if (list_->reverse) std::reverse(order.begin(), order.end());
    return order;
}

bool CQZMemoryRCDrawingManager::IsManagingDrawer(IQZMemoryRCDrawer* drawer) {
    if (drawer == nullptr || Find(drawer) == nullptr) return false;
    // Being in the list is not enough: the manager's own listeners must also report that drawing
    // is active, which the handler answers with IsActive.
    CQZ_Sender sender(this, 0);
    return NotifyQueryActive(&sender);
}

void CQZMemoryRCDrawingManager::OnDrawerPositionChanging(IQZMemoryRCDrawer* drawer, const RECT& rect) {
    // Just records the rectangle, with no repaint; the next OnDrawerInvalidate joins it with the
    // rectangle reported then.
    if (Entry* entry = drawer != nullptr ? Find(drawer) : nullptr) entry->rect = rect;
}

void CQZMemoryRCDrawingManager::OnDrawerInvalidate(IQZMemoryRCDrawer* drawer, const RECT& rect) {
    if (drawer == nullptr) return;
    // The content is redrawn before the listeners hear of it, so a repaint they trigger finds the
    // new picture.
    drawer->DrawToRC();
    RECT invalid{0, 0, 0, 0};
    if (ControlOf(drawer) != nullptr) {
        if (Entry* entry = Find(drawer)) {
            // Covers the old and the new place, so that a moved drawer leaves no trace: a stored
            // {0,0,20,20} and a new {30,0,50,20} invalidate {0,0,50,20}. For a drawer that is
            // unregistered or has no placement, the listeners get the empty rectangle.
            invalid = Union(entry->rect, rect);
            entry->rect = rect;
        }
    }
    CQZ_Sender sender(this, 0);
    NotifyInvalidateRect(&sender, &invalid);
    list_->flags |= 1;
}

// Needs no registration. Unlike OnDrawerInvalidate it neither redraws the drawer's content nor
// touches the stored rectangle or the change bit.
void CQZMemoryRCDrawingManager::InvalidateControl(IQZMemoryRCDrawer* control) {
    IQZDrawerPlacement* base = control != nullptr ? ControlOf(control) : nullptr;
    if (base == nullptr) return;
    const RECT rect = ControlRect(*base);
    CQZ_Sender sender(this, 0);
    NotifyInvalidateRect(&sender, &rect);
}

void CQZMemoryRCDrawingManager::OnDrawerShow(IQZMemoryRCDrawer* drawer, bool) {
    Entry* entry = drawer != nullptr ? Find(drawer) : nullptr;
    if (entry == nullptr) return;
    IQZDrawerPlacement* control = ControlOf(drawer);
    const RECT rect = control != nullptr ? ControlRect(*control) : entry->rect;
    // Done for showing and hiding alike, so a drawer that was hot gets no leave event from the
    // next mouse move.
    if (list_->hot == drawer) list_->hot = nullptr;
    CQZ_Sender sender(this, 0);
    NotifyInvalidateRect(&sender, &rect);
    list_->flags |= 1;
}

// The drawer drops its listeners itself once this returns.
void CQZMemoryRCDrawingManager::OnDrawerDetach(IQZMemoryRCDrawer* drawer) { Forget(drawer); }

void CQZMemoryRCDrawingManager::OnDrawerPaint(IQZMemoryRCDrawer*, CDC* dc, const RECT& rect) {
    CQZ_Sender sender(this, 0);
    NotifyBlitRequest(&sender, dc, &rect);
}

void CQZMemoryRCDrawingManager::OnDrawerMouseEvent(IQZMemoryRCDrawer*, DrawerMouseEvent* event) {
    if (event == nullptr) return;
    const POINT point{event->managerX, event->managerY};
    IQZMemoryRCDrawer* under = FindDrawerAt(&point);
    if (under != nullptr) under->HandleMouseEvent(event, true);
    // Read after the handler above has run, because that handler may unregister or hide the hot
    // drawer, which clears this field.
    IQZMemoryRCDrawer* hot = list_->hot;
    if (hot != nullptr && hot != under && event->type == kDrawerMouseMove) {
        // The event itself is changed, and the caller sees the new type. When the mouse moves from
        // A to B, B has already handled the move, A now gets the leave, and B becomes hot below.
        // Over empty ground A gets the leave and nothing is hot.
        event->type = kDrawerMouseLeave;
        hot->HandleMouseEvent(event, false);
    }
    // Both types are tested because a move may have been turned into a leave just above. Other
    // events, such as a click, leave the hot drawer as it is.
    if (event->type == kDrawerMouseMove || event->type == kDrawerMouseLeave) list_->hot = under;
}

bool CQZMemoryRCDrawingManager::RegisterDrawer(IQZMemoryRCDrawer* drawer) {
    // A second registration is refused, which keeps one entry for each drawer; Forget removes a
    // single entry and relies on that.
    if (drawer == nullptr || Find(drawer) != nullptr) return false;
    list_->entries.push_back(std::make_shared<Entry>(Entry{drawer, RECT{0, 0, 0, 0}}));
    CQZMemoryRCDrawerListenerAccu* listeners = drawer->GetDrawerListeners();
    if (listeners == nullptr) return false;
    listeners->AddListenerForEvents(this, 0);
    return true;
}

bool CQZMemoryRCDrawingManager::UnregisterDrawer(IQZMemoryRCDrawer* drawer) {
    // A drawer that is not in the list gives false, and its listeners are left alone.
    if (!Forget(drawer)) return false;
    if (CQZMemoryRCDrawerListenerAccu* listeners = drawer->GetDrawerListeners()) listeners->RemoveListener(this);
    return true;
}

bool CQZMemoryRCDrawingManager::Forget(IQZMemoryRCDrawer* drawer) {
    if (drawer == nullptr) return false;
    auto& entries = list_->entries;
    auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e->drawer == drawer; });
    if (found == entries.end()) return false;
    entries.erase(found);
    // Keeps the hot drawer within the list, so that no later leave event is sent to a drawer that
    // has gone.
    if (list_->hot == drawer) list_->hot = nullptr;
    return true;
}

RECT* CQZMemoryRCDrawingManager::GetPendingRect(RECT* out) {
    if (out != nullptr) *out = RECT{0, 0, 0, 0};
    return out;
}

IQZMemoryRCDrawer* CQZMemoryRCDrawingManager::FindDrawerAt(const POINT* point) {
    if (point == nullptr) return nullptr;
    IQZMemoryRCDrawer* found = nullptr;
    for (const auto& entry : InOrder()) {
        IQZDrawerPlacement* control = ControlOf(entry->drawer);
        if (control == nullptr || !control->IsDrawerShown()) continue;
        // The search goes on after a hit, so the last match wins. DrawDrawers paints in the same
        // order, later drawers over earlier ones, and the result is therefore the topmost. If A
        // and B overlap and were registered in that order, B is found, or A when the order is
        // reversed.
        if (entry->drawer->HitTest(*point)) found = entry->drawer;
    }
    return found;
}

bool CQZMemoryRCDrawingManager::DrawDrawers(IQZMemoryRC* target, const RECT* clip, int) {
    CDC* targetDc = target != nullptr ? target->GetDC() : nullptr;
    for (const auto& entry : InOrder()) {
        IQZDrawerPlacement* control = ControlOf(entry->drawer);
        if (control == nullptr || !control->IsDrawerShown()) continue;
        const RECT rect = ControlRect(*control);
        // Drawers outside the clip are skipped; one that overlaps it is drawn with its whole
        // rectangle, not cut to the clip.
        if (clip != nullptr && !Meet(rect, *clip)) continue;
        IQZMemoryRC* context = entry->drawer->GetControlRC();
        if (context == nullptr) continue;
        // A context with an alpha channel is blended and any other is copied; the drawer's own
        // alpha is passed in both cases.
        const QZBlendParams params{context->HasAlpha() ? kRcDrawBlend : kRcDrawCopy, control->GetDrawerAlpha()};
        context->Draw(targetDc, &rect, &params);
    }
    list_->flags &= ~1u;
    return true;
}

size_t CQZMemoryRCDrawingManager::DrawerCount() const { return list_->entries.size(); }
IQZMemoryRCDrawer* CQZMemoryRCDrawingManager::HotDrawer() const { return list_->hot; }
bool CQZMemoryRCDrawingManager::HasChanges() const { return (list_->flags & 1) != 0; }
bool CQZMemoryRCDrawingManager::IsRegistered(const IQZMemoryRCDrawer* drawer) const { return Find(drawer) != nullptr; }

CQZMemoryRCDrawingHandler::~CQZMemoryRCDrawingHandler() {
    // The manager is shared, so another owner could keep it alive; it must not go on notifying a
    // destroyed handler.
    if (manager_) manager_->RemoveListener(this);
    manager_.reset();
}

bool CQZMemoryRCDrawingHandler::CreateManager(const int* options) {
    // A second call is refused, so the existing manager keeps its drawers and its order.
    if (manager_) return false;
    // Bit 0 of the options reverses the order: 3 reverses it, while 2 or no options at all keep
    // the order of registration.
    manager_ = std::make_shared<CQZMemoryRCDrawingManager>(options != nullptr && (*options & 1) != 0);
    manager_->AddListenerForEvents(this, 0);
    return true;
}

bool CQZMemoryRCDrawingHandler::RegisterDrawer(IQZMemoryRCDrawer* drawer) {
    // False until CreateManager has succeeded; the two methods below behave the same way.
    return manager_ && manager_->RegisterDrawer(drawer);
}

bool CQZMemoryRCDrawingHandler::UnregisterDrawer(IQZMemoryRCDrawer* drawer) {
    return manager_ && manager_->UnregisterDrawer(drawer);
}

bool CQZMemoryRCDrawingHandler::DrawDrawers(IQZMemoryRC* target, const RECT* clip, int mode) {
    return manager_ && manager_->DrawDrawers(target, clip, mode);
}

// Here a drawer's notification reaches the window: the manager's three requests become calls on
// the handler's own methods.
void CQZMemoryRCDrawingHandler::OnInvalidateRect(CQZ_Sender*, const RECT* rect) { InvalidateDrawRect(rect); }
void CQZMemoryRCDrawingHandler::OnBlitRequest(CQZ_Sender*, CDC* dc, const RECT* rect) { BlitDrawing(dc, rect); }
bool CQZMemoryRCDrawingHandler::OnQueryActive(CQZ_Sender*) { return IsActive(); }

bool RegisterDrawerWithParent(IQZMemoryRCDrawer* drawer, CWnd* parent) {
    // The cast finds the handler part of a parent window that has one; a null parent or a plain
    // window gives null, and the drawer stays unregistered. An inactive handler is refused as
    // well.
    auto* handler = dynamic_cast<IQZMemoryRCDrawingHandler*>(parent);
    return handler != nullptr && handler->IsActive() && handler->RegisterDrawer(drawer);
}
