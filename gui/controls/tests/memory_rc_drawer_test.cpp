// The off-screen drawer of a control: what it asks of a manager that claims
// it (a recording fake, and the real drawing manager behind a dialog's
// handler), its hit test, its busy events and its detach on destruction.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls/control_base.h"
#include "gui/rendering/memory_drawing_manager.h"
#include "gui/rendering/memory_render_context.h"
#include "platform/ui/input_state.h"

namespace gui_drawer_test {

std::string Text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// A control with a drawer that paints one colour into its render context.
class ColourControl : public CQZ_ControlBase, public CQZMemoryRCDrawer {
public:
    ColourControl(RECT rect, uint32_t argb) : argb_(argb) {
        SetPosition(rect.left, rect.top);
        SetSize(rect.right - rect.left, rect.bottom - rect.top);
        GetControlRC()->SetAlpha((argb >> 24) != 0xFF);
        DrawToRC();
    }
    void DrawToRC() override {
        CQZControlRC& rc = *GetControlRC();
        const CQZSize<int> size = GetSize();
        rc.SetSize(size.cx, size.cy);
        rc.BeginDraw(nullptr);
        rc.GetDC();
        if (uint32_t* pixels = rc.Pixels())
            for (int i = 0; i < size.cx * size.cy; ++i) pixels[i] = argb_;
        rc.EndDraw();
        ++draws;
    }
    void HandleMouseEvent(DrawerMouseEvent* event, bool inside) override {
        handed.push_back(std::to_string(event->type) + "@" + std::to_string(event->managerX - GetPosition().x) + "," +
                         std::to_string(event->managerY - GetPosition().y) + (inside ? "" : ":out"));
    }
    int draws = 0;
    std::vector<std::string> handed;

private:
    uint32_t argb_;
};

// A drawer that is part of no control.
class LooseDrawer : public CQZMemoryRCDrawer {
public:
    void DrawToRC() override {}
    void HandleMouseEvent(DrawerMouseEvent*, bool) override {}
};

// A manager that writes down every event it is sent.
class FakeManager : public IQZMemoryRCDrawerListener {
public:
    bool IsManagingDrawer(IQZMemoryRCDrawer* drawer) override {
        log.push_back("managing");
        if (onQuery) onQuery(drawer);
        return manages;
    }
    void OnDrawerPositionChanging(IQZMemoryRCDrawer*, const RECT& r) override { log.push_back("position " + Text(r)); }
    void OnDrawerInvalidate(IQZMemoryRCDrawer* drawer, const RECT& r) override {
        log.push_back(std::string("invalidate ") + Text(r) + (drawer->IsInvalidating() ? " busy" : ""));
    }
    void OnDrawerShow(IQZMemoryRCDrawer*, bool shown) override { log.push_back(shown ? "show" : "hide"); }
    void OnDrawerDetach(IQZMemoryRCDrawer*) override { log.push_back("detach"); }
    void OnDrawerPaint(IQZMemoryRCDrawer*, CDC* dc, const RECT& r) override {
        log.push_back("paint " + Text(r));
        paintedOn = dc;
    }
    void OnDrawerMouseEvent(IQZMemoryRCDrawer* drawer, DrawerMouseEvent* e) override {
        log.push_back("mouse " + std::to_string(e->type) + " " + std::to_string(e->x) + "," + std::to_string(e->y) +
                      " at " + std::to_string(e->managerX) + "," + std::to_string(e->managerY));
        if (onMouse) onMouse(drawer);
    }

    bool manages = true;
    CDC* paintedOn = nullptr;
    std::function<void(IQZMemoryRCDrawer*)> onQuery;
    std::function<void(IQZMemoryRCDrawer*)> onMouse;
    std::vector<std::string> log;
};

constexpr uint32_t kRed = 0xFFFF0000;

TEST(MemoryRCDrawer, IsManagedOnlyWhenAListenerClaimsIt) {
    ColourControl control(RECT{0, 0, 10, 10}, kRed);
    EXPECT_FALSE(control.IsManaged());  // no listeners: the control works on its own
    FakeManager refuses, claims;
    refuses.manages = false;
    control.GetDrawerListeners()->AddListenerForEvents(&refuses, 0);
    EXPECT_FALSE(control.IsManaged());
    control.GetDrawerListeners()->AddListenerForEvents(&claims, 0);
    EXPECT_TRUE(control.IsManaged());
    EXPECT_EQ(refuses.log, (std::vector<std::string>{"managing", "managing"}));
    // A question asked again while the first one runs is not sent.
    bool nested = true;
    claims.onQuery = [&](IQZMemoryRCDrawer* drawer) { nested = drawer->IsManaged(); };
    EXPECT_TRUE(control.IsManaged());
    EXPECT_FALSE(nested);
    control.GetDrawerListeners()->RemoveAll();
}

TEST(MemoryRCDrawer, AClaimedDrawerPaintsInvalidatesAndRoutesThroughItsManager) {
    ColourControl control(RECT{30, 20, 70, 40}, kRed);
    FakeManager manager;
    control.GetDrawerListeners()->AddListenerForEvents(&manager, 0);
    EXPECT_TRUE(control.IsInvalidating());  // as made
    CDC dc;
    control.Paint(&dc);
    EXPECT_EQ(manager.paintedOn, &dc);
    control.Invalidate(true);
    EXPECT_FALSE(control.IsInvalidating());
    control.Invalidate(false);  // stored, nothing sent
    DrawerMouseEvent event{kDrawerMouseDown, 5, 6, 0, 0, MK_LBUTTON, 1};
    control.RouteMouseEvent(&event);
    EXPECT_EQ(event.managerX, 35);
    EXPECT_EQ(event.managerY, 26);
    control.GetDrawerListeners()->NotifyDrawerShow(&control, true);
    control.GetDrawerListeners()->NotifyDrawerPositionChanging(&control, RECT{30, 20, 70, 40});
    EXPECT_EQ(manager.log, (std::vector<std::string>{"paint 30,20,70,40", "invalidate 30,20,70,40 busy",
                                                     "mouse 3 5,6 at 35,26", "show", "position 30,20,70,40"}));
    // The manager's mask selects the events it gets.
    manager.log.clear();
    control.GetDrawerListeners()->SetListenerEventMask(&manager, CQZMemoryRCDrawerListenerAccu::kPaint);
    control.Invalidate(true);
    control.Paint(&dc);
    EXPECT_EQ(manager.log, (std::vector<std::string>{"paint 30,20,70,40"}));
    control.GetDrawerListeners()->RemoveAll();
}

TEST(MemoryRCDrawer, WithoutAControlItSendsNothingAndHitsNothing) {
    LooseDrawer drawer;
    FakeManager manager;
    drawer.AddListenerForEvents(&manager, 0);
    drawer.Invalidate(true);
    CDC dc;
    drawer.Paint(&dc);
    DrawerMouseEvent event{};
    drawer.RouteMouseEvent(&event);
    drawer.RouteMouseEvent(nullptr);
    EXPECT_FALSE(drawer.HitTest(POINT{0, 0}));
    EXPECT_TRUE(drawer.IsInvalidating());  // untouched
    EXPECT_TRUE(manager.log.empty());
    drawer.RemoveAll();
}

TEST(MemoryRCDrawer, HitTestTakesTheRectangleHalfOpenAndOnlyVisiblePixels) {
    ColourControl solid(RECT{10, 20, 30, 25}, kRed);
    ColourControl clear(RECT{10, 20, 30, 25}, 0x00000000);  // alpha 0 everywhere
    const struct {
        POINT point;
        bool hit;
    } cases[] = {
        {{10, 20}, true},  {{29, 24}, true},  {{30, 22}, false}, {{15, 25}, false},
        {{9, 22}, false},  {{15, 19}, false}, {{30, 25}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(solid.HitTest(c.point), c.hit) << c.point.x << "," << c.point.y;
        EXPECT_FALSE(clear.HitTest(c.point)) << c.point.x << "," << c.point.y;
    }
}

TEST(MemoryRCDrawer, AMouseEventSentInsideAnotherIsDropped) {
    ColourControl control(RECT{0, 0, 10, 10}, kRed);
    FakeManager manager;
    control.GetDrawerListeners()->AddListenerForEvents(&manager, 0);
    DrawerMouseEvent inner{kDrawerMouseMove, 1, 1};
    manager.onMouse = [&](IQZMemoryRCDrawer* drawer) {
        drawer->RouteMouseEvent(&inner);  // dropped: the first is still being sent
        drawer->Paint(nullptr);           // another event goes through
    };
    DrawerMouseEvent outer{kDrawerMouseMove, 2, 2};
    control.RouteMouseEvent(&outer);
    manager.onMouse = nullptr;
    control.RouteMouseEvent(&inner);  // once that ended, it is sent again
    EXPECT_EQ(manager.log,
              (std::vector<std::string>{"mouse 0 2,2 at 2,2", "paint 0,0,10,10", "mouse 0 1,1 at 1,1"}));
    control.GetDrawerListeners()->RemoveAll();
}

TEST(MemoryRCDrawer, DestructionDetachesOnceAndDropsItsListeners) {
    FakeManager first, second;
    {
        ColourControl control(RECT{0, 0, 10, 10}, kRed);
        control.GetDrawerListeners()->AddListenerForEvents(&first, 0);
        control.GetDrawerListeners()->AddListenerForEvents(&second, CQZMemoryRCDrawerListenerAccu::kDetach);
    }
    EXPECT_EQ(first.log, std::vector<std::string>{"detach"});
    EXPECT_EQ(second.log, std::vector<std::string>{"detach"});

    // A listener that leaves on its own gets nothing when the drawer goes.
    FakeManager left;
    {
        ColourControl control(RECT{0, 0, 10, 10}, kRed);
        control.GetDrawerListeners()->AddListenerForEvents(&left, 0);
        control.GetDrawerListeners()->RemoveListener(&left);
    }
    EXPECT_TRUE(left.log.empty());

    // Moving to another parent detaches the same way; the drawer then has no listener.
    ColourControl moved(RECT{0, 0, 10, 10}, kRed);
    FakeManager old;
    moved.GetDrawerListeners()->AddListenerForEvents(&old, 0);
    moved.DetachListeners();
    EXPECT_EQ(old.log, std::vector<std::string>{"detach"});
    EXPECT_TRUE(moved.GetDrawerListeners()->IsEmpty());
    EXPECT_FALSE(moved.IsManaged());
}

// The dialog's side as a real handler whose manager composes the drawers.
class Handler : public CQZMemoryRCDrawingHandler {
public:
    void InvalidateDrawRect(const RECT* rect) override { invalid.push_back(Text(*rect)); }
    void BlitDrawing(CDC* dc, const RECT* rect) override {
        blits.push_back(dc);
        blitRects.push_back(Text(*rect));
    }
    std::vector<std::string> invalid;
    std::vector<CDC*> blits;
    std::vector<std::string> blitRects;
};

TEST(MemoryRCDrawer, TheDrawingManagerClaimsRoutesBackAndForgetsADestroyedDrawer) {
    Handler handler;
    ASSERT_TRUE(handler.CreateManager(nullptr));
    auto a = std::make_unique<ColourControl>(RECT{0, 0, 10, 10}, kRed);
    ColourControl b(RECT{20, 0, 30, 10}, kRed);
    ColourControl stranger(RECT{40, 0, 50, 10}, kRed);
    ASSERT_TRUE(handler.RegisterDrawer(a.get()));
    ASSERT_TRUE(handler.RegisterDrawer(&b));
    EXPECT_TRUE(a->IsManaged());
    EXPECT_FALSE(stranger.IsManaged());

    // A press on b, sent by a in its own coordinates, is handed to the drawer under it.
    DrawerMouseEvent press{kDrawerMouseDown, 25, 5, 0, 0, MK_LBUTTON, 1};
    a->RouteMouseEvent(&press);
    EXPECT_TRUE(a->handed.empty());
    EXPECT_EQ(b.handed, std::vector<std::string>{"3@5,5"});
    DrawerMouseEvent move{kDrawerMouseMove, 3, 4};
    a->RouteMouseEvent(&move);
    EXPECT_EQ(a->handed, std::vector<std::string>{"0@3,4"});
    EXPECT_EQ(handler.Manager()->HotDrawer(), a.get());

    CDC dc;
    b.Paint(&dc);
    EXPECT_EQ(handler.blits, std::vector<CDC*>{&dc});
    EXPECT_EQ(handler.blitRects, std::vector<std::string>{"20,0,30,10"});
    const int draws = b.draws;
    b.Invalidate(true);
    EXPECT_EQ(b.draws, draws + 1);  // the manager has it redraw its context
    EXPECT_EQ(handler.invalid.back(), "20,0,30,10");

    a.reset();  // the detach unregisters it
    EXPECT_EQ(handler.Manager()->DrawerCount(), 1u);
    EXPECT_TRUE(handler.Manager()->IsRegistered(&b));
    EXPECT_EQ(handler.Manager()->HotDrawer(), nullptr);
    EXPECT_FALSE(handler.UnregisterDrawer(nullptr));

    // Unregistering leaves the drawer's list: b is no longer managed.
    EXPECT_TRUE(handler.UnregisterDrawer(&b));
    EXPECT_TRUE(b.GetDrawerListeners()->IsEmpty());
    EXPECT_FALSE(b.IsManaged());
}

}  // namespace gui_drawer_test
