// The colour table as a real child window: the cross mapped to values and
// back, drags by scripted mouse input clamped to the client area, the posts
// to the parent (withdrawn when the control goes), empty windows and ranges,
// the painted picture and cross, and the record's failures.
#include "gui/controls/colour_table/colour_table_ctrl.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"
#include "platform/desktop/painting.h"

namespace colour_table_test {

// A parent that keeps the colour-table posts it receives.
class Parent : public CWnd {
public:
    std::vector<WPARAM> posts;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kColorTableChanged) {
            posts.push_back(wParam);
            // The parent reads the values from the control it is handed.
            auto* table = reinterpret_cast<CQZ_FarbTafelCtrl*>(wParam);
            table->GetValues(&x, &y);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int32_t x = -1, y = -1;
};

CQZ_DIB Ramp(int w, int h) {
    CQZ_DIB dib;
    dib.CreateFromParams(w, h, 24, 0);
    // Column x is RGB(x, 100, 255 − x) in every row.
    for (int y = 0; y < h; ++y) {
        uint8_t* row = dib.GetBits() + y * dib.GetStride();
        for (int x = 0; x < w; ++x) {
            row[3 * x] = static_cast<uint8_t>(255 - x), row[3 * x + 1] = 100, row[3 * x + 2] = static_cast<uint8_t>(x);
        }
    }
    return dib;
}

struct ColourTable : testing::Test {
    Parent parent;
    std::unique_ptr<CQZ_FarbTafelCtrl> table;

    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        plat::desktop::ResetInput();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    }
    void TearDown() override {
        table.reset();
        parent.DestroyWindow();
        plat::desktop::ResetInput();
    }
    static QZColorTableDesign Record(RECT r, uint32_t options) {
        QZColorTableDesign record;
        record.options = options;
        record.designer[0] = static_cast<uint32_t>(r.left), record.designer[1] = static_cast<uint32_t>(r.top);
        record.designer[2] = static_cast<uint32_t>(r.right), record.designer[3] = static_cast<uint32_t>(r.bottom);
        record.designer[5] = 77;
        record.unset[0] = WS_CHILD | WS_VISIBLE;
        return record;
    }
    // A 100 × 50 table at (10, 20): x 0..100 (default 50), y −20..20 (default 0).
    void Make(int w = 100, int h = 50) {
        table = std::make_unique<CQZ_FarbTafelCtrl>();
        ASSERT_TRUE(table->ApplyTableTemplate(&parent, Record(RECT{10, 20, 10 + w, 20 + h}, QZFTC_OPTION_CREATE)));
        table->SetRanges({0, 100, 50}, {-20, 20, 0});
    }
    void Pump() {
        MSG msg{};
        for (int n = 0; n < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    // Scripted mouse at the table's client point.
    void MouseAt(int x, int y) {
        POINT p{x, y};
        ::ClientToScreen(table->m_hWnd, &p);
        plat::desktop::MouseMove(p.x, p.y);
        Pump();
    }
    void Button(bool down) {
        plat::desktop::MouseButton(VK_LBUTTON, down);
        Pump();
    }
    std::pair<int32_t, int32_t> Values() const {
        std::pair<int32_t, int32_t> v{-999, -999};
        table->GetValues(&v.first, &v.second);
        return v;
    }
    static bool Same(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }
};

TEST_F(ColourTable, RangesStartAtZeroAndSetRangesPlacesTheCrossAtTheDefaults) {
    CQZ_FarbTafelCtrl fresh;
    EXPECT_EQ(fresh.GetXRange().minimum, 0);
    EXPECT_EQ(fresh.GetXRange().maximum, 0);
    EXPECT_EQ(fresh.GetYRange().defaultValue, 0);
    int32_t x = -1, y = -1;
    fresh.GetValues(&x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);

    Make();
    EXPECT_EQ(Values(), (std::pair<int32_t, int32_t>{50, 0}));
    // x 50 of 0..100 on 100 pixels; y 0 of −20..20 on 50 pixels from the bottom.
    EXPECT_TRUE(Same(table->GetCross(), POINT{50, 25}));
    table->SetRanges({0, 100, 100}, {-20, 20, 20});
    EXPECT_TRUE(Same(table->GetCross(), POINT{100, 0}));
    EXPECT_TRUE(parent.posts.empty());  // the owner's own change is not reported
}

TEST_F(ColourTable, APressAndADragByTheMouseMapTheCrossToValuesAndPostEachChange) {
    Make();
    Pump();
    parent.posts.clear();
    // (25, 10): x 0 + 100 × 25 / 100, y −20 + 40 × (50 − 10) / 50, truncated.
    MouseAt(25, 10);
    Button(true);
    EXPECT_TRUE(table->IsDragging());
    EXPECT_EQ(::GetCapture(), table->m_hWnd);
    EXPECT_EQ(Values(), (std::pair<int32_t, int32_t>{25, 12}));
    ASSERT_EQ(parent.posts.size(), 1u);
    EXPECT_EQ(parent.posts[0], reinterpret_cast<WPARAM>(table.get()));
    EXPECT_EQ(parent.x, 25);
    EXPECT_EQ(parent.y, 12);

    // A move to a point of the same values moves the cross and posts nothing:
    // y 9 gives −20 + 40 × 41 / 50 = 12 as well.
    MouseAt(25, 9);
    EXPECT_TRUE(Same(table->GetCross(), POINT{25, 9}));
    EXPECT_EQ(parent.posts.size(), 1u);

    // Beyond the right and bottom edges the cross stays at right − 1 and
    // bottom − 1: x stays just below its maximum, y just above its minimum.
    MouseAt(180, 90);
    EXPECT_TRUE(Same(table->GetCross(), POINT{99, 49}));
    EXPECT_EQ(Values(), (std::pair<int32_t, int32_t>{99, -20}));
    EXPECT_EQ(parent.posts.size(), 2u);
    // Another point outside that clamps to the same place changes nothing, posts nothing.
    MouseAt(200, 120);
    EXPECT_EQ(parent.posts.size(), 2u);

    Button(false);
    EXPECT_FALSE(table->IsDragging());
    EXPECT_NE(::GetCapture(), table->m_hWnd);
    // Without the button the cross no longer follows.
    MouseAt(10, 10);
    EXPECT_TRUE(Same(table->GetCross(), POINT{99, 49}));
}

TEST_F(ColourTable, APressOutsideThePictureMovesTheCrossUnclampedUntilTheFirstMove) {
    Make();
    const CQZ_DIB small = Ramp(40, 20);
    ASSERT_TRUE(table->SetTableImage(&small, RECT{0, 0, 40, 20}, 0));
    // The window stays 100 × 50; a press at its last column is outside the picture.
    ::SendMessage(table->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(99, 49));
    EXPECT_TRUE(Same(table->GetCross(), POINT{99, 49}));
    EXPECT_EQ(Values(), (std::pair<int32_t, int32_t>{99, -20}));
    ::SendMessage(table->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(99, 49));
}

TEST_F(ColourTable, ADoubleClickReturnsToTheDefaultsAndPostsEvenWithoutAChange) {
    Make();
    Pump();
    parent.posts.clear();
    ::SendMessage(table->m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    Pump();
    EXPECT_EQ(Values(), (std::pair<int32_t, int32_t>{50, 0}));
    EXPECT_TRUE(Same(table->GetCross(), POINT{50, 25}));
    EXPECT_EQ(parent.posts.size(), 1u);
    ::SendMessage(table->m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    Pump();
    EXPECT_EQ(parent.posts.size(), 2u);
}

TEST_F(ColourTable, EmptyWindowsAndRangesGiveTheMinimumAndTheLeftBottomEdge) {
    // A zero-size table: presses, drags, double-clicks and paints do not divide by zero.
    Make(0, 0);
    table->SetRanges({5, 100, 60}, {-7, 20, 3});
    EXPECT_TRUE(Same(table->GetCross(), POINT{0, 0}));
    ::SendMessage(table->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 0));
    ::SendMessage(table->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(30, 40));
    EXPECT_EQ(Values(), (std::pair<int32_t, int32_t>{5, -7}));
    ::SendMessage(table->m_hWnd, WM_LBUTTONUP, 0, 0);
    ::SendMessage(table->m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
    EXPECT_EQ(Values(), (std::pair<int32_t, int32_t>{60, 3}));
    ::RedrawWindow(table->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);

    // An empty range on a real window: its minimum, the cross at the left and bottom edges.
    table.reset();
    Make();
    table->SetRanges({40, 40, 40}, {9, 9, 9});
    EXPECT_TRUE(Same(table->GetCross(), POINT{0, 50}));
    ::SendMessage(table->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(70, 10));
    EXPECT_EQ(Values(), (std::pair<int32_t, int32_t>{40, 9}));
    ::SendMessage(table->m_hWnd, WM_LBUTTONUP, 0, 0);
    // Extreme ranges do not overflow: the products are taken in 64 bits.
    table->SetRanges({INT32_MIN, INT32_MAX, 0}, {INT32_MIN, INT32_MAX, INT32_MAX});
    ::SendMessage(table->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(99, 0));
    int32_t x = 0, y = 0;
    table->GetValues(&x, &y);
    EXPECT_GT(x, INT32_MAX / 100 * 97);
    EXPECT_EQ(y, INT32_MAX);
    ::SendMessage(table->m_hWnd, WM_LBUTTONUP, 0, 0);
}

TEST_F(ColourTable, ADestroyedTableLeavesNoPostInItsParentsQueue) {
    Make();
    Pump();
    parent.posts.clear();
    // Another table's post stays.
    CQZ_FarbTafelCtrl other;
    QZColorTableDesign record = Record(RECT{150, 20, 200, 70}, QZFTC_OPTION_CREATE);
    record.designer[5] = 78;
    ASSERT_TRUE(other.ApplyTableTemplate(&parent, record));
    ::SendMessage(other.m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
    // Three posts of the table still wait when it is deleted.
    ::SendMessage(table->m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
    ::SendMessage(table->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
    ::SendMessage(table->m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
    table.reset();
    Pump();  // under ASan a post read after the delete would be a use after free
    ASSERT_EQ(parent.posts.size(), 1u);
    EXPECT_EQ(parent.posts[0], reinterpret_cast<WPARAM>(&other));
}

TEST_F(ColourTable, PaintsItsPictureAndAFivePixelCrossHeldInsideTheClientArea) {
    Make();
    const CQZ_DIB ramp = Ramp(120, 60);
    // The part from column 10: pixel x of the table shows ramp column x + 10.
    ASSERT_TRUE(table->SetTableImage(&ramp, RECT{10, 0, 110, 50}, 0));
    auto pixels = [&]() {
        ::RedrawWindow(table->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return ::GetDC(table->m_hWnd);
    };
    const COLORREF black = RGB(0, 0, 0);
    HDC dc = pixels();
    // The cross at (50, 25): x 48..51 and y 23..26 black, the end points not drawn.
    for (int d = -2; d <= 1; ++d) {
        EXPECT_EQ(::GetPixel(dc, 50 + d, 25), black) << d;
        EXPECT_EQ(::GetPixel(dc, 50, 25 + d), black) << d;
    }
    EXPECT_EQ(::GetPixel(dc, 52, 25), RGB(62, 100, 193));
    EXPECT_EQ(::GetPixel(dc, 50, 27), RGB(60, 100, 195));
    EXPECT_EQ(::GetPixel(dc, 5, 5), RGB(15, 100, 240));
    ::ReleaseDC(table->m_hWnd, dc);

    // At the top-right corner (100, 0) the cross point is (99, 0): the
    // horizontal line runs 97..98 (its end at right − 1 not drawn), the
    // vertical one from the top, 0..1.
    table->SetRanges({0, 100, 100}, {-20, 20, 20});
    dc = pixels();
    for (const POINT p : {POINT{97, 0}, POINT{98, 0}, POINT{99, 0}, POINT{99, 1}}) EXPECT_EQ(::GetPixel(dc, p.x, p.y), black);
    for (const POINT p : {POINT{96, 0}, POINT{99, 2}, POINT{98, 1}}) EXPECT_NE(::GetPixel(dc, p.x, p.y), black);
    ::ReleaseDC(table->m_hWnd, dc);
}

TEST_F(ColourTable, TheRecordCreatesSubclassesMovesAndSizesOrFailsKeepingEarlierSteps) {
    const CQZ_DIB ramp = Ramp(64, 32);
    // Create, move and init with the picture's size.
    QZColorTableDesign record = Record(RECT{10, 10, 30, 30}, QZFTC_OPTION_CREATE | QZFTC_OPTION_INIT);
    record.background = const_cast<CQZ_DIB*>(&ramp);
    record.placement = RECT{4, 2, 54, 32};
    record.flags = QZFTC_FLAG_BITMAPSIZE;
    table = std::make_unique<CQZ_FarbTafelCtrl>();
    ASSERT_TRUE(table->ApplyTableTemplate(&parent, record));
    RECT w{};
    ::GetWindowRect(table->m_hWnd, &w);
    ::MapWindowPoints(nullptr, parent.m_hWnd, reinterpret_cast<POINT*>(&w), 2);
    EXPECT_EQ(w.left, 10);
    EXPECT_EQ(w.top, 10);
    EXPECT_EQ(w.right - w.left, 50);
    EXPECT_EQ(w.bottom - w.top, 30);
    EXPECT_EQ(table->GetDlgCtrlID(), 77);
    EXPECT_EQ(table->GetId(), 77u);

    // A part that leaves the picture by one pixel, an empty part and no
    // picture: false, the window and the picture before kept.
    for (const RECT bad : {RECT{0, 0, 65, 32}, RECT{0, 0, 64, 33}, RECT{-1, 0, 10, 10}, RECT{5, 5, 5, 10}}) {
        EXPECT_FALSE(table->SetTableImage(&ramp, bad, 0));
        EXPECT_EQ(table->GetTableImage().GetWidth(), 50);
    }
    EXPECT_FALSE(table->SetTableImage(nullptr, RECT{0, 0, 4, 4}, 0));
    record.options = QZFTC_OPTION_MOVEWINDOW | QZFTC_OPTION_INIT;
    record.designer[0] = 40, record.designer[2] = 90;
    record.placement = RECT{0, 0, 65, 32};
    EXPECT_FALSE(table->ApplyTableTemplate(&parent, record));
    ::GetWindowRect(table->m_hWnd, &w);
    ::MapWindowPoints(nullptr, parent.m_hWnd, reinterpret_cast<POINT*>(&w), 2);
    EXPECT_EQ(w.left, 40) << "the move before the failing image stays";
    EXPECT_EQ(table->GetTableImage().GetWidth(), 50);

    // Subclassing a missing item fails; an existing static is taken over.
    CQZ_FarbTafelCtrl missing;
    EXPECT_FALSE(missing.ApplyTableTemplate(&parent, Record(RECT{0, 0, 5, 5}, QZFTC_OPTION_SUBCLASS)));
    EXPECT_EQ(missing.m_hWnd, nullptr);
    EXPECT_FALSE(missing.ApplyTableTemplate(nullptr, Record(RECT{0, 0, 5, 5}, QZFTC_OPTION_CREATE)));
    HWND item = ::CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 0, 100, 40, 20, parent.m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(77)), nullptr, nullptr);
    ASSERT_NE(item, nullptr);
    table.reset();
    CQZ_FarbTafelCtrl taken;
    ASSERT_TRUE(taken.ApplyTableTemplate(&parent, Record(RECT{0, 0, 5, 5}, QZFTC_OPTION_SUBCLASS)));
    EXPECT_EQ(taken.m_hWnd, item);
    taken.SetRanges({0, 40, 0}, {0, 20, 0});
    ::SendMessage(item, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 5));
    int32_t x = 0, y = 0;
    taken.GetValues(&x, &y);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 15);
    ::SendMessage(item, WM_LBUTTONUP, 0, 0);
    // A second subclass of the same item fails.
    CQZ_FarbTafelCtrl again;
    EXPECT_FALSE(again.ApplyTableTemplate(&parent, Record(RECT{0, 0, 5, 5}, QZFTC_OPTION_SUBCLASS)));
}

}  // namespace colour_table_test
