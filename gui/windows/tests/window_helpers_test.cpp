// The window and dialog helpers on real headless windows: the safe wrappers
// without a window, anchoring and alignment, colour-key regions, the free
// item id, clipping out siblings, the forced dialog font and rescaling.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/windows/dialog_font.h"
#include "gui/windows/safe_windows.h"
#include "gui/windows/skin_regions.h"
#include "gui/windows/window_anchoring.h"
#include "gui_test_resources_resource_ids.h"
#include "platform/desktop/controls.h"

using namespace gui_test_resources_ids;

namespace window_helpers_test {

// A bare window for these tests that can also take a control id and a registered window class.
class Window : public CWnd {
public:
    // For a child window CreateEx reads the menu argument as the control id, hence the cast of id
    // to HMENU. The default id 0 is a null menu for a popup.
    bool Make(CWnd* parent, const RECT& r, DWORD style = WS_VISIBLE, UINT id = 0, const char* cls = nullptr) {
        return CreateEx(0, cls, "", style | (parent ? WS_CHILD : WS_POPUP), r.left, r.top, r.right - r.left,
                        r.bottom - r.top, parent ? parent->m_hWnd : nullptr,
                        reinterpret_cast<HMENU>(static_cast<intptr_t>(id)));
    }
};

// The result is in screen coordinates; tests that check a child's layout convert it with
// ScreenToParentClientSafe first.
RECT WindowRect(const CWnd& w) {
    RECT r;
    ::GetWindowRect(w.m_hWnd, &r);
    return r;
}

bool Equal(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(SafeWindows, AnswerTheirNoWindowResultForNullAndDestroyedWindows) {
    // A CWnd object that outlives its window is a different case from a null pointer, so the loop
    // below runs every helper against both.
    Window gone;
    ASSERT_TRUE(gone.Make(nullptr, RECT{0, 0, 50, 50}));
    gone.DestroyWindow();
    // The text and the rectangle start with recognisable values, so the checks after the loop can
    // tell whether a failing helper wrote to its output.
    CString text("kept");
    RECT r{1, 2, 3, 4};
    // Id lists are ended by a zero, so this one holds the single id 5.
    const int ids[] = {5, 0};
    // The casts give both entries the type CWnd*, without which the loop's braced list has no
    // common type.
    for (CWnd* w : {static_cast<CWnd*>(nullptr), static_cast<CWnd*>(&gone)}) {
        EXPECT_FALSE(EnableWindowSafe(w, true));
        EXPECT_FALSE(EnableDlgItemSafe(w, 5, true));
        EXPECT_FALSE(EnableDlgItems(w, true, ids));
        EXPECT_FALSE(IsWindowEnabledSafe(w));
        EXPECT_FALSE(ShowWindowSafe(w, SW_SHOW));
        EXPECT_FALSE(ShowDlgItemSafe(w, 5, SW_SHOW));
        EXPECT_FALSE(ShowDlgItems(w, SW_SHOW, ids));
        EXPECT_FALSE(IsWindowVisibleSafe(w));
        EXPECT_FALSE(FocusWindowSafe(w, true));
        EXPECT_FALSE(FocusDlgItemSafe(w, 5, true));
        EXPECT_FALSE(GetDlgItemRectSafe(w, 5, &r));
        EXPECT_FALSE(SetDlgItemRectSafe(w, 5, nullptr, r, 0));
        EXPECT_FALSE(SetDlgItemTextSafe(w, 5, "x"));
        // The answer is -1 here because 0 is already the length of an empty text on a live window.
        EXPECT_EQ(GetWindowTextSafe(w, &text), -1);
        EXPECT_FALSE(SetWindowTextSafe(w, "x"));
        EXPECT_FALSE(ScreenToParentClientSafe(w, &r));
        EXPECT_FALSE(GetWindowRectSafe(w, &r));
        EXPECT_FALSE(AdjustRectToWindowStyle(w, &r));
        EXPECT_FALSE(CheckDlgButtonSafe(w, 5, BST_CHECKED));
        EXPECT_EQ(IsDlgButtonCheckedSafe(w, 5), 0u);
        EXPECT_FALSE(SetButtonCheckSafe(w, BST_CHECKED));
        EXPECT_EQ(GetButtonCheckSafe(w), 0);
    }
    EXPECT_TRUE(Equal(r, RECT{1, 2, 3, 4}));
    EXPECT_STREQ(text, "kept");
}

TEST(SafeWindows, WorkOnLiveWindowsAndTheirItems) {
    // Registration comes before the window of class "Button" is made, since CreateEx needs the
    // class to exist.
    plat::desktop::RegisterStandardControls();
    Window dialog, item, button;
    ASSERT_TRUE(dialog.Make(nullptr, RECT{100, 100, 400, 300}));
    ASSERT_TRUE(item.Make(&dialog, RECT{10, 20, 60, 40}, WS_VISIBLE, 5));
    ASSERT_TRUE(button.Make(&dialog, RECT{10, 50, 60, 70}, WS_VISIBLE | BS_AUTOCHECKBOX, 6, "Button"));
    const int none[] = {0};
    // With no ids to fail on, the answer is true.
    EXPECT_TRUE(EnableDlgItems(&dialog, false, none));  // an empty list touches nothing
    EXPECT_TRUE(IsWindowEnabledSafe(&item));
    const int both[] = {5, 6, 0};
    EXPECT_TRUE(EnableDlgItems(&dialog, false, both));
    EXPECT_FALSE(IsWindowEnabledSafe(&item));
    EXPECT_FALSE(IsWindowEnabledSafe(&button));
    // Id 5 exists and 99 does not. The call answers false, yet item 5 is enabled again: the items
    // before a missing one are still handled.
    const int missingLast[] = {5, 99, 0};
    EXPECT_FALSE(EnableDlgItems(&dialog, true, missingLast));  // the result of the last
    EXPECT_TRUE(IsWindowEnabledSafe(&item));

    RECT r;
    ASSERT_TRUE(GetDlgItemRectSafe(&dialog, 5, &r));
    // The rectangle comes back in the dialog's client coordinates, the same numbers the item was
    // made with, although the dialog stands at 100, 100 on the screen.
    EXPECT_TRUE(Equal(r, RECT{10, 20, 60, 40}));
    EXPECT_FALSE(GetDlgItemRectSafe(&dialog, 99, &r));
    // SetDlgItemRectSafe takes edges rather than a size: 1, 2, 31, 22 makes the item 30 wide and
    // 20 high.
    ASSERT_TRUE(SetDlgItemRectSafe(&dialog, 5, nullptr, RECT{1, 2, 31, 22}, SWP_NOZORDER));
    GetDlgItemRectSafe(&dialog, 5, &r);
    EXPECT_TRUE(Equal(r, RECT{1, 2, 31, 22}));
    // Takes the moved item's screen rectangle and expects the conversion to lead back to the
    // rectangle just set.
    RECT screen = WindowRect(item);
    ASSERT_TRUE(ScreenToParentClientSafe(&item, &screen));
    EXPECT_TRUE(Equal(screen, RECT{1, 2, 31, 22}));
    RECT top = WindowRect(dialog);
    EXPECT_FALSE(ScreenToParentClientSafe(&dialog, &top));  // not a child

    // The old "x" must be replaced by the empty text, not left standing when the length is 0.
    CString text("x");
    EXPECT_EQ(GetWindowTextSafe(&item, &text), 0);
    EXPECT_STREQ(text, "");
    // A live window with nowhere to put the text gives the same -1 as no window at all.
    EXPECT_EQ(GetWindowTextSafe(&item, nullptr), -1);
    EXPECT_TRUE(SetDlgItemTextSafe(&dialog, 5, "Näme"));
    // The length is counted in bytes. The expected value comes from strlen, because the accented
    // letter may take more than one byte in the source encoding.
    EXPECT_EQ(GetWindowTextSafe(&item, &text), static_cast<int>(std::strlen("Näme")));
    EXPECT_STREQ(text, "Näme");

    EXPECT_TRUE(CheckDlgButtonSafe(&dialog, 6, BST_CHECKED));
    EXPECT_EQ(IsDlgButtonCheckedSafe(&dialog, 6), static_cast<UINT>(BST_CHECKED));
    // Sets the same check box through its window rather than its id; the state must change back
    // from the checked one set just before.
    EXPECT_TRUE(SetButtonCheckSafe(&button, BST_UNCHECKED));
    EXPECT_EQ(GetButtonCheckSafe(&button), BST_UNCHECKED);

    // With the flag false the answer is false even for a live window, so the result alone does not
    // tell that a window is missing.
    EXPECT_FALSE(FocusWindowSafe(&item, false));
    EXPECT_TRUE(FocusDlgItemSafe(&dialog, 5, true));
    EXPECT_EQ(::GetFocus(), item.m_hWnd);

    RECT client{0, 0, 100, 50};
    ASSERT_TRUE(AdjustRectToWindowStyle(&dialog, &client));
    // The expected value is computed from the dialog's own styles by the system call, with FALSE
    // for no menu, so the test does not depend on border sizes.
    RECT expected{0, 0, 100, 50};
    ::AdjustWindowRectEx(&expected, static_cast<DWORD>(::GetWindowLongPtr(dialog, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongPtr(dialog, GWL_EXSTYLE)));
    EXPECT_TRUE(Equal(client, expected));
    // Destroying the dialog takes its child windows with it, so item and button need no call of
    // their own.
    dialog.DestroyWindow();
}

// A skinned combo box shows itself its own way.
class FakeCombo : public Window, public IQZSkinnedComboBoxShow {
public:
    // Records the command and claims success without showing the window. The window's own visible
    // state thus reveals whether somebody called the ordinary show function as well.
    BOOL Show(int command) override {
        commands.push_back(command);
        return TRUE;
    }
    std::vector<int> commands;
};

TEST(SafeWindows, ShowGoesThroughTheSkinnedComboBox) {
    Window dialog, plain;
    FakeCombo combo;
    ASSERT_TRUE(dialog.Make(nullptr, RECT{0, 0, 200, 200}));
    // Both children are made with style 0, hidden, so that any visibility found later comes from
    // ShowDlgItems.
    ASSERT_TRUE(combo.Make(&dialog, RECT{0, 0, 50, 20}, 0, 7));
    ASSERT_TRUE(plain.Make(&dialog, RECT{0, 30, 50, 50}, 0, 8));
    const int ids[] = {7, 8, 0};
    EXPECT_TRUE(ShowDlgItems(&dialog, SW_SHOW, ids));
    // Exactly one command must arrive: neither a missing call nor a repeated one passes.
    EXPECT_EQ(combo.commands, std::vector<int>{SW_SHOW});
    EXPECT_FALSE(IsWindowVisibleSafe(&combo));  // the plain show call was not made
    EXPECT_TRUE(IsWindowVisibleSafe(&plain));
    dialog.DestroyWindow();
}

TEST(WindowAnchoring, ComputeAnchoredRectFollowsTheRules) {
    // One row of the table: a starting rectangle, the reference, the rules to apply and the
    // rectangle expected afterwards.
    struct Case {
        const char* name;
        RECT rc;
        RECT ref;
        QZGuiAnchors anchors;
        int32_t flags;
        QZGuiOffsets offsets;
        // Tells whether centerOffset is passed at all; when false the function gets a null pointer
        // instead.
        bool center;
        POINT centerOffset;
        RECT expected;
    };
    // The first row moves left to 300 - 10 = 290 and carries right along to 320. In the second,
    // offset -5 gives left 100 + 5 = 105 while right stays 30, so a rectangle may end up with its
    // edges reversed. In the fourth, 25 and 75 percent of 200 give 50 and 150, and the top anchor
    // is skipped because a percent rule applied. The sixth takes 50 percent of 201 as 100.5,
    // rounded to 101, plus the origin 10.
    const Case cases[] = {
        {"left to right edge keeps width", {0, 0, 30, 20}, {100, 50, 300, 150}, {QZGUI_RIGHT, 0, 0, 0}, 0,
         {10, 0, 0, 0}, false, {}, {290, 0, 320, 20}},
        {"left with SIZEX changes width", {0, 0, 30, 20}, {100, 50, 300, 150}, {QZGUI_LEFT, 0, 0, 0}, QZGUI_SIZEX,
         {-5, 0, 0, 0}, false, {}, {105, 0, 30, 20}},
        {"bottom to bottom moves", {0, 0, 30, 20}, {100, 50, 300, 150}, {0, 0, 0, QZGUI_BOTTOM}, 0, {0, 0, 0, 5},
         false, {}, {0, 125, 30, 145}},
        {"percent 25/75 with SIZEX, vertical edges not applied", {0, 0, 30, 20}, {0, 0, 200, 100},
         {QZGUI_PERCENT_WIDTH, QZGUI_TOP, QZGUI_PERCENT_WIDTH, 0}, QZGUI_SIZEX, {25, 7, 75, 0}, false, {},
         {50, 0, 150, 20}},
        {"flags exactly SIZEX, left percent", {0, 0, 100, 20}, {0, 0, 200, 100}, {QZGUI_PERCENT_WIDTH, 0, 0, 0},
         QZGUI_SIZEX, {10, 0, 0, 0}, false, {}, {80, 0, 100, 20}},
        {"percent keeps width otherwise, rounds half away", {0, 0, 30, 20}, {10, 0, 211, 100},
         {QZGUI_PERCENT_WIDTH, 0, 0, 0}, 0, {50, 0, 0, 0}, false, {}, {111, 0, 141, 20}},
        {"percent height", {0, 0, 30, 20}, {0, 100, 50, 300}, {0, 0, 0, QZGUI_PERCENT_HEIGHT}, 0, {0, 0, 0, 50},
         false, {}, {0, 180, 30, 200}},
        {"centre plus offset", {0, 0, 20, 10}, {0, 0, 100, 50}, {}, QZGUI_CENTER, {}, true, {5, 0},
         {45, 20, 65, 30}},
        {"centre x only", {0, 0, 20, 10}, {0, 0, 100, 50}, {}, QZGUI_CENTERX, {}, false, {}, {40, 0, 60, 10}},
    };
    for (const Case& c : cases) {
        // The rectangle is changed in place, so each row works on a copy.
        RECT rc = c.rc;
        ComputeAnchoredRect(&rc, c.ref, c.anchors, c.flags, c.offsets, c.center ? &c.centerOffset : nullptr);
        EXPECT_TRUE(Equal(rc, c.expected)) << c.name << ": " << rc.left << "," << rc.top << "," << rc.right << ","
                                           << rc.bottom;
    }
}

TEST(WindowAnchoring, WindowsAlignAndAnchorInTheirParent) {
    Window parent, reference, moved;
    ASSERT_TRUE(parent.Make(nullptr, RECT{100, 100, 500, 400}));
    ASSERT_TRUE(reference.Make(&parent, RECT{50, 50, 150, 100}));
    ASSERT_TRUE(moved.Make(&parent, RECT{0, 0, 20, 10}));
    const POINT offset{5, 3};
    // Left goes to the reference's right edge, 150 + 5 = 155, and top to its bottom, 100 + 3 =
    // 103. Without stretch the 20 by 10 size is kept, hence 175 and 113.
    AlignWindowToWindow(&moved, &reference, QZGUI_RIGHT | QZGUI_BOTTOM, QZGUI_LEFT | QZGUI_TOP, false, &offset, 0);
    RECT r = WindowRect(moved);
    ScreenToParentClientSafe(&moved, &r);
    EXPECT_TRUE(Equal(r, RECT{155, 103, 175, 113}));
    // With stretch the right edge stays at 175 while left moves to 50, so the window grows from 20
    // to 125 wide.
    AlignWindowToWindow(&moved, &reference, QZGUI_LEFT, QZGUI_LEFT, true, nullptr, 0);  // only the left edge moves
    r = WindowRect(moved);
    ScreenToParentClientSafe(&moved, &r);
    EXPECT_TRUE(Equal(r, RECT{50, 103, 175, 113}));

    // Both horizontal anchors are percentages and QZGUI_SIZEX is set, so left lands at 0 percent
    // and right at 50 percent of the client width.
    QZGuiAnchors anchors{QZGUI_PERCENT_WIDTH, QZGUI_NONE, QZGUI_PERCENT_WIDTH, QZGUI_NONE};
    QZGuiOffsets offsets{0, 0, 50, 0};
    AnchorWindowToClientArea(&moved, &parent, anchors, QZGUI_SIZEX, offsets, 0, nullptr);
    r = WindowRect(moved);
    ScreenToParentClientSafe(&moved, &r);
    RECT client;
    parent.GetClientRect(&client);
    EXPECT_EQ(r.left, 0);
    // The expected edge is taken from the real client area instead of a fixed number, so it holds
    // for whatever width the parent ends up with.
    EXPECT_EQ(r.right, client.right / 2);
    AlignWindowToWindow(nullptr, &reference, QZGUI_LEFT, QZGUI_LEFT, false, nullptr, 0);  // nothing happens
    parent.DestroyWindow();
}

TEST(WindowTree, FindFreeDlgItemIdSkipsTakenIds) {
    Window parent, a, b;
    ASSERT_TRUE(parent.Make(nullptr, RECT{0, 0, 100, 100}));
    // Zero marks a missing parent; a parent without children gives the first id of the range, 101.
    EXPECT_EQ(FindFreeDlgItemId(nullptr), 0u);
    EXPECT_EQ(FindFreeDlgItemId(parent), 101u);
    ASSERT_TRUE(a.Make(&parent, RECT{0, 0, 10, 10}, WS_VISIBLE, 101));
    ASSERT_TRUE(b.Make(&parent, RECT{0, 0, 10, 10}, WS_VISIBLE, 102));
    // Two children hold 101 and 102, so the search has to step over both.
    EXPECT_EQ(FindFreeDlgItemId(parent), 103u);
    parent.DestroyWindow();
}

TEST(WindowTree, ContainedVisibleSiblingsAreClippedOut) {
    Window parent, window, inside, hidden, across;
    ASSERT_TRUE(parent.Make(nullptr, RECT{0, 0, 300, 300}));
    // The window's corner at 50, 50 becomes 0, 0 in the drawing context. The sibling at 60 to 80
    // therefore lies at 10 to 30, the hidden one at 40 to 50, and the crossing one starts at x =
    // 90.
    ASSERT_TRUE(window.Make(&parent, RECT{50, 50, 150, 150}));
    ASSERT_TRUE(inside.Make(&parent, RECT{60, 60, 80, 80}));
    ASSERT_TRUE(hidden.Make(&parent, RECT{90, 90, 100, 100}, 0));
    ASSERT_TRUE(across.Make(&parent, RECT{140, 60, 200, 80}));
    HDC dc = ::CreateCompatibleDC(nullptr);
    // The bitmap is made for the screen's context, because one made for a fresh memory context
    // would be monochrome and could not hold red.
    HBITMAP bitmap = ::CreateCompatibleBitmap(::GetScreenDC(), 100, 100);
    // The former bitmap is kept so it can be selected back before ours is deleted; a bitmap still
    // selected into a context must not be deleted.
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    EXPECT_FALSE(ExcludeContainedSiblingsFromClip(nullptr, window));
    EXPECT_FALSE(ExcludeContainedSiblingsFromClip(dc, nullptr));
    ASSERT_TRUE(ExcludeContainedSiblingsFromClip(dc, window));
    HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
    // The fill covers the whole bitmap, so only the clip region can keep a pixel from turning red.
    const RECT all{0, 0, 100, 100};
    ::FillRect(dc, &all, red);
    ::SelectClipRgn(dc, nullptr);
    // The clip was lifted before reading, as GetPixel answers CLR_INVALID for a clipped point,
    // which would differ from red whatever had been drawn.
    EXPECT_NE(::GetPixel(dc, 15, 15), RGB(255, 0, 0));  // the contained sibling
    EXPECT_EQ(::GetPixel(dc, 45, 45), RGB(255, 0, 0));  // the hidden one is drawn over
    EXPECT_EQ(::GetPixel(dc, 95, 15), RGB(255, 0, 0));  // the one reaching outside too
    EXPECT_EQ(::GetPixel(dc, 5, 5), RGB(255, 0, 0));
    ::SelectObject(dc, old);
    ::DeleteObject(red);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    parent.DestroyWindow();
}

// A 24-bit image of the given top-down pixels.
CQZ_DIB Image(int width, int height, const std::vector<COLORREF>& pixels) {
    CQZ_DIB image;
    // EXPECT rather than ASSERT, since a fatal assertion returns without a value and this function
    // has to return an image.
    EXPECT_TRUE(image.CreateFromParams(width, height, 24, 0));
    // Rows may be padded, so their distance comes from the image and not from width * 3.
    const int64_t stride = image.GetStride();
    for (int y = 0; y < height; ++y) {
        uint8_t* row = image.GetBits() + (height - 1 - y) * stride;  // bottom-up rows
        for (int x = 0; x < width; ++x) {
            const COLORREF c = pixels[static_cast<size_t>(y * width + x)];
            // A COLORREF keeps blue in its highest used byte and red in the lowest, while the
            // image stores blue first. RGB(255, 10, 250) is written as 250, 10, 255.
            row[x * 3] = static_cast<uint8_t>(c >> 16);
            row[x * 3 + 1] = static_cast<uint8_t>(c >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(c);
        }
    }
    return image;
}

// Joins the rectangles into one region, which the caller must delete.
HRGN Rects(std::initializer_list<RECT> rects) {
    // CombineRgn needs an existing region as its destination, so the union starts from an empty
    // one.
    HRGN all = ::CreateRectRgn(0, 0, 0, 0);
    for (const RECT& r : rects) {
        HRGN one = ::CreateRectRgnIndirect(&r);
        ::CombineRgn(all, all, one, RGN_OR);
        ::DeleteObject(one);
    }
    return all;
}

TEST(SkinRegions, KeyPixelsAreCutWithTheirTolerance) {
    // These four cases fix the limit: a channel may differ from magenta by 20 but not by 21,
    // whether it lies above 0 or below 255.
    EXPECT_TRUE(IsKeyColour(RGB(255, 20, 255), kSkinRegionKey, kSkinRegionTolerance));
    EXPECT_FALSE(IsKeyColour(RGB(255, 21, 255), kSkinRegionKey, kSkinRegionTolerance));
    EXPECT_TRUE(IsKeyColour(RGB(235, 0, 235), kSkinRegionKey, kSkinRegionTolerance));
    EXPECT_FALSE(IsKeyColour(RGB(234, 0, 255), kSkinRegionKey, kSkinRegionTolerance));

    // The middle pixel is 10 off in green and 5 off in blue, near enough to count as the key
    // colour.
    const CQZ_DIB image = Image(3, 1, {RGB(0, 0, 0), RGB(255, 10, 250), RGB(1, 2, 3)});
    // Scanning by rows or by columns may collect different rectangles but has to yield the same
    // region.
    for (bool byRows : {true, false}) {
        CRgn region;
        ASSERT_TRUE(BuildRegionFromImage(&region, &image, RECT{0, 0, 3, 1}, kSkinRegionKey, kSkinRegionTolerance,
                                         byRows));
        // Pixels 0 and 2 remain, leaving a gap at x = 1.
        HRGN expected = Rects({RECT{0, 0, 1, 1}, RECT{2, 0, 3, 1}});
        EXPECT_TRUE(::EqualRgn(region, expected)) << byRows;
        ::DeleteObject(expected);
    }
    // Added to an existing region by union.
    CRgn region;
    region.CreateRectRgn(10, 10, 12, 12);
    // The scanned rectangle begins at x = 2 and the pixel is found at 2, 0 of the region, so the
    // result keeps image coordinates and is not shifted to the origin.
    ASSERT_TRUE(BuildRegionFromImage(&region, &image, RECT{2, 0, 3, 1}, kSkinRegionKey, kSkinRegionTolerance, true));
    EXPECT_TRUE(region.PtInRegion(11, 11));
    EXPECT_TRUE(region.PtInRegion(2, 0));
}

TEST(SkinRegions, BadImagesAndRectanglesAreRefused) {
    const CQZ_DIB image = Image(3, 1, {0, 0, 0});
    CQZ_DIB empty;
    CRgn region;
    EXPECT_FALSE(BuildRegionFromImage(nullptr, &image, RECT{0, 0, 3, 1}, 0, 0, true));
    EXPECT_FALSE(BuildRegionFromImage(&region, nullptr, RECT{0, 0, 3, 1}, 0, 0, true));
    EXPECT_FALSE(BuildRegionFromImage(&region, &empty, RECT{0, 0, 3, 1}, 0, 0, true));
    EXPECT_EQ(region.m_hObject, nullptr);  // untouched
    // Each rectangle leaves the 3 by 1 image on one side only: left at -1, right at 4, bottom at
    // 2.
    for (const RECT& outside : {RECT{-1, 0, 3, 1}, RECT{0, 0, 4, 1}, RECT{0, 0, 3, 2}}) {
        CRgn fresh;
        EXPECT_FALSE(BuildRegionFromImage(&fresh, &image, outside, 0xFF00FF, 0, true));
        // Unlike the refusals above, a bad rectangle is answered after the region object has been
        // created, so the caller holds a real but empty region.
        ASSERT_NE(fresh.m_hObject, nullptr);  // given an empty handle
        RECT box;
        EXPECT_EQ(fresh.GetRgnBox(&box), NULLREGION);
    }
    // The variant that reads from a device context refuses a missing context and a missing region
    // in the same way.
    EXPECT_FALSE(BuildRegionFromDC(&region, nullptr, RECT{0, 0, 1, 1}, 0, 0, true));
    EXPECT_FALSE(BuildRegionFromDC(nullptr, ::GetScreenDC(), RECT{0, 0, 1, 1}, 0, 0, true));
}

TEST(SkinRegions, SkinWindowRegionCutsCornersOfTheDrawnSkin) {
    // A 20 × 10 skin with magenta 2 × 2 corners.
    std::vector<COLORREF> pixels(200, RGB(40, 80, 120));
    // A pixel is a corner pixel when it is in the outer two columns and also in the outer two
    // rows.
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            // Magenta has equal red and blue, so 0xFF00FF is the same colour in either byte order.
            if ((x < 2 || x >= 18) && (y < 2 || y >= 8)) pixels[static_cast<size_t>(y * 20 + x)] = 0xFF00FF;
        }
    }
    const CQZ_DIB skin = Image(20, 10, pixels);
    QZBitmapPlacement placement;
    // Runs once without borders and once with 3 pixel borders, which hold the 2 pixel corners
    // entirely; both must cut the same shape.
    for (const RECT& borders : {RECT{0, 0, 0, 0}, RECT{3, 3, 3, 3}}) {
        CRgn region;
        ASSERT_TRUE(BuildSkinWindowRegion(&region, RECT{0, 0, 20, 10}, borders, &skin, placement, kSkinRegionKey,
                                          kSkinRegionTolerance));
        // The target has the size of the skin, so region points can be read as skin pixels: two
        // opposite corners are out, while 2, 0 and 0, 2, the first pixels past a corner, are in.
        EXPECT_FALSE(region.PtInRegion(0, 0));
        EXPECT_FALSE(region.PtInRegion(19, 9));
        EXPECT_TRUE(region.PtInRegion(2, 0));
        EXPECT_TRUE(region.PtInRegion(10, 5));
        EXPECT_TRUE(region.PtInRegion(0, 2));
    }
    CRgn region;
    // Without a skin image there is nothing to derive a shape from and the call reports failure.
    EXPECT_FALSE(BuildSkinWindowRegion(&region, RECT{0, 0, 20, 10}, RECT{}, nullptr, placement, 0, 0));
}

// Saves and restores the locale variables around a test.
class LocaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            // The byte \x01 stands for a variable that was not set, so that TearDown can tell it
            // from one set to an empty text.
            saved_.emplace_back(value != nullptr ? value : "\x01");
            ::unsetenv(name);
        }
        // The reset runs after the variables are cleared, and again in TearDown after they are
        // restored, so it brackets each test.
        ResetForcedDialogFont();
    }
    void TearDown() override {
        // Relies on saved_ having one entry for each name, in the order of kNames, as SetUp filled
        // it.
        for (size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i] == "\x01") ::unsetenv(kNames[i]);
            else ::setenv(kNames[i], saved_[i].c_str(), 1);
        }
        ResetForcedDialogFont();
    }
    static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::string> saved_;
};

TEST_F(LocaleTest, LanguageGroupFollowsTheLocaleVariables) {
    struct Case {
        const char* name;
        const char* value;
        int group;
    };
    // Japanese, Chinese and Korean locales belong to group 2, with or without an encoding suffix;
    // English and German give 1.
    const Case cases[] = {{"LANG", "en_US.UTF-8", 1}, {"LANG", "ja_JP.UTF-8", 2}, {"LANG", "zh_CN", 2},
                          {"LANG", "ko_KR", 2},        {"LANG", "de_DE", 1},       {"LC_ALL", "ko_KR", 2}};
    // The variable is removed after each row, so a row sees only its own setting.
    for (const Case& c : cases) {
        ::setenv(c.name, c.value, 1);
        EXPECT_EQ(GetSystemLanguageGroup(), c.group) << c.value;
        ::unsetenv(c.name);
    }
    ::setenv("LANG", "ja_JP.UTF-8", 1);
    ::setenv("LC_ALL", "en_GB.UTF-8", 1);  // LC_ALL wins
    EXPECT_EQ(GetSystemLanguageGroup(), 1);
}

// The face and point size of a template's font.
std::string TemplateFont(const std::string& bytes, uint16_t* points) {
    // Header, then empty menu and class words, then the title.
    size_t at = sizeof(DLGTEMPLATE);
    // A menu or class field is either one zero word, 2 bytes, or 0xFFFF followed by a number, 4
    // bytes. A field spelled out as text is not handled, so the template must not have one.
    for (int field = 0; field < 2; ++field) {
        uint16_t w;
        // Copied with memcpy because the words sit in a byte string, whose data need not be
        // aligned for direct 16-bit access.
        std::memcpy(&w, bytes.data() + at, 2);
        at += w == 0xFFFF ? 4 : 2;
    }
    // The step runs after the zero word has been read too, so at ends up just past the title's
    // terminator, on the point size.
    for (uint16_t w = 1; w != 0; at += 2) std::memcpy(&w, bytes.data() + at, 2);
    std::memcpy(points, bytes.data() + at, 2);
    at += 2;
    std::string face;
    for (uint16_t w = 1;; at += 2) {
        std::memcpy(&w, bytes.data() + at, 2);
        if (w == 0) break;
        // Each 16-bit character is cut to one byte, which is enough for a plain ASCII face name.
        face.push_back(static_cast<char>(w));
    }
    return face;
}

TEST_F(LocaleTest, ForcedFontTemplatesFollowTheMode) {
    struct Case {
        int32_t mode;
        const char* lang;
        bool forced;
    };
    // Mode 0 lets the language decide, forcing the font for Japanese but not for English; 1 forces
    // it even for English, and -1 refuses it even for Japanese.
    const Case cases[] = {{0, "en_US.UTF-8", false}, {0, "ja_JP.UTF-8", true}, {1, "en_US.UTF-8", true},
                          {-1, "ja_JP.UTF-8", false}};
    for (const Case& c : cases) {
        ::setenv("LANG", c.lang, 1);
        SetForcedDialogFontMode(c.mode);
        CDialog dialog(IDD_FORCED);
        // A made-up non-null handle, so that a null found afterwards must have been written by the
        // call. It is never used as a resource.
        HGLOBAL initResource = reinterpret_cast<HGLOBAL>(1);
        EXPECT_EQ(BuildDialogTemplateWithForcedFont(dialog, &initResource), c.forced) << c.mode << " " << c.lang;
        if (!c.forced) {
            // When nothing is forced the dialog keeps its template name and is still made from the
            // resource.
            EXPECT_NE(dialog.m_lpszTemplateName, nullptr);
            continue;
        }
        // The name is cleared and the memory template set in its place, so the dialog has just one
        // source to be created from.
        EXPECT_EQ(dialog.m_lpszTemplateName, nullptr);
        ASSERT_NE(dialog.m_hDialogTemplate, nullptr);
        EXPECT_EQ(initResource, nullptr);  // the dialog has no dialog-init data
        // The dialog is made from the copy, with the library font and its items.
        HWND made = ::CreateDialogIndirectParam(
            nullptr, static_cast<const DLGTEMPLATE*>(::LockResource(dialog.m_hDialogTemplate)), nullptr,
            [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
        ASSERT_NE(made, nullptr);
        EXPECT_NE(::GetDlgItem(made, IDC_FORCED_LABEL), nullptr);
        EXPECT_NE(::GetDlgItem(made, IDC_FORCED_OK), nullptr);
        ::DestroyWindow(made);
        // The copy is released only after the window made from it is gone, once for each row that
        // built one.
        FreeForcedDialogTemplate(dialog.m_hDialogTemplate);
    }
    // The "#" form names a resource by number, here one that does not exist.
    const char* missing = "#9999";
    HGLOBAL handle = nullptr;
    // Mode 1 is set first so the two refusals below come from the missing template and not from
    // the language.
    SetForcedDialogFontMode(1);
    EXPECT_FALSE(BuildDialogTemplateWithForcedFont(&missing, &handle, nullptr, nullptr, nullptr));
    const char* none = nullptr;
    EXPECT_FALSE(BuildDialogTemplateWithForcedFont(&none, &handle, nullptr, nullptr, nullptr));
}

TEST(DialogFont, TemplateCopyCarriesTheFaceAndSize) {
    HRSRC found = ::FindResource(nullptr, MAKEINTRESOURCE(IDD_FORCED), RT_DIALOG);
    ASSERT_NE(found, nullptr);
    const auto* source = static_cast<const DLGTEMPLATE*>(::LockResource(::LoadResource(nullptr, found)));
    // The true resource size is the bound the copy function has to respect when it walks the
    // source.
    const size_t size = ::SizeofResource(nullptr, found);
    uint16_t points = 0;
    const std::string copy = CopyDialogTemplateWithFont(source, size, "Tahoma", 8);
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(TemplateFont(copy, &points), "Tahoma");
    EXPECT_EQ(points, 8);
    // A template cut short anywhere is refused, not read past its end.
    for (size_t cut = 0; cut < size; cut += 3) {
        EXPECT_TRUE(CopyDialogTemplateWithFont(source, cut, "Tahoma", 8).empty()) << cut;
    }
}

// A dialog of one Static (SS_REALSIZEIMAGE) and one button at the font size.
std::vector<uint16_t> RescaleTemplate(uint16_t points) {
    // A dialog template is a run of 16-bit words, so a vector of them can be handed to the system
    // as it is.
    std::vector<uint16_t> words;
    // A 32-bit value goes in as two words, the low one first.
    auto dword = [&](uint32_t v) {
        words.push_back(static_cast<uint16_t>(v));
        words.push_back(static_cast<uint16_t>(v >> 16));
    };
    auto text = [&](const char* s) {
        for (; *s; ++s) words.push_back(static_cast<uint16_t>(*s));
        words.push_back(0);
    };
    // DS_SETFONT announces that a point size and a face name follow the title; without it the
    // reader would take them for the first item.
    dword(WS_POPUP | DS_SETFONT);
    dword(0);
    words.push_back(2);  // items
    // Position and size are in dialog units, so the pixel size of the finished dialog depends on
    // the font.
    for (short v : {short(0), short(0), short(200), short(100)}) words.push_back(static_cast<uint16_t>(v));
    words.push_back(0);
    words.push_back(0);
    text("");
    words.push_back(points);
    text("Tahoma");
    struct Item {
        uint32_t style;
        short x, y, cx, cy;
        uint16_t id, atom;
    };
    for (const Item& item : {Item{WS_VISIBLE | 0x800u, 10, 10, 40, 20, 11, 0x82},
                             Item{WS_VISIBLE, 60, 30, 50, 14, 12, 0x80}}) {
        // Each item must start on a 32-bit boundary. After an odd number of words one zero word is
        // put in as padding.
        if (words.size() % 2) words.push_back(0);
        dword(item.style);
        dword(0);
        for (short v : {item.x, item.y, item.cx, item.cy}) words.push_back(static_cast<uint16_t>(v));
        words.push_back(item.id);
        // 0xFFFF says that the class is given as a number in the next word and not as text.
        words.push_back(0xFFFF);
        words.push_back(item.atom);
        text("");
        // The closing zero is the length of the item's creation data, of which there is none.
        words.push_back(0);
    }
    return words;
}

// Gives the control's rectangle in client coordinates of the dialog, so it can be compared even
// when the dialog itself is resized.
RECT ChildRect(HWND dialog, int id) {
    RECT r;
    ::GetWindowRect(::GetDlgItem(dialog, id), &r);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    ::ScreenToClient(dialog, &a);
    ::ScreenToClient(dialog, &b);
    return RECT{a.x, a.y, b.x, b.y};
}

TEST(DialogFont, RescaleBringsDialogUnitsToTheReferenceSize) {
    EXPECT_FALSE(RescaleDialogToReferenceUnits(nullptr));
    bool sawReference = false, sawOther = false;
    // Trying a range of sizes avoids assuming which units a given font produces on the machine
    // that runs the test.
    for (uint16_t points = 6; points <= 16; ++points) {
        const std::vector<uint16_t> words = RescaleTemplate(points);
        HWND hwnd = ::CreateDialogIndirectParam(nullptr, reinterpret_cast<const DLGTEMPLATE*>(words.data()), nullptr,
                                                [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; }, 0);
        ASSERT_NE(hwnd, nullptr) << points;
        CWnd* dialog = CWnd::FromHandle(hwnd);
        // Maps 10000 dialog units to pixels. Four horizontal units make one base width and eight
        // vertical units one base height, so base units of 6 by 13 give 15000 and 16250. The large
        // numbers keep the rounding loss small.
        RECT mapped{1000, 1000, 10000, 10000};
        ::MapDialogRect(hwnd, &mapped);
        // The factors from the current units to the reference. For base units of 8 by 16 both
        // mapped values are 20000, which gives 0.75 and 0.8125.
        const double fx = 15000.0 / mapped.right, fy = 16250.0 / mapped.bottom;
        const RECT before = WindowRect(*dialog);
        RECT clientBefore;
        ::GetClientRect(hwnd, &clientBefore);
        // All measurements are taken before the call, which changes the dialog and its children in
        // place.
        const RECT staticBefore = ChildRect(hwnd, 11), buttonBefore = ChildRect(hwnd, 12);
        ASSERT_TRUE(RescaleDialogToReferenceUnits(dialog));
        const RECT after = WindowRect(*dialog);
        RECT client;
        ::GetClientRect(hwnd, &client);
        const RECT staticAfter = ChildRect(hwnd, 11), buttonAfter = ChildRect(hwnd, 12);
        // Only the size may change; the upper left corner stays where it was.
        EXPECT_EQ(after.left, before.left);
        EXPECT_EQ(after.top, before.top);
        // At exactly the reference units the factors are 1, so the dialog must come out untouched.
        if (mapped.right == 15000 && mapped.bottom == 16250) {
            sawReference = true;
            EXPECT_TRUE(Equal(after, before));
            EXPECT_TRUE(Equal(buttonAfter, buttonBefore));
            ::DestroyWindow(hwnd);
            continue;
        }
        sawOther = true;
        // The client area is scaled and not the outer rectangle, since the frame does not grow
        // with the font. Fractions are cut off.
        EXPECT_EQ(client.right, static_cast<LONG>(clientBefore.right * fx)) << points;
        EXPECT_EQ(client.bottom, static_cast<LONG>(clientBefore.bottom * fy)) << points;
        // Each edge is scaled and cut by itself, not the width. With factor 0.75, edges 61 and 122
        // become 45 and 91, a width of 46, where scaling the width 61 would give 45.
        EXPECT_TRUE(Equal(buttonAfter, RECT{static_cast<LONG>(buttonBefore.left * fx),
                                            static_cast<LONG>(buttonBefore.top * fy),
                                            static_cast<LONG>(buttonBefore.right * fx),
                                            static_cast<LONG>(buttonBefore.bottom * fy)}))
            << points;
        // The real-size picture only moves.
        EXPECT_EQ(staticAfter.left, static_cast<LONG>(staticBefore.left * fx));
        EXPECT_EQ(staticAfter.top, static_cast<LONG>(staticBefore.top * fy));
        EXPECT_EQ(staticAfter.right - staticAfter.left, staticBefore.right - staticBefore.left);
        EXPECT_EQ(staticAfter.bottom - staticAfter.top, staticBefore.bottom - staticBefore.top);
        ::DestroyWindow(hwnd);
    }
    // At least one size must have exercised the scaling. Meeting the reference size depends on the
    // font, so that is merely recorded.
    EXPECT_TRUE(sawOther);
    RecordProperty("reference_size_seen", sawReference ? "yes" : "no");
}

TEST(MenuInfo, StartsWithItsSizeAndComparesEveryField) {
    QZMenuInfo a, b;
    // The size field is already filled in by construction, so callers need not set it.
    EXPECT_EQ(a.cbSize, 28u);
    EXPECT_EQ(a, b);
    // A change in a single field is enough to make two values unequal, and a copy carries that
    // field along.
    b.dwMenuData = 1;
    EXPECT_FALSE(a == b);
    QZMenuInfo c = b;
    EXPECT_EQ(c, b);
}

}  // namespace window_helpers_test
