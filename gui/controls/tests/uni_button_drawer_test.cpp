// The skinned button as an off-screen drawer: over a parent that composes
// its children (an active drawing handler with the real drawing manager) it
// registers when its design is marked, paints its look into its render
// context for the composition, repaints and takes the mouse through the
// manager, tells it of moves and shows, and changes manager with its parent.
// Over a plain or inactive parent it paints its own window as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls/tests/button_test_support.h"
#include "gui/rendering/memory_drawing_manager.h"

namespace button_test {
namespace {

using Lines = std::vector<std::string>;

constexpr uint32_t kFace = 0xFF3060C0;

// Paints every look as one colour (0xAARRGGBB) into the button's render context.
class SolidDrawing : public FakeButtonDrawing {
public:
    void ShowNormal(IQZMemoryRC& context, CQZ_ControlBase& control) override {
        FakeButtonDrawing::ShowNormal(context, control);
        Fill(context, control);
    }
    void ShowPressed(IQZMemoryRC& context, CQZ_ControlBase& control) override {
        FakeButtonDrawing::ShowPressed(context, control);
        Fill(context, control);
    }

private:
    static void Fill(IQZMemoryRC& context, CQZ_ControlBase& control) {
        auto* rc = dynamic_cast<CQZControlRC*>(&context);
        if (rc == nullptr || rc->GetDC() == nullptr) return;
        const CQZSize<int> size = control.GetSize();
        if (uint32_t* pixels = rc->Pixels()) {
            for (int i = 0; i < size.cx * size.cy; ++i) pixels[i] = kFace;
        }
    }
};

// A parent window that composes its children off screen and records what
// its manager asks of it.
class ComposingParent : public CWnd, public CQZMemoryRCDrawingHandler {
public:
    explicit ComposingParent(bool active) : active_(active) {
        const int options = 0;
        CreateManager(&options);
    }
    bool IsActive() override { return active_; }
    void InvalidateDrawRect(const RECT* rect) override { invalid.push_back(rect != nullptr ? *rect : RECT{}); }
    void BlitDrawing(CDC*, const RECT* rect) override { blits.push_back(rect != nullptr ? *rect : RECT{}); }
    std::vector<RECT> invalid;
    std::vector<RECT> blits;

private:
    bool active_;
};

std::vector<LONG> Sides(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

class UniButtonDrawer : public ::testing::Test {
protected:
    static constexpr UINT kId = 300;
    Journal journal;
    RecordingListener listener{journal};
    ComposingParent composing{true};
    std::unique_ptr<CQZ_UniButton> button;
    SolidDrawing* drawing = nullptr;

    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        plat::desktop::ResetInput();
        plat::clock::UseVirtual(true);
        ASSERT_TRUE(Open(composing, 0));
    }
    void TearDown() override {
        button.reset();
        composing.DestroyWindow();
        plat::desktop::ResetInput();
        plat::clock::UseVirtual(false);
    }
    static bool Open(CWnd& window, DWORD style) {
        return window.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE | style, 0, 0, 300, 200, nullptr,
                               nullptr) != FALSE;
    }
    // A button at (10, 10, 110, 40) of `parent`, from a record filled in code.
    CQZ_UniButton& Make(CWnd& parent) {
        button = std::make_unique<CQZ_UniButton>();
        auto own = std::make_unique<SolidDrawing>();
        drawing = own.get();
        button->SetDrawingObject(std::move(own));
        QZUniButtonDesign design;
        design.options = QZB_OPT_CREATE | QZB_OPT_MOVEWINDOW | QZB_OPT_INIT;
        design.position = RECT{10, 10, 110, 40};
        std::snprintf(design.text, sizeof design.text, "%s", "Go");
        EXPECT_TRUE(button->Create(&parent, kId, &design));
        button->AddListenerForEvents(&listener, 0);
        Pump();
        journal.Clear();
        return *button;
    }
    static void Pump() {
        MSG msg{};
        for (int n = 0; n < 10000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    CQZMemoryRCDrawingManager& Manager() { return *composing.Manager(); }
    uint32_t Composed(int x, int y) {
        CQZControlRC target;
        target.SetSize(300, 200);
        target.BeginDraw(nullptr);
        target.GetDC();
        if (uint32_t* pixels = target.Pixels()) std::fill(pixels, pixels + 300 * 200, 0xFF000000u);
        target.EndDraw();
        EXPECT_TRUE(Manager().DrawDrawers(&target, nullptr, 0));
        return target.Pixels()[y * 300 + x] & 0xFFFFFF;
    }
    void Send(UINT message, WPARAM wParam, int x, int y) {
        ::SendMessage(button->m_hWnd, message, wParam, MAKELPARAM(x, y));
    }
};

TEST_F(UniButtonDrawer, AButtonOverAComposingParentIsDrawnByItsManager) {
    CQZ_UniButton& b = Make(composing);
    ASSERT_TRUE(Manager().IsRegistered(&b));
    EXPECT_TRUE(b.IsManaged());
    // The design mark painted the look into the render context; the manager composes it.
    EXPECT_EQ(Composed(50, 20), kFace & 0xFFFFFF);
    EXPECT_EQ(Composed(5, 5), 0u);
    EXPECT_EQ(Composed(110, 40), 0u) << "right and bottom edges are outside";

    // A redraw repaints the look and asks the parent to invalidate the button's rectangle.
    const int paints = static_cast<int>(drawing->looks.size());
    composing.invalid.clear();
    b.Redraw();
    EXPECT_GT(static_cast<int>(drawing->looks.size()), paints);
    ASSERT_EQ(composing.invalid.size(), 1u);
    EXPECT_EQ(Sides(composing.invalid[0]), (std::vector<LONG>{10, 10, 110, 40}));

    // Moved, the old and the new place are invalidated and the look is composed at the new one.
    composing.invalid.clear();
    ::SetWindowPos(b.m_hWnd, nullptr, 150, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_FALSE(composing.invalid.empty());
    EXPECT_EQ(Sides(composing.invalid[0]), (std::vector<LONG>{10, 10, 250, 130}));
    EXPECT_EQ(Composed(200, 110), kFace & 0xFFFFFF);
    EXPECT_EQ(Composed(50, 20), 0u);

    // Hidden, the manager invalidates its place.
    composing.invalid.clear();
    b.ShowWindow(SW_HIDE);
    EXPECT_EQ(composing.invalid.size(), 1u);

    // The button's window paints only through the manager, and only over a
    // parent that clips its children.
    b.ShowWindow(SW_SHOW);
    b.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_TRUE(composing.blits.empty());
    composing.ModifyStyle(0, WS_CLIPCHILDREN);
    b.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    ASSERT_EQ(composing.blits.size(), 1u);
    EXPECT_EQ(Sides(composing.blits[0]), (std::vector<LONG>{150, 100, 250, 130}));

    // Gone, the manager forgets it.
    button.reset();
    EXPECT_EQ(Manager().DrawerCount(), 0u);
}

TEST_F(UniButtonDrawer, TheMouseGoesThroughTheManagerAndComesBackInButtonCoordinates) {
    CQZ_UniButton& b = Make(composing);
    listener.watched = &b;
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 5, 7);
    ASSERT_GE(journal.lines.size(), 2u);
    EXPECT_EQ(journal.lines[0], "query");
    EXPECT_EQ(journal.lines[1], "down 5,7 captured state 0xA");
    EXPECT_EQ(::GetCapture(), b.m_hWnd);
    // Captured, the release reaches the button itself, also outside it.
    journal.Clear();
    Send(WM_LBUTTONUP, 0, 5, 7);
    EXPECT_EQ(journal.lines, (Lines{"up", "clicked"}));
    EXPECT_EQ(::GetCapture(), nullptr);

    // A right press under a drawer registered above the button goes to that drawer.
    struct Cover : public CQZ_ControlBase, public CQZMemoryRCDrawer {
        Cover() {
            SetPosition(10, 10);
            SetSize(50, 30);
            GetControlRC()->SetSize(50, 30);
        }
        void DrawToRC() override {}
        void HandleMouseEvent(DrawerMouseEvent* event, bool) override { types.push_back(event->type); }
        std::vector<int32_t> types;
    } cover;
    ASSERT_TRUE(Manager().RegisterDrawer(&cover));
    journal.Clear();
    Send(WM_RBUTTONDOWN, MK_RBUTTON, 5, 7);
    EXPECT_EQ(cover.types, (std::vector<int32_t>{kDrawerMouseDown}));
    EXPECT_TRUE(journal.lines.empty());
    // Beside the cover the button takes it.
    Send(WM_RBUTTONDOWN, MK_RBUTTON, 80, 7);
    EXPECT_EQ(journal.lines, (Lines{"right down"}));
    Manager().UnregisterDrawer(&cover);
}

TEST_F(UniButtonDrawer, APlainOrInactiveParentLeavesTheButtonPaintingItself) {
    ComposingParent inactive(false);
    ASSERT_TRUE(Open(inactive, 0));
    CWnd plain;
    ASSERT_TRUE(Open(plain, 0));
    for (CWnd* parent : {static_cast<CWnd*>(&inactive), &plain}) {
        CQZ_UniButton& b = Make(*parent);
        EXPECT_FALSE(b.IsManaged());
        EXPECT_FALSE(inactive.Manager()->IsRegistered(&b));
        drawing->looks.clear();
        b.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        EXPECT_EQ(drawing->looks, (Lines{"normal"}));
        HDC dc = ::GetDC(b.m_hWnd);
        EXPECT_EQ(::GetPixel(dc, 50, 15), RGB(0x30, 0x60, 0xC0)) << "the look copied to its own window";
        ::ReleaseDC(b.m_hWnd, dc);
        // Its own mouse, unrouted.
        Send(WM_RBUTTONDOWN, MK_RBUTTON, 5, 7);
        EXPECT_EQ(journal.lines, (Lines{"right down"}));
        button.reset();
    }
    inactive.DestroyWindow();
    plain.DestroyWindow();
}

TEST_F(UniButtonDrawer, AnotherParentTakesTheDrawerFromTheFirst) {
    CQZ_UniButton& b = Make(composing);
    ComposingParent second(true);
    ASSERT_TRUE(Open(second, 0));
    EXPECT_EQ(b.SetParent(second.m_hWnd), composing.m_hWnd);
    EXPECT_FALSE(Manager().IsRegistered(&b));
    EXPECT_TRUE(second.Manager()->IsRegistered(&b));
    EXPECT_TRUE(b.IsManaged());
    // To the same parent again nothing changes.
    b.SetParent(second.m_hWnd);
    EXPECT_EQ(second.Manager()->DrawerCount(), 1u);
    // To a plain window it leaves every manager and paints itself.
    CWnd plain;
    ASSERT_TRUE(Open(plain, 0));
    b.SetParent(plain.m_hWnd);
    EXPECT_EQ(second.Manager()->DrawerCount(), 0u);
    EXPECT_FALSE(b.IsManaged());
    button.reset();
    second.DestroyWindow();
    plain.DestroyWindow();
}

}  // namespace
}  // namespace button_test
