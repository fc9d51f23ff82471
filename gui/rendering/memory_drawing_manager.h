#pragma once
// The memory drawing manager of a dialog that composes its controls off
// screen: the dialog's skinned child controls (drawers) register with it; it
// keeps their rectangles and stacking order, paints their render contexts
// into the dialog's context in that order (opaque ones copied, only alpha
// ones blended), finds the topmost visible drawer under a point and routes
// mouse moves, leaves and buttons to it, and tells the dialog (through its
// handler) what to invalidate and when to copy to the screen.
//
// A drawer tells its listeners (the manager) when it goes (OnDrawerDetach
// from its destructor); the manager takes that as the drawer's unregistration,
// so it never holds a dead drawer.

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/observers/listener_list.h"
#include "gui/rendering/memory_render_context.h"

class IQZMemoryRCDrawer;
class CWnd;

// A mouse event as a drawer hands it to its manager and gets it back.
inline constexpr int32_t kDrawerMouseMove = 0;
inline constexpr int32_t kDrawerMouseLeave = 1;
inline constexpr int32_t kDrawerMouseDown = 3;
inline constexpr int32_t kDrawerMouseUp = 4;
inline constexpr int32_t kDrawerMouseDoubleClick = 5;
struct DrawerMouseEvent {
    int32_t type = kDrawerMouseMove;
    // In the control's client coordinates.
    int32_t x = 0;
    int32_t y = 0;
    // The same point in the parent's client coordinates; 0 until filled.
    int32_t managerX = 0;
    int32_t managerY = 0;
    int32_t keyFlags = 0;  // MK_ flags of the mouse message
    int32_t button = 0;    // 0 none, 1 left, 2 right
};

// What a drawer tells whoever manages it. Rectangles are in the parent
// window's client coordinates.
class IQZMemoryRCDrawerListener : public virtual CQZ_Listener {
public:
    virtual bool IsManagingDrawer(IQZMemoryRCDrawer* drawer) = 0;
    virtual void OnDrawerPositionChanging(IQZMemoryRCDrawer* drawer, const RECT& rect) = 0;
    virtual void OnDrawerInvalidate(IQZMemoryRCDrawer* drawer, const RECT& rect) = 0;
    virtual void OnDrawerShow(IQZMemoryRCDrawer* drawer, bool shown) = 0;
    // The drawer goes (or leaves its parent): forget it; no further call follows.
    virtual void OnDrawerDetach(IQZMemoryRCDrawer* drawer) = 0;
    virtual void OnDrawerPaint(IQZMemoryRCDrawer* drawer, CDC* dc, const RECT& rect) = 0;
    virtual void OnDrawerMouseEvent(IQZMemoryRCDrawer* drawer, DrawerMouseEvent* event) = 0;
};

// A drawer's listeners. Each event has one bit, both its mask bit and its
// busy bit: an event already being sent is dropped until that send ends.
class CQZMemoryRCDrawerListenerAccu : public CQZ_TypedListenerAccu<IQZMemoryRCDrawerListener> {
public:
    static constexpr uint32_t kPositionChanging = 0x1;
    static constexpr uint32_t kInvalidate = 0x2;
    static constexpr uint32_t kShow = 0x4;
    static constexpr uint32_t kMouseEvent = 0x8;
    static constexpr uint32_t kDetach = 0x10;
    static constexpr uint32_t kIsManaging = 0x20;
    static constexpr uint32_t kPaint = 0x40;
    // False when nobody answers true, the list is empty or the query runs already.
    bool NotifyIsManagingDrawer(IQZMemoryRCDrawer* drawer);
    void NotifyDrawerPositionChanging(IQZMemoryRCDrawer* drawer, const RECT& rect);
    void NotifyDrawerInvalidate(IQZMemoryRCDrawer* drawer, const RECT& rect);
    void NotifyDrawerShow(IQZMemoryRCDrawer* drawer, bool shown);
    void NotifyDrawerDetach(IQZMemoryRCDrawer* drawer);
    void NotifyDrawerPaint(IQZMemoryRCDrawer* drawer, CDC* dc, const RECT& rect);
    void NotifyDrawerMouseEvent(IQZMemoryRCDrawer* drawer, DrawerMouseEvent* event);
};

// The part of a control that draws off screen through a render context.
class IQZMemoryRCDrawer {
public:
    virtual ~IQZMemoryRCDrawer() = default;
    // Paints the control's current look into its render context.
    virtual void DrawToRC() = 0;
    virtual bool IsManaged() = 0;
    virtual void Invalidate(bool invalidate) = 0;
    virtual bool IsInvalidating() = 0;
    // A mouse event the manager hands back; `inside`: the point lies in this drawer.
    virtual void HandleMouseEvent(DrawerMouseEvent* event, bool inside) = 0;
    // `point` in parent client coordinates.
    virtual bool HitTest(const POINT& point) = 0;
    virtual CQZControlRC* GetControlRC() = 0;
    virtual void RouteMouseEvent(DrawerMouseEvent* event) = 0;
    virtual void Paint(CDC* dc) = 0;
    // Where a manager registers itself; null when the drawer has no list.
    virtual CQZMemoryRCDrawerListenerAccu* GetDrawerListeners() = 0;
};

// A drawer with its own render context and listener list. Its rectangle is
// the one the IQZDrawerPlacement it is part of answers (a control's position
// and size); without one
// Invalidate, RouteMouseEvent and Paint do nothing and HitTest is false.
// Its destruction tells its listeners once (OnDrawerDetach), then drops them.
class CQZMemoryRCDrawer : public IQZMemoryRCDrawer, public CQZMemoryRCDrawerListenerAccu {
public:
    CQZMemoryRCDrawer() = default;
    ~CQZMemoryRCDrawer() override;
    CQZMemoryRCDrawer(const CQZMemoryRCDrawer&) = delete;
    CQZMemoryRCDrawer& operator=(const CQZMemoryRCDrawer&) = delete;

    bool IsManaged() override;
    void Invalidate(bool invalidate) override;
    bool IsInvalidating() override { return invalidating_; }
    bool HitTest(const POINT& point) override;
    CQZControlRC* GetControlRC() override { return &rc_; }
    void RouteMouseEvent(DrawerMouseEvent* event) override;
    void Paint(CDC* dc) override;
    CQZMemoryRCDrawerListenerAccu* GetDrawerListeners() override { return this; }

    // Tells the listeners the drawer leaves them and drops them all (a move
    // to another parent, and the destructor).
    void DetachListeners();

private:
    CQZControlRC rc_;
    bool invalidating_ = true;
};

// What the manager tells the dialog's handler.
class IQZMemoryRCDrawingManagerListener : public virtual CQZ_Listener {
public:
    virtual void OnInvalidateRect(CQZ_Sender* sender, const RECT* rect) = 0;
    virtual void OnBlitRequest(CQZ_Sender* sender, CDC* dc, const RECT* rect) = 0;
    virtual bool OnQueryActive(CQZ_Sender* sender) = 0;
};

class CQZMemoryRCDrawingManagerListenerAccu : public CQZ_TypedListenerAccu<IQZMemoryRCDrawingManagerListener> {
public:
    static constexpr uint32_t kInvalidate = 0x1;
    static constexpr uint32_t kQueryActive = 0x2;
    static constexpr uint32_t kBlit = 0x4;
    void NotifyInvalidateRect(CQZ_Sender* sender, const RECT* rect);
    void NotifyBlitRequest(CQZ_Sender* sender, CDC* dc, const RECT* rect);
    bool NotifyQueryActive(CQZ_Sender* sender);
};

class IQZMemoryRCDrawingManager : public IQZMemoryRCDrawerListener {
public:
    virtual bool RegisterDrawer(IQZMemoryRCDrawer* drawer) = 0;
    virtual bool UnregisterDrawer(IQZMemoryRCDrawer* drawer) = 0;
    // Always empties `out` (and answers it).
    virtual RECT* GetPendingRect(RECT* out) = 0;
    virtual IQZMemoryRCDrawer* FindDrawerAt(const POINT* point) = 0;
    virtual bool DrawDrawers(IQZMemoryRC* target, const RECT* clip, int mode) = 0;
};

class CQZMemoryRCDrawingManager : public IQZMemoryRCDrawingManager, public CQZMemoryRCDrawingManagerListenerAccu {
public:
    // reverseOrder: compose and search from the last registered to the first.
    explicit CQZMemoryRCDrawingManager(bool reverseOrder = false);
    ~CQZMemoryRCDrawingManager() override;

    bool IsManagingDrawer(IQZMemoryRCDrawer* drawer) override;
    void OnDrawerPositionChanging(IQZMemoryRCDrawer* drawer, const RECT& rect) override;
    void OnDrawerInvalidate(IQZMemoryRCDrawer* drawer, const RECT& rect) override;
    void OnDrawerShow(IQZMemoryRCDrawer* drawer, bool shown) override;
    void OnDrawerDetach(IQZMemoryRCDrawer* drawer) override;
    void OnDrawerPaint(IQZMemoryRCDrawer* drawer, CDC* dc, const RECT& rect) override;
    // Hands the event to the topmost drawer under its parent position (and a
    // leave to the drawer the pointer left).
    void OnDrawerMouseEvent(IQZMemoryRCDrawer* drawer, DrawerMouseEvent* event) override;
    bool RegisterDrawer(IQZMemoryRCDrawer* drawer) override;
    bool UnregisterDrawer(IQZMemoryRCDrawer* drawer) override;
    RECT* GetPendingRect(RECT* out) override;
    IQZMemoryRCDrawer* FindDrawerAt(const POINT* point) override;
    bool DrawDrawers(IQZMemoryRC* target, const RECT* clip, int mode) override;

    // Asks the dialog to invalidate the control's rectangle.
    void InvalidateControl(IQZMemoryRCDrawer* control);
    size_t DrawerCount() const;
    IQZMemoryRCDrawer* HotDrawer() const;
    // Whether a drawer changed since the last composition.
    bool HasChanges() const;
    bool IsRegistered(const IQZMemoryRCDrawer* drawer) const;

private:
    struct Entry {
        IQZMemoryRCDrawer* drawer = nullptr;
        RECT rect{0, 0, 0, 0};
    };
    struct DrawerList {
        std::vector<std::shared_ptr<Entry>> entries;
        IQZMemoryRCDrawer* hot = nullptr;
        uint32_t flags = 0;
        bool reverse = false;
    };
    Entry* Find(const IQZMemoryRCDrawer* drawer) const;
    // Drops the drawer's entry; false when it had none.
    bool Forget(IQZMemoryRCDrawer* drawer);
    // The entries in drawing order (a copy: drawers may unregister meanwhile).
    std::vector<std::shared_ptr<Entry>> InOrder() const;

    std::shared_ptr<DrawerList> list_;
};

class IQZMemoryRCDrawingHandler {
public:
    virtual ~IQZMemoryRCDrawingHandler() = default;
    virtual bool CreateManager(const int* options) = 0;
    virtual bool RegisterDrawer(IQZMemoryRCDrawer* drawer) = 0;
    virtual bool UnregisterDrawer(IQZMemoryRCDrawer* drawer) = 0;
    virtual bool IsActive() = 0;
    virtual bool DrawDrawers(IQZMemoryRC* target, const RECT* clip, int mode) = 0;
    virtual void InvalidateDrawRect(const RECT* rect) = 0;
    virtual void InvalidateDraw() = 0;
    virtual void BlitDrawing(CDC* dc, const RECT* rect) = 0;
};

// The dialog's side: holds the manager and answers its notifications.
class CQZMemoryRCDrawingHandler : public IQZMemoryRCDrawingHandler, public IQZMemoryRCDrawingManagerListener {
public:
    CQZMemoryRCDrawingHandler() = default;
    ~CQZMemoryRCDrawingHandler() override;
    CQZMemoryRCDrawingHandler(const CQZMemoryRCDrawingHandler&) = delete;
    CQZMemoryRCDrawingHandler& operator=(const CQZMemoryRCDrawingHandler&) = delete;

    // False when a manager exists; bit 0 of *options is the reverse order.
    bool CreateManager(const int* options) override;
    bool RegisterDrawer(IQZMemoryRCDrawer* drawer) override;
    bool UnregisterDrawer(IQZMemoryRCDrawer* drawer) override;
    bool IsActive() override { return true; }
    bool DrawDrawers(IQZMemoryRC* target, const RECT* clip, int mode) override;
    void InvalidateDrawRect(const RECT*) override {}
    void InvalidateDraw() override {}
    void BlitDrawing(CDC*, const RECT*) override {}

    void OnInvalidateRect(CQZ_Sender* sender, const RECT* rect) override;
    void OnBlitRequest(CQZ_Sender* sender, CDC* dc, const RECT* rect) override;
    bool OnQueryActive(CQZ_Sender* sender) override;

    const std::shared_ptr<CQZMemoryRCDrawingManager>& Manager() const { return manager_; }

private:
    std::shared_ptr<CQZMemoryRCDrawingManager> manager_;
};

// A drawer control's registration on creation: with its parent window when
// that is an active drawing handler. False otherwise.
bool RegisterDrawerWithParent(IQZMemoryRCDrawer* drawer, CWnd* parent);
