#pragma once
// The memory drawing manager of a dialog that composes its controls off
// screen: the dialog's skinned child controls (drawers) register with it; it
// keeps their rectangles and stacking order, paints their render contexts
// into the dialog's context in that order (opaque ones copied, only alpha
// ones blended), finds the topmost visible drawer under a point and routes
// mouse moves, leaves and buttons to it, and tells the dialog (through its
// handler) what to invalidate and when to copy to the screen.
//
// A drawer tells its listeners (the manager) when it goes (OnDrawerDestroyed
// from its destructor), so the manager never holds a dead drawer.

#include <cstdint>
#include <memory>
#include <vector>

#include "gui/observers/listener_list.h"
#include "gui/rendering/memory_render_context.h"

class IQZMemoryRCDrawer;
class CWnd;

// A mouse event as drawers receive it: 0 move, 1 leave, other values buttons.
inline constexpr int32_t kRcMouseMove = 0;
inline constexpr int32_t kRcMouseLeave = 1;
struct QZMemoryRCMouseEvent {
    int32_t type = kRcMouseMove;
    POINT point{0, 0};
};

// What a drawer tells whoever listens to it (the manager).
class IQZMemoryRCDrawerListener : public virtual CQZ_Listener {
public:
    virtual bool IsDrawingActive(IQZMemoryRCDrawer* drawer) = 0;
    virtual void SetDrawerRect(IQZMemoryRCDrawer* drawer, const RECT& rect) = 0;
    virtual void OnDrawerChanged(IQZMemoryRCDrawer* drawer, const RECT& rect) = 0;
    virtual void InvalidateControl(IQZMemoryRCDrawer* control) = 0;
    virtual void OnDrawerDestroyed(IQZMemoryRCDrawer* drawer) = 0;
    virtual void RequestBlit(CDC* dc, const RECT* rect) = 0;
    virtual void RouteMouse(void* source, QZMemoryRCMouseEvent* event) = 0;
};

class CQZMemoryRCDrawerListenerAccu : public CQZ_TypedListenerAccu<IQZMemoryRCDrawerListener> {
public:
    static constexpr uint32_t kDrawerChanged = 0x1;
    static constexpr uint32_t kDrawerDetach = 0x2;
    void NotifyDrawerChanged(IQZMemoryRCDrawer* drawer, const RECT& rect);
    // The drawer goes: every listener forgets it.
    void NotifyDrawerDetach(IQZMemoryRCDrawer* drawer);
};

// A control that draws through a render context.
class IQZMemoryRCDrawer {
public:
    virtual ~IQZMemoryRCDrawer() = default;
    // Redraws the control into its render context.
    virtual void Repaint() = 0;
    // `inside`: the point lies in this drawer.
    virtual void OnMouse(QZMemoryRCMouseEvent* event, bool inside) = 0;
    // Inside its rectangle and drawn there in its render context.
    virtual bool HitTest(const POINT& point) = 0;
    virtual IQZMemoryRC* GetRenderContext() = 0;
    // Null when the drawer has no listener list.
    virtual CQZMemoryRCDrawerListenerAccu* GetDrawerListeners() = 0;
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

    bool IsDrawingActive(IQZMemoryRCDrawer* drawer) override;
    void SetDrawerRect(IQZMemoryRCDrawer* drawer, const RECT& rect) override;
    void OnDrawerChanged(IQZMemoryRCDrawer* drawer, const RECT& rect) override;
    void InvalidateControl(IQZMemoryRCDrawer* control) override;
    void OnDrawerDestroyed(IQZMemoryRCDrawer* drawer) override;
    void RequestBlit(CDC* dc, const RECT* rect) override;
    void RouteMouse(void* source, QZMemoryRCMouseEvent* event) override;
    bool RegisterDrawer(IQZMemoryRCDrawer* drawer) override;
    bool UnregisterDrawer(IQZMemoryRCDrawer* drawer) override;
    RECT* GetPendingRect(RECT* out) override;
    IQZMemoryRCDrawer* FindDrawerAt(const POINT* point) override;
    bool DrawDrawers(IQZMemoryRC* target, const RECT* clip, int mode) override;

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
