// Memory render contexts and the drawing manager: test drawers (controls
// that paint a solid colour into their own context) composed into a dialog
// context, hit-tested, and fed mouse input scripted on a real window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/controls/control_base.h"
#include "gui/rendering/memory_drawing_manager.h"
#include "gui/rendering/memory_render_context.h"
#include "platform/afx/wnd.h"
#include "platform/desktop/input.h"
#include "platform/ui/message_queue.h"

namespace gui_rendering_test {

// A control that paints one colour (premultiplied when it has alpha) and
// detaches from its listeners when it goes, as every drawer must.
class TestDrawer : public CQZ_ControlBase, public CQZMemoryRCDrawer {
public:
    // The drawer paints itself here, so repaints is already 1 when a test first sees it; tests
    // compare with an earlier count. A top byte below 0xFF makes the context an alpha one, which
    // must be set before the drawing.
    TestDrawer(std::string name, RECT rect, uint32_t argb, std::vector<std::string>* log = nullptr)
        : name_(std::move(name)), argb_(argb), log_(log) {
        SetPosition(rect.left, rect.top);
        SetSize(rect.right - rect.left, rect.bottom - rect.top);
        context_.SetAlpha((argb >> 24) != 0xFF);
        DrawToRC();
    }

    // The size is set before GetDC because GetDC makes the picture for the current size. With an
    // empty size there is no picture and Pixels is null, hence the check.
    void DrawToRC() override {
        const CQZSize<int> size = GetSize();
        context_.SetSize(size.cx, size.cy);
        context_.BeginDraw(nullptr);
        context_.GetDC();
        if (uint32_t* pixels = context_.Pixels()) {
            for (int i = 0; i < size.cx * size.cy; ++i) pixels[i] = argb_;
        }
        context_.EndDraw();
        ++repaints;
    }
    // Writes the name and the event type, with ":out" for an event outside the drawer: "a:0" or
    // "a:1:out".
    void HandleMouseEvent(DrawerMouseEvent* event, bool inside) override {
        if (log_) log_->push_back(name_ + ":" + std::to_string(event->type) + (inside ? "" : ":out"));
    }
    // With withContext off, the manager sees a drawer that has nothing to draw.
    CQZControlRC* GetControlRC() override { return withContext ? &context_ : nullptr; }
    CQZMemoryRCDrawerListenerAccu* GetDrawerListeners() override { return withListeners ? this : nullptr; }

    bool withContext = true;
    bool withListeners = true;
    int repaints = 0;
    // Taken from the base class by its qualified name, so the drawer can reach its context even
    // while the override above returns null.
    CQZControlRC& context_ = *CQZMemoryRCDrawer::GetControlRC();

private:
    std::string name_;
    uint32_t argb_;
    std::vector<std::string>* log_;
};

// A drawer that is no control.
class PlainDrawer : public CQZMemoryRCDrawer {
public:
    void DrawToRC() override {}
    void HandleMouseEvent(DrawerMouseEvent*, bool) override { ++mice; }
    // Claims every point, so when no mouse event arrives it is the manager that passed it over,
    // not a failed hit test.
    bool HitTest(const POINT&) override { return true; }
    CQZMemoryRCDrawerListenerAccu* GetDrawerListeners() override { return nullptr; }
    int mice = 0;
};

// The dialog side: records what the manager asks of it.
class RecordingHandler : public CQZMemoryRCDrawingHandler {
public:
    // Copies the rectangle and so needs one that is not null.
    void InvalidateDrawRect(const RECT* rect) override { invalid.push_back(*rect); }
    void BlitDrawing(CDC* dc, const RECT*) override { blits.push_back(dc); }
    bool IsActive() override { return active; }
    std::vector<RECT> invalid;
    std::vector<CDC*> blits;
    bool active = true;
};

// Rows lie one after another, so the index is y times the width plus x. The alpha byte is masked
// off, which lets a test compare colours alone. The target must already have a picture.
uint32_t PixelAt(const CQZControlRC& target, int x, int y) {
    return target.Pixels()[y * target.GetSize().cx + x] & 0xFFFFFF;
}

constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kBlue = 0xFF0000FF;

TEST(RenderContext, PicturesAreMadeOncePerSizeAndDrawnByMode) {
    CQZControlRC rc;
    EXPECT_NE(rc.GetDC(), nullptr);  // 0 × 0: a context without picture
    EXPECT_EQ(rc.Pixels(), nullptr);
    EXPECT_TRUE(rc.IsBuffered());
    // The count runs across contexts and tests, so the checks below use differences from this
    // value.
    const uint64_t made = CQZControlRC::DibSectionsMade();
    rc.SetSize(20, 10);
    // Two full passes at the same size must share one picture.
    for (int pass = 0; pass < 2; ++pass) {
        rc.BeginDraw(nullptr);
        ASSERT_NE(rc.GetDC(), nullptr);
        rc.EndDraw();
        rc.SetSize(20, 10);  // the same size keeps the picture
    }
    EXPECT_EQ(CQZControlRC::DibSectionsMade(), made + 1);
    // A changed width makes a second picture, at the next GetDC and without a BeginDraw.
    rc.SetSize(30, 10);
    rc.GetDC();
    EXPECT_EQ(CQZControlRC::DibSectionsMade(), made + 2);

    CQZControlRC target;
    target.SetSize(30, 10);
    const RECT all{0, 0, 30, 10};
    EXPECT_FALSE(rc.DrawMode(target.GetDC(), &all, kRcDrawNothing));
    EXPECT_TRUE(rc.DrawMode(target.GetDC(), &all, kRcDrawCopy));
    // Without a target to draw on the answer is false, not a crash.
    EXPECT_FALSE(rc.DrawMode(nullptr, &all, kRcDrawCopy));
    rc.SetOptions(kRcOptionDirect);
    EXPECT_FALSE(rc.IsBuffered());
    // A direct context has no picture of its own to copy, so the mode that worked above now draws
    // nothing.
    EXPECT_FALSE(rc.DrawMode(target.GetDC(), &all, kRcDrawCopy));
    rc.BeginDraw(target.GetDC());
    EXPECT_EQ(rc.GetDC(), target.GetDC());  // direct: the target is handed out
    rc.EndDraw();
    EXPECT_EQ(rc.propOptions.Get(), kRcOptionDirect);

    CQZControlRC copy(target);  // copies share the state
    EXPECT_EQ(copy.GetSize(), (CQZSize<int>{30, 10}));
    // Drops the state of this copy; from here on it has no context to give and cannot draw.
    copy.ResetState();
    EXPECT_EQ(copy.GetDC(), nullptr);
    EXPECT_FALSE(copy.DrawMode(target.GetDC(), &all, kRcDrawCopy));
    EXPECT_TRUE(copy.HasAlpha());  // as said without a state
    EXPECT_TRUE(copy.IsPointVisible(5, 5));
}

TEST(RenderContext, AlphaPassesBuildTheVisibilityMask) {
    CQZControlRC rc;
    rc.SetSize(4, 1);
    rc.GetDC();
    EXPECT_FALSE(rc.HasAlpha());
    rc.Clear();  // black, alpha 0, and an alpha context from now on
    EXPECT_TRUE(rc.HasAlpha());
    // Until a mask exists every point counts as visible, even on a fully transparent picture.
    EXPECT_TRUE(rc.IsPointVisible(0, 0));  // no alpha pass has ended yet
    rc.BeginDraw(nullptr);
    rc.GetDC();
    // One pixel of four gets some alpha. EndDraw then builds the mask from the picture, so pixel 2
    // is visible and pixel 0 is not.
    rc.Pixels()[2] = 0x80000000;
    rc.EndDraw();
    EXPECT_FALSE(rc.IsPointVisible(0, 0));
    EXPECT_TRUE(rc.IsPointVisible(2, 0));
    // The picture is 4 pixels wide, so 9 lies outside it, and with a mask that means not visible.
    EXPECT_FALSE(rc.IsPointVisible(9, 0));
    ASSERT_NE(rc.propMask.Get(), nullptr);
    rc.SetSize(5, 1);  // a new size empties the mask
    EXPECT_TRUE(rc.IsPointVisible(0, 0));
}

TEST(DrawingManager, ComposesInOrderAndFindsTheTopmost) {
    // The same two drawers in both stacking orders: normally the one registered last lies on top,
    // in reverse the one registered first.
    for (bool reverse : {false, true}) {
        CQZMemoryRCDrawingManager manager(reverse);
        // The squares overlap from 10 to 20 in both directions, so the point 15, 15 lies in both,
        // while 5, 5 and 25, 25 lie in one each.
        TestDrawer a("a", RECT{0, 0, 20, 20}, kRed), b("b", RECT{10, 10, 30, 30}, kBlue);
        ASSERT_TRUE(manager.RegisterDrawer(&a));
        ASSERT_TRUE(manager.RegisterDrawer(&b));
        CQZControlRC target;
        target.SetSize(40, 40);
        ASSERT_TRUE(manager.DrawDrawers(&target, nullptr, 0));
        const POINT overlap{15, 15};
        EXPECT_EQ(PixelAt(target, 15, 15), reverse ? 0xFF0000u : 0x0000FFu) << reverse;
        EXPECT_EQ(PixelAt(target, 5, 5), 0xFF0000u);
        EXPECT_EQ(PixelAt(target, 25, 25), 0x0000FFu);
        // Finding follows the drawing order: the drawer whose colour shows is the one that is hit.
        // The cast gives both branches of the choice one common type.
        EXPECT_EQ(manager.FindDrawerAt(&overlap), reverse ? static_cast<IQZMemoryRCDrawer*>(&a) : &b);
        const POINT outside{35, 35};
        EXPECT_EQ(manager.FindDrawerAt(&outside), nullptr);
        EXPECT_EQ(manager.FindDrawerAt(nullptr), nullptr);
    }
}

TEST(DrawingManager, HiddenAndNonControlDrawersAreNeitherDrawnNorFound) {
    CQZMemoryRCDrawingManager manager;
    TestDrawer hidden("h", RECT{0, 0, 10, 10}, kRed);
    hidden.SetVisibility(kHidden);
    PlainDrawer plain;
    manager.RegisterDrawer(&hidden);
    EXPECT_FALSE(manager.RegisterDrawer(&plain));  // no listener list: false, entry kept
    EXPECT_EQ(manager.DrawerCount(), 2u);
    CQZControlRC target;
    target.SetSize(10, 10);
    // GetDC makes the picture that Clear blackens, so a black pixel afterwards means nothing was
    // drawn over it.
    target.GetDC();
    target.Clear();
    manager.DrawDrawers(&target, nullptr, 0);
    EXPECT_EQ(PixelAt(target, 5, 5), 0u);
    const POINT p{5, 5};
    EXPECT_EQ(manager.FindDrawerAt(&p), nullptr);
    DrawerMouseEvent move{kDrawerMouseMove, 0, 0, p.x, p.y};
    // The plain drawer claims the point in its HitTest, yet gets no event, because it is not a
    // control.
    manager.OnDrawerMouseEvent(nullptr, &move);
    EXPECT_EQ(plain.mice, 0);
    // It gives out no listener list through which the manager could learn of its end, so its entry
    // is removed by hand before it is destroyed.
    manager.UnregisterDrawer(&plain);
}

TEST(DrawingManager, OnlyAlphaDrawersAreBlendedAndOnlyThoseInTheClip) {
    CQZMemoryRCDrawingManager manager;
    std::vector<std::unique_ptr<TestDrawer>> drawers;
    for (int i = 0; i < 6; ++i) {
        // Drawers 0 and 3 are half transparent, with the red already multiplied by the alpha; the
        // other four are opaque blue.
        const uint32_t colour = i % 3 == 0 ? 0x80400000u : kBlue;  // two alpha ones
        drawers.push_back(std::make_unique<TestDrawer>("d", RECT{i * 10, 0, i * 10 + 10, 10}, colour));
        manager.RegisterDrawer(drawers.back().get());
    }
    // Leaves three opaque drawers that can be copied: 1, 2 and 4.
    drawers[5]->withContext = false;
    CQZControlRC target;
    target.SetSize(60, 10);
    // Both counts run on across tests, so differences are compared.
    const uint64_t blended = CQZControlRC::BlendedDraws(), copied = CQZControlRC::CopiedDraws();
    manager.DrawDrawers(&target, nullptr, 0);
    EXPECT_EQ(CQZControlRC::BlendedDraws() - blended, 2u);
    EXPECT_EQ(CQZControlRC::CopiedDraws() - copied, 3u);  // the one without context is skipped
    // Reaches drawer 0 from 0 to 10 and half of drawer 1 from 10 to 20. That adds one blended and
    // one copied draw to the earlier 2 and 3.
    const RECT clip{0, 0, 15, 10};
    manager.DrawDrawers(&target, &clip, 0);
    EXPECT_EQ(CQZControlRC::BlendedDraws() - blended, 3u);
    EXPECT_EQ(CQZControlRC::CopiedDraws() - copied, 4u);
}

TEST(DrawingManager, RegistrationChangesAndTheHandler) {
    RecordingHandler handler;
    EXPECT_FALSE(handler.RegisterDrawer(nullptr));  // no manager yet
    const int options = 0;
    ASSERT_TRUE(handler.CreateManager(&options));
    auto first = handler.Manager();
    // A second call is refused and the existing manager stays, with its drawers.
    EXPECT_FALSE(handler.CreateManager(&options));
    EXPECT_EQ(handler.Manager(), first);

    TestDrawer a("a", RECT{0, 0, 10, 10}, kRed);
    ASSERT_TRUE(handler.RegisterDrawer(&a));
    // A drawer is entered once; the repeat is refused and the count stays 1.
    EXPECT_FALSE(handler.RegisterDrawer(&a));
    EXPECT_EQ(first->DrawerCount(), 1u);
    // Announces the old place before the move. The manager needs it to have the area repainted
    // that the drawer leaves.
    first->OnDrawerPositionChanging(&a, RECT{0, 0, 10, 10});
    const int repaints = a.repaints;
    first->OnDrawerInvalidate(&a, RECT{20, 5, 30, 15});  // moved
    EXPECT_EQ(a.repaints, repaints + 1);
    ASSERT_EQ(handler.invalid.size(), 1u);
    const RECT u = handler.invalid[0];
    // One rectangle covers the old place 0, 0, 10, 10 and the new one 20, 5, 30, 15: 0, 0, 30, 15.
    EXPECT_EQ((std::vector<LONG>{u.left, u.top, u.right, u.bottom}), (std::vector<LONG>{0, 0, 30, 15}));
    EXPECT_TRUE(first->HasChanges());
    CQZControlRC target;
    target.SetSize(10, 10);
    first->DrawDrawers(&target, nullptr, 0);
    // Composing the drawers clears the mark that the move had set.
    EXPECT_FALSE(first->HasChanges());

    a.SetPosition(3, 4);
    first->InvalidateControl(&a);
    EXPECT_EQ(handler.invalid.back().left, 3);
    // The area comes from the control itself: top 4 plus height 10 gives 14.
    EXPECT_EQ(handler.invalid.back().bottom, 14);
    CDC dc;
    first->OnDrawerPaint(&a, &dc, RECT{0, 0, 1, 1});
    EXPECT_EQ(handler.blits, std::vector<CDC*>{&dc});
    EXPECT_TRUE(first->IsManagingDrawer(&a));
    handler.active = false;
    // While the handler is inactive the answer is no, although the drawer is still registered, as
    // the successful removal below shows.
    EXPECT_FALSE(first->IsManagingDrawer(&a));
    RECT pending{1, 2, 3, 4};
    // The rectangle passed in is overwritten and returned, so old values do not remain in it.
    EXPECT_EQ(first->GetPendingRect(&pending), &pending);
    EXPECT_EQ(pending.right, 0);
    EXPECT_TRUE(handler.UnregisterDrawer(&a));
    EXPECT_FALSE(handler.UnregisterDrawer(&a));
}

TEST(DrawingManager, MovesLeavesAndButtonsGoToTheirDrawers) {
    std::vector<std::string> log;
    CQZMemoryRCDrawingManager manager;
    TestDrawer a("a", RECT{0, 0, 10, 10}, kRed, &log), b("b", RECT{20, 0, 30, 10}, kBlue, &log);
    manager.RegisterDrawer(&a);
    manager.RegisterDrawer(&b);
    // The height is fixed at 5, inside both drawers, so x alone decides which one is under the
    // pointer.
    auto route = [&](int32_t type, LONG x) {
        DrawerMouseEvent event{type, 0, 0, x, 5};
        manager.OnDrawerMouseEvent(nullptr, &event);
    };
    route(kDrawerMouseMove, 5);
    route(kDrawerMouseMove, 25);
    EXPECT_EQ(manager.HotDrawer(), &b);
    // A button event goes to the drawer under the pointer; just a move changes which drawer is
    // hot.
    route(kDrawerMouseDown, 5);  // a button over a: the hot drawer stays
    EXPECT_EQ(manager.HotDrawer(), &b);
    route(kDrawerMouseMove, 15);  // over nothing
    EXPECT_EQ(manager.HotDrawer(), nullptr);
    // The move to 25 is told to b before a hears that it was left, so a drawer cannot count on the
    // leave coming first. In these entries 0 is a move, 1 a leave and 3 a press.
    EXPECT_EQ(log, (std::vector<std::string>{"a:0", "b:0", "a:1:out", "a:3", "b:1:out"}));
}

TEST(DrawingManager, ADestroyedDrawerLeavesNoEntryBehind) {
    RecordingHandler handler;
    handler.CreateManager(nullptr);
    auto doomed = std::make_unique<TestDrawer>("d", RECT{0, 0, 10, 10}, kRed);
    TestDrawer stays("s", RECT{5, 5, 15, 15}, kBlue);
    handler.RegisterDrawer(doomed.get());
    handler.RegisterDrawer(&stays);
    // The point 2, 2 lies in the doomed drawer alone, which becomes the hot one, so its end has to
    // clear two references: the entry and the hot drawer.
    DrawerMouseEvent move{kDrawerMouseMove, 0, 0, 2, 2};
    handler.Manager()->OnDrawerMouseEvent(nullptr, &move);
    EXPECT_EQ(handler.Manager()->HotDrawer(), doomed.get());
    doomed.reset();
    EXPECT_EQ(handler.Manager()->DrawerCount(), 1u);
    EXPECT_EQ(handler.Manager()->HotDrawer(), nullptr);
    CQZControlRC target;
    target.SetSize(20, 20);
    // Drawing, finding and routing follow the deletion in turn, because each would touch the dead
    // drawer if a pointer to it were left.
    EXPECT_TRUE(handler.DrawDrawers(&target, nullptr, 0));
    const POINT p{2, 2};
    EXPECT_EQ(handler.Manager()->FindDrawerAt(&p), nullptr);
    // Lies within the drawer that stays, so the hot drawer changes from none to a live one.
    DrawerMouseEvent again{kDrawerMouseMove, 0, 0, 7, 7};
    handler.Manager()->OnDrawerMouseEvent(nullptr, &again);
    // The manager goes before the drawer that stays: it leaves the drawer's list.
    auto manager = handler.Manager();
    EXPECT_TRUE(manager->IsRegistered(&stays));
}

// A window whose drawers are composed: mouse messages become routed events.
class DrawingWindow : public CWnd, public RecordingHandler {
public:
    // Moves and left presses are routed and end here; other messages, the left release among them,
    // go on to CWnd. The words are cast to signed, as points outside the window can be negative.
    // Before CreateManager has run these messages are swallowed without effect.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN) {
            DrawerMouseEvent event{message == WM_MOUSEMOVE ? kDrawerMouseMove : kDrawerMouseDown, 0, 0,
                                   static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            if (Manager()) Manager()->OnDrawerMouseEvent(nullptr, &event);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// The bound keeps a handler that goes on posting messages from hanging the test.
void Pump() {
    MSG m;
    for (int n = 0; n < 1000 && ::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++n) {
        ::TranslateMessage(&m);
        ::DispatchMessage(&m);
    }
}

TEST(DrawingManager, ScriptedMouseInputIsRoutedOnARealWindow) {
    plat::desktop::ResetInput();
    DrawingWindow window;
    // Placed away from the screen corner, so client and screen coordinates differ and the points
    // below have to be converted.
    ASSERT_TRUE(window.CreateEx(0, nullptr, "drawing", WS_POPUP | WS_VISIBLE, 100, 100, 200, 100, nullptr, nullptr));
    ASSERT_TRUE(window.CreateManager(nullptr));
    std::vector<std::string> log;
    TestDrawer a("a", RECT{0, 0, 50, 50}, kRed, &log), b("b", RECT{100, 0, 150, 50}, 0x00000000, &log);
    b.context_.SetAlpha(true);
    b.DrawToRC();  // fully transparent: hit nowhere
    EXPECT_TRUE(RegisterDrawerWithParent(&a, &window));
    EXPECT_TRUE(RegisterDrawerWithParent(&b, &window));
    CWnd plainParent;
    EXPECT_FALSE(RegisterDrawerWithParent(&a, &plainParent));  // no handler
    window.active = false;
    EXPECT_FALSE(RegisterDrawerWithParent(&a, &window));  // handler not active
    window.active = true;

    POINT at{10, 10};
    ::ClientToScreen(window.m_hWnd, &at);
    plat::desktop::MouseMove(at.x, at.y);
    Pump();
    // Press and release are both scripted before the queue runs. The window routes just the press,
    // so the log gets one entry, "a:3".
    plat::desktop::MouseButton(VK_LBUTTON, true);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    // Inside the rectangle of b, but its picture is transparent there, so the hit test fails: a is
    // told that it was left and b hears nothing.
    POINT overB{110, 10};
    ::ClientToScreen(window.m_hWnd, &overB);
    plat::desktop::MouseMove(overB.x, overB.y);
    Pump();
    EXPECT_EQ(log, (std::vector<std::string>{"a:0", "a:3", "a:1:out"}));
    EXPECT_EQ(window.Manager()->HotDrawer(), nullptr);
    window.DestroyWindow();
    // The scripted pointer and button state would otherwise carry over into the next test.
    plat::desktop::ResetInput();
}

}  // namespace gui_rendering_test
