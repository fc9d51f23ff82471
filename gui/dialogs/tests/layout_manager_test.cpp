// The layout manager on real headless windows: anchors and their mirrors kept
// as pairs, the rejected codes and sets, placement against references, the
// managed window and the control's parent, and a resize through WM_SIZE.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gui/dialogs/layout_manager.h"

namespace layout_manager_test {

// Builds one borderless top-level window with three child windows for each test, records anchors
// on them and compares the resulting rectangles with hand-computed ones. Tests use either the
// manager inside the top-level window, which also lays out whenever that window gets WM_SIZE, or a
// local manager run by explicit ApplyLayout calls. Managers hold plain pointers to the windows, so
// the fixture creates the parent first and the windows outlive the anchors that name them.
// Positions are read back from the system in parent client coordinates, so what is checked is
// where the windows really ended up.
class Window : public CWnd {
public:
    bool Make(CWnd* parent, const RECT& r, UINT id = 0) {
        // Neither style asks for a caption or a border, so client size equals window size. The
        // expected numbers depend on this: a 400 x 300 window gives controls a 400 x 300 area.
        const DWORD style = WS_VISIBLE | (parent != nullptr ? WS_CHILD : WS_POPUP);
        // The RECT holds edges while CreateEx wants a width and height, hence the subtractions.
        // For a child window the menu argument carries the control id.
        return CreateEx(0, nullptr, "", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                        parent != nullptr ? parent->m_hWnd : nullptr,
                        reinterpret_cast<HMENU>(static_cast<intptr_t>(id)));
    }
};

// A top-level window that lays its controls out on every WM_SIZE.
class ManagedWindow : public Window {
public:
    // Built before the window has a handle, so it can only keep the pointer at this point; anchors
    // are added after the fixture has created the windows.
    CQZLayoutManager manager{this};
    int sizes = 0;
    // Lays out before passing WM_SIZE on. The low and high words of lParam are the new client
    // width and height.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_SIZE) {
            ++sizes;
            manager.ApplyLayout(LOWORD(lParam), HIWORD(lParam));
        }
        return Window::WindowProc(message, wParam, lParam);
    }
};

// The rectangle of a child in its parent's client coordinates.
RECT ClientRectOf(const CWnd& w) {
    RECT r;
    ::GetWindowRect(w.m_hWnd, &r);
    // GetWindowRect reports screen coordinates, so both corners are converted into the parent's
    // client area, the system in which the child was created.
    POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
    ::ScreenToClient(::GetParent(w.m_hWnd), &corners[0]);
    ::ScreenToClient(::GetParent(w.m_hWnd), &corners[1]);
    return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// Compares edge by edge with non-fatal checks, so one wrong edge is reported by name and the other
// three are still tested.
void ExpectRect(const RECT& r, LONG l, LONG t, LONG rt, LONG b) {
    EXPECT_EQ(r.left, l);
    EXPECT_EQ(r.top, t);
    EXPECT_EQ(r.right, rt);
    EXPECT_EQ(r.bottom, b);
}

// Fixture of a parent and three children whose starting rectangles are the base of all expected
// numbers. Changing one in SetUp changes results in most tests.
class LayoutManager : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dialog.Make(nullptr, RECT{100, 100, 500, 400}));  // client 400 x 300
        ASSERT_TRUE(reference.Make(&dialog, RECT{100, 50, 300, 150}, 201));
        ASSERT_TRUE(control.Make(&dialog, RECT{10, 10, 50, 30}, 202));
        ASSERT_TRUE(other.Make(&dialog, RECT{20, 200, 60, 220}, 203));
    }
    // Destroying the parent window also destroys its child windows, so the children need no calls
    // of their own.
    void TearDown() override { dialog.DestroyWindow(); }
    ManagedWindow dialog;
    Window reference, control, other;
};

// AddAnchor takes the set, reference and control, then four edge codes in the order left, top,
// right, bottom, then the options, then four offsets in the same edge order.
TEST_F(LayoutManager, RejectsCrossedCodesAndSetsBeyondTheNextOne) {
    CQZLayoutManager& m = dialog.manager;
    // Left or right with a vertical code, top or bottom with a horizontal one.
    EXPECT_FALSE(m.AddAnchor(0, &reference, &control, QZGUI_TOP, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_FALSE(m.AddAnchor(0, &reference, &control, 0, 0, QZGUI_BOTTOM, 0, 0, 0, 0, 0, 0));
    EXPECT_FALSE(m.AddAnchor(0, &reference, &control, 0, QZGUI_LEFT, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_FALSE(m.AddAnchor(0, &reference, &control, 0, 0, 0, QZGUI_RIGHT, 0, 0, 0, 0, 0));
    EXPECT_EQ(m.GetRecordCount(0), 0u);
    // Set 1 is the next new set; set 3 is two beyond the last.
    EXPECT_TRUE(m.AddAnchor(1, &reference, &control, QZGUI_LEFT, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_FALSE(m.AddAnchor(3, &reference, &control, QZGUI_LEFT, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(m.GetSetCount(), 2u);
    EXPECT_TRUE(m.SelectLayoutSet(1));
    EXPECT_FALSE(m.SelectLayoutSet(2));
    // The failed selection of set 2 leaves set 1 current.
    EXPECT_EQ(m.GetCurrentSet(), 1u);
    EXPECT_TRUE(m.SetParentWindow(&dialog));
    // Setting the managed window goes back to set 0 but keeps the recorded sets, as the last check
    // of this test still reads an anchor from set 1.
    EXPECT_EQ(m.GetCurrentSet(), 0u);
    EXPECT_FALSE(m.SetParentWindow(nullptr));
    QZLayoutAnchor out;
    // Set 1 holds two records, the anchor at 0 and its mirror at 1, so index 2 is the first one
    // past the end.
    EXPECT_FALSE(m.GetAnchor(1, 2, &out));
    EXPECT_FALSE(m.GetAnchor(2, 0, &out));
    EXPECT_FALSE(m.GetAnchor(1, 0, nullptr));
    EXPECT_TRUE(m.GetAnchor(1, 0, &out));
}

TEST_F(LayoutManager, MirrorsTurnEachAnchoredEdgeAround) {
    QZLayoutAnchor a;
    a.control = &control;
    a.reference = &reference;
    // The four codes share one 32-bit value, one byte each: left in the top byte, then top, right
    // and bottom in the lowest.
    a.codes = (uint32_t{QZGUI_RIGHT} << 24) | (uint32_t{QZGUI_BOTTOM} << 16) | (uint32_t{QZGUI_LEFT} << 8) |
              uint32_t{QZGUI_TOP};
    a.options = QZGUI_SIZEX;
    a.offsets = RECT{3, 5, 7, 11};
    const QZLayoutAnchor m = MirrorAnchor(a);
    EXPECT_EQ(m.control, &reference);
    EXPECT_EQ(m.reference, &control);
    // SIZEX was set on the original; a mirror carries no options over.
    EXPECT_EQ(m.options, 0u);
    // left RIGHT -> right LEFT (-3); top BOTTOM -> bottom TOP (-5);
    // right LEFT -> left RIGHT (-7); bottom TOP -> top BOTTOM (-11).
    EXPECT_EQ(m.LeftCode(), QZGUI_RIGHT);
    EXPECT_EQ(m.TopCode(), QZGUI_BOTTOM);
    EXPECT_EQ(m.RightCode(), QZGUI_LEFT);
    EXPECT_EQ(m.BottomCode(), QZGUI_TOP);
    ExpectRect(m.offsets, -7, -11, -3, -5);
    // Percentage codes have no mirror code; the bottom offset stays.
    QZLayoutAnchor p = a;
    p.codes = (uint32_t{QZGUI_PERCENT_WIDTH} << 24) | uint32_t{QZGUI_PERCENT_HEIGHT};
    const QZLayoutAnchor pm = MirrorAnchor(p);
    EXPECT_EQ(pm.codes, 0u);
    // The left offset 3 is dropped along with its percentage code, and the top and right offsets,
    // which have no code, come out as 0 too.
    ExpectRect(pm.offsets, 0, 0, 0, 11);
}

TEST_F(LayoutManager, KeepsAnchorAndMirrorAsOnePair) {
    CQZLayoutManager& m = dialog.manager;
    ASSERT_TRUE(m.AddAnchor(0, &reference, &control, QZGUI_LEFT, 0, 0, 0, 0, 0, 0, 0, 0));
    // An identical anchor is accepted with true but adds no records.
    ASSERT_TRUE(m.AddAnchor(0, &reference, &control, QZGUI_LEFT, 0, 0, 0, 0, 0, 0, 0, 0));
    EXPECT_EQ(m.GetRecordCount(0), 2u);  // one anchor, one mirror
    // Two percentage anchors of one pair of windows: equal mirrors, still two pairs.
    ASSERT_TRUE(m.AddAnchor(0, &reference, &other, QZGUI_PERCENT_WIDTH, 0, 0, 0, 0, 25, 0, 0, 0));
    ASSERT_TRUE(m.AddAnchor(0, &reference, &other, QZGUI_PERCENT_WIDTH, 0, 0, 0, 0, 50, 0, 0, 0));
    ASSERT_EQ(m.GetRecordCount(0), 6u);
    QZLayoutAnchor a;
    // Pairs sit next to each other: even indexes hold the anchors, odd ones their mirrors with
    // control and reference exchanged.
    for (size_t i = 0; i < 6; i += 2) {
        ASSERT_TRUE(m.GetAnchor(0, i, &a));
        EXPECT_EQ(a.reference, &reference) << i;
        ASSERT_TRUE(m.GetAnchor(0, i + 1, &a));
        EXPECT_EQ(a.control, &reference) << i + 1;
    }
    // Applying never moves the reference, though mirrors name it as control.
    const RECT before = ClientRectOf(reference);
    EXPECT_TRUE(m.ApplyLayout(0, 0));
    const RECT after = ClientRectOf(reference);
    ExpectRect(after, before.left, before.top, before.right, before.bottom);
    // The last percentage anchor won: other's left at half the reference's width.
    EXPECT_EQ(ClientRectOf(other).left, 100 + 100);

    // Removing the first percentage anchor through its mirror's index takes the pair.
    EXPECT_TRUE(m.RemoveAnchor(3));
    // Records 2 and 3 are gone and the 50 percent pair has moved down from 4 and 5 into their
    // place.
    ASSERT_EQ(m.GetRecordCount(0), 4u);
    ASSERT_TRUE(m.GetAnchor(0, 2, &a));
    EXPECT_EQ(a.offsets.left, 50);
    // Replacing writes the new anchor and its mirror over the pair.
    QZLayoutAnchor replacement = a;
    replacement.codes = uint32_t{QZGUI_RIGHT} << 8;
    replacement.offsets = RECT{0, 0, -5, 0};
    EXPECT_TRUE(m.ReplaceAnchor(2, replacement));
    ASSERT_TRUE(m.GetAnchor(0, 3, &a));
    EXPECT_TRUE(a == MirrorAnchor(replacement));
    // Four records remain, so index 4 is just past the end and both calls refuse it.
    EXPECT_FALSE(m.ReplaceAnchor(4, replacement));
    EXPECT_FALSE(m.RemoveAnchor(4));

    // Without mirror recording a record is one anchor.
    m.SetRecordPlacement(false);
    EXPECT_TRUE(m.ReplaceAnchor(1, replacement));
    EXPECT_FALSE(m.RemoveAnchor(1));
    EXPECT_EQ(m.GetRecordCount(0), 3u);
    EXPECT_TRUE(m.ClearCurrentSet());
    EXPECT_EQ(m.GetRecordCount(0), 0u);
}

// An offset is subtracted from the reference edge: left LEFT -10 gives 100 + 10 = 110, bottom
// BOTTOM 5 gives 150 - 5 = 145. With a percentage code the offset is the percentage instead, so 25
// of a width of 200 puts the left edge at 150.
TEST_F(LayoutManager, PlacesControlsByTheirCodes) {
    // Reference at 100,50-300,150 (200 x 100); control starts at 10,10-50,30.
    struct Case {
        const char* what;
        int32_t left, top, right, bottom;
        uint32_t options;
        RECT offsets;
        RECT expected;
        // When true, the anchor gets a null reference, which stands for the managed window's
        // client area.
        bool againstDialog = false;
    };
    // In the first case the right edge stays at 50 and the width becomes half of 200, so left is
    // 50 - 100 = -50; negative positions are not clamped. Centring puts the 40 px control around
    // the reference's middle at 200, giving 180 to 220.
    const Case cases[] = {
        {"percent left 50, right 0, exactly SIZEX: right edge kept, half the width", QZGUI_PERCENT_WIDTH, 0, 0, 0,
         QZGUI_SIZEX, {50, 0, 0, 0}, {-50, 10, 50, 30}},
        {"percent left 25, no options: width kept, left at a quarter", QZGUI_PERCENT_WIDTH, 0, 0, 0, 0,
         {25, 0, 0, 0}, {150, 10, 190, 30}},
        {"percent width with a top code: the top code is not applied", QZGUI_PERCENT_WIDTH, QZGUI_TOP, 0, 0, 0,
         {0, 0, 0, 0}, {100, 10, 140, 30}},
        {"left LEFT -10: 10 px right of the reference's left edge", QZGUI_LEFT, 0, 0, 0, 0, {-10, 0, 0, 0},
         {110, 10, 150, 30}},
        {"left and right anchored without SIZEX: the right rule wins, width kept", QZGUI_LEFT, 0, QZGUI_RIGHT, 0, 0,
         {0, 0, 0, 0}, {260, 10, 300, 30}},
        {"left and right anchored with SIZEX: stretched", QZGUI_LEFT, 0, QZGUI_RIGHT, 0, QZGUI_SIZEX,
         {0, 0, 0, 0}, {100, 10, 300, 30}},
        {"bottom BOTTOM 5 with SIZEY: only the bottom edge moves", 0, 0, 0, QZGUI_BOTTOM, QZGUI_SIZEY,
         {0, 0, 0, 5}, {10, 10, 50, 145}},
        {"CENTERX alone: centred, size kept", 0, 0, 0, 0, QZGUI_CENTERX, {0, 0, 0, 0}, {180, 10, 220, 30}},
        {"against the managed window: right edge 10 px inside its client area", 0, 0, QZGUI_RIGHT, 0, 0,
         {0, 0, 10, 0}, {350, 10, 390, 30}, true},
    };
    for (const Case& c : cases) {
        // Names the failing case, since the comparisons themselves sit in a shared helper.
        SCOPED_TRACE(c.what);
        ::SetWindowPos(control.m_hWnd, nullptr, 10, 10, 40, 20, SWP_NOZORDER | SWP_NOACTIVATE);
        // A new manager for each case, with the control put back first, keeps earlier anchors and
        // positions out of the result.
        CQZLayoutManager m(&dialog);
        ASSERT_TRUE(m.AddAnchor(0, c.againstDialog ? nullptr : &reference, &control, c.left, c.top, c.right,
                                c.bottom, c.options, c.offsets.left, c.offsets.top, c.offsets.right,
                                c.offsets.bottom));
        m.ApplyLayout(0, 0);
        const RECT r = ClientRectOf(control);
        ExpectRect(r, c.expected.left, c.expected.top, c.expected.right, c.expected.bottom);
        // The sizes handed in are not used.
        m.ApplyLayout(800, 600);
        // The second pass starts from the already placed control, so this also shows that
        // repeating a layout does not make it drift.
        const RECT again = ClientRectOf(control);
        ExpectRect(again, r.left, r.top, r.right, r.bottom);
    }
}

TEST_F(LayoutManager, ParentOptionPlacesAgainstTheControlsOwnParent) {
    Window panel, inner;
    ASSERT_TRUE(panel.Make(&dialog, RECT{200, 100, 300, 200}));
    ASSERT_TRUE(inner.Make(&panel, RECT{0, 0, 10, 10}));
    CQZLayoutManager m(&dialog);
    ASSERT_TRUE(m.AddAnchor(0, nullptr, &inner, 0, 0, QZGUI_RIGHT, QZGUI_BOTTOM, 0, 0, 0, 0, 0));
    EXPECT_TRUE(m.ModifyOptions(kLayoutOptionParentAsReference, 0));
    // The option is already set, so nothing changes and the call returns false. The first argument
    // adds options, the second removes them.
    EXPECT_FALSE(m.ModifyOptions(kLayoutOptionParentAsReference, 0));
    m.ApplyLayout(0, 0);
    // The panel is 100 x 100, so the 10 px window ends at its bottom right corner, in panel
    // coordinates.
    ExpectRect(ClientRectOf(inner), 90, 90, 100, 100);
    // Without the option the managed window's client area is the reference.
    EXPECT_TRUE(m.ModifyOptions(0, kLayoutOptionParentAsReference));
    m.ApplyLayout(0, 0);
    RECT r;
    ::GetWindowRect(inner.m_hWnd, &r);
    // Measured in the dialog's coordinates because the helper would give panel coordinates, where
    // the same corner is 200,200.
    POINT corner{r.right, r.bottom};
    ::ScreenToClient(dialog.m_hWnd, &corner);
    EXPECT_EQ(corner.x, 400);
    EXPECT_EQ(corner.y, 300);
}

TEST_F(LayoutManager, ControlsFollowTheWindowWhenItIsResized) {
    CQZLayoutManager& m = dialog.manager;
    // A button row kept 10 px from the bottom right corner, a list stretched over the rest.
    ASSERT_TRUE(m.AddAnchor(0, nullptr, &control, 0, 0, QZGUI_RIGHT, QZGUI_BOTTOM, 0, 0, 0, 10, 10));
    ASSERT_TRUE(m.AddAnchor(0, nullptr, &other, QZGUI_LEFT, QZGUI_TOP, QZGUI_RIGHT, QZGUI_BOTTOM,
                            QZGUI_SIZEX | QZGUI_SIZEY, -10, -10, 60, 40));
    // Creating the window may already have counted some WM_SIZE messages, so only the increase is
    // tested.
    const int before = dialog.sizes;
    // No ApplyLayout call follows: SetWindowPos delivers WM_SIZE before it returns, and the window
    // procedure does the layout.
    ASSERT_TRUE(::SetWindowPos(dialog.m_hWnd, nullptr, 0, 0, 600, 500, SWP_NOMOVE | SWP_NOZORDER));
    EXPECT_GT(dialog.sizes, before);
    // Right edge 600 - 10 = 590 and bottom 500 - 10 = 490; without size options the 40 x 20 size
    // is kept.
    ExpectRect(ClientRectOf(control), 550, 470, 590, 490);
    // Both edges of each axis are anchored with size options, so the window stretches: left 0 +
    // 10, right 600 - 60 = 540, bottom 500 - 40 = 460.
    ExpectRect(ClientRectOf(other), 10, 10, 540, 460);
    ASSERT_TRUE(::SetWindowPos(dialog.m_hWnd, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER));
    ExpectRect(ClientRectOf(control), 250, 170, 290, 190);
    ExpectRect(ClientRectOf(other), 10, 10, 240, 160);
}

TEST_F(LayoutManager, FindsAnchorsControlsAndSwapsThem) {
    CQZLayoutManager& m = dialog.manager;
    ASSERT_TRUE(m.AddAnchor(0, &reference, &control, QZGUI_RIGHT, 0, 0, 0, 0, 0, 0, 0, 0));
    ASSERT_TRUE(m.AddAnchor(0, &reference, &other, 0, QZGUI_BOTTOM, 0, 0, 0, 0, 0, 0, 0));
    size_t index = 0;
    ASSERT_NE(m.FindAnchor(&other, &reference, &index), nullptr);
    EXPECT_EQ(index, 2u);
    // The index is also the starting point of the search. From 3 only the mirror is left, and
    // there the two windows have exchanged roles.
    index = 3;
    EXPECT_EQ(m.FindAnchor(&other, &reference, &index), nullptr);
    EXPECT_EQ(m.FindAnchoredControl(&reference, QZGUI_RIGHT), &control);
    EXPECT_EQ(m.FindAnchoredControl(&reference, QZGUI_BOTTOM), &other);
    // The first anchor's mirror does use LEFT, but its reference is the control, so it does not
    // match.
    EXPECT_EQ(m.FindAnchoredControl(&reference, QZGUI_LEFT), nullptr);
    // Outermost by normal rectangle, mirrors' controls (the reference) included.
    EXPECT_EQ(m.FindOutermostControl(QZGUI_LEFT), &control);
    EXPECT_EQ(m.FindOutermostControl(QZGUI_RIGHT), &reference);
    EXPECT_EQ(m.FindOutermostControl(QZGUI_BOTTOM), &other);
    EXPECT_TRUE(m.SwapControls(&control, &other));
    EXPECT_EQ(m.FindAnchoredControl(&reference, QZGUI_RIGHT), &other);
    Window stray;
    ASSERT_TRUE(stray.Make(&dialog, RECT{0, 0, 5, 5}));
    EXPECT_FALSE(m.SwapControls(&control, &stray));
    // The stray window is in no anchor, so the second swap is refused and the result of the first
    // one stands.
    EXPECT_EQ(m.FindAnchoredControl(&reference, QZGUI_BOTTOM), &control);
    CQZLayoutManager empty(&dialog);
    EXPECT_EQ(empty.FindOutermostControl(QZGUI_LEFT), nullptr);
}

TEST_F(LayoutManager, AnchorsWithoutWindowsHaveNoEffect) {
    Window gone;
    ASSERT_TRUE(gone.Make(&dialog, RECT{0, 0, 5, 5}));
    // Leaves a CWnd object without a window handle, unlike the null pointers used below.
    gone.DestroyWindow();
    CQZLayoutManager unmanaged(nullptr);
    ASSERT_TRUE(unmanaged.AddAnchor(0, nullptr, &control, QZGUI_LEFT, 0, 0, 0, 0, 0, 0, 0, 0));
    ASSERT_TRUE(unmanaged.AddAnchor(0, &gone, &control, QZGUI_LEFT, 0, 0, 0, 0, 0, 0, 0, 0));
    ASSERT_TRUE(unmanaged.AddAnchor(0, &reference, nullptr, QZGUI_LEFT, 0, 0, 0, 0, 0, 0, 0, 0));
    ASSERT_TRUE(unmanaged.AddAnchor(0, &reference, &gone, QZGUI_LEFT, 0, 0, 0, 0, 0, 0, 0, 0));
    // Incomplete anchors are accepted when added and passed over here, and the layout still
    // reports true. The control keeps its starting rectangle.
    EXPECT_TRUE(unmanaged.ApplyLayout(0, 0));
    ExpectRect(ClientRectOf(control), 10, 10, 50, 30);
}

}  // namespace layout_manager_test
