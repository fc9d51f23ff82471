// The colour frame as a real child window over its real drawing objects:
// it never paints into its holes (read back by pixels from a surface filled
// with a marker colour before each paint), paints only its ring without
// QZCOLF_FLG_SOLID, leaves contained siblings alone when asked, reports
// caption presses, and its record and setters keep to their rules.
#include "gui/controls/colour_frame/colour_frame.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/desktop/controls.h"
#include "platform/desktop/painting.h"

namespace colour_frame_test {

// Three colours that cannot be confused: a pixel still in the marker colour was not painted, the
// others tell fill from outline.
constexpr COLORREF kMarker = RGB(255, 0, 255);
constexpr COLORREF kFill = RGB(20, 90, 200);
constexpr COLORREF kOutline = RGB(250, 250, 0);

// Counts the reports, so that a missing one and a doubled one both show.
class Clicks : public CQZ_ColorFrameListener {
public:
    int count = 0;
    void OnColorFrameCaptionClicked(CQZ_Sender*) override { ++count; }
};

// Gives each test a fresh parent window and room for one frame, which the test makes itself or
// through Make.
struct ColourFrame : testing::Test {
    CWnd parent;
    std::unique_ptr<CQZ_ColorFrame> frame;

    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        // The parent has to be visible, since UpdateWindow sends no WM_PAINT to a child of a
        // hidden window. A popup without border or caption keeps its client area at the window's
        // corner.
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 240, 180, nullptr, nullptr));
    }
    void TearDown() override {
        // The frame goes before the parent, whose destruction would otherwise take the frame's
        // window with it while the object still exists.
        frame.reset();
        parent.DestroyWindow();
    }
    // The record takes the right and bottom edges, not width and height; ApplyTemplate subtracts
    // to get the size.
    static QZColorFrameDesign Record(RECT r, uint32_t options) {
        QZColorFrameDesign record;
        record.options = options;
        record.designer[0] = WS_CHILD | WS_VISIBLE;
        record.designer[1] = static_cast<uint32_t>(r.left), record.designer[2] = static_cast<uint32_t>(r.top);
        record.designer[3] = static_cast<uint32_t>(r.right), record.designer[4] = static_cast<uint32_t>(r.bottom);
        return record;
    }
    // A 200 × 150 frame at (10, 10), filled and outlined by the base object.
    void Make(uint32_t flags = QZCOLF_FLG_SOLID | QZCOLF_FLG_SIMPLE) {
        // With the default flags Init sets margins of 1, so the outline is one pixel wide and the
        // fill covers {1, 1, 199, 149}.
        frame = std::make_unique<CQZ_ColorFrame>();
        QZColorFrameDesign record =
            Record(RECT{10, 10, 210, 160}, QZCOLF_OPT_CREATE | QZCOLF_OPT_INIT | QZCOLF_OPT_FRAMECOLOR | QZCOLF_OPT_BKGCOLOR);
        record.flags = flags;
        record.frameColor = kOutline;
        record.backgroundColor = kFill;
        ASSERT_EQ(frame->ApplyTemplate(&parent, 40, &record), 1);
    }
    // Takes parent coordinates; with the frame at (10, 10) a child's place inside the frame is 10
    // less in both directions. The bare handle is left for the test to destroy.
    HWND Child(RECT r, bool visible = true) {
        return ::CreateWindowEx(0, "Static", "", WS_CHILD | (visible ? WS_VISIBLE : 0), r.left, r.top, r.right - r.left,
                                r.bottom - r.top, parent.m_hWnd, nullptr, nullptr, nullptr);
    }
    // The frame's surface filled with the marker, then painted by the frame.
    void Paint() {
        // The marker is drawn through GetDC, outside WM_PAINT, and the FALSE given to
        // InvalidateRect asks for no background erase, so a pixel the frame skips keeps the
        // marker. UpdateWindow has the paint done before this returns.
        HDC dc = ::GetDC(frame->m_hWnd);
        HBRUSH marker = ::CreateSolidBrush(kMarker);
        RECT all{0, 0, 200, 150};
        ::FillRect(dc, &all, marker);
        ::DeleteObject(marker);
        ::ReleaseDC(frame->m_hWnd, dc);
        ::InvalidateRect(frame->m_hWnd, nullptr, FALSE);
        ::UpdateWindow(frame->m_hWnd);
    }
    // Reads the surface as it stands and triggers no paint, so the frame must have painted before.
    COLORREF At(int x, int y) const {
        HDC dc = ::GetDC(frame->m_hWnd);
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(frame->m_hWnd, dc);
        return c;
    }
    // Every pixel of the rectangle (frame coordinates) has the colour.
    ::testing::AssertionResult All(RECT r, COLORREF colour) const {
        // Stops at the first wrong pixel and releases the DC on that way out too. An empty
        // rectangle succeeds without reading anything.
        HDC dc = ::GetDC(frame->m_hWnd);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (const COLORREF c = ::GetPixel(dc, x, y); c != colour) {
                    ::ReleaseDC(frame->m_hWnd, dc);
                    // The hexadecimal number has blue first and red last: kFill would be printed
                    // as c85a14.
                    return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is " << std::hex << c;
                }
        ::ReleaseDC(frame->m_hWnd, dc);
        return ::testing::AssertionSuccess();
    }
};

TEST_F(ColourFrame, NeverPaintsIntoItsHolesWhichKeepTheirRectanglesWhenTheChildrenMove) {
    Make();
    // Children at (30, 30)–(80, 60) and (100, 40)–(150, 90) of the parent:
    // (20, 20)–(70, 50) and (90, 30)–(140, 80) of the frame; the second with
    // margins (−2, −2, 2, 2), a free band of two pixels around it.
    CWnd first, second;
    // AddFrameAroundWindow wants a CWnd, so the bare handles are attached to one; DestroyWindow at
    // the end of the test goes through these objects.
    first.Attach(Child(RECT{30, 30, 80, 60}));
    second.Attach(Child(RECT{100, 40, 150, 90}));
    // The answer is the number of holes after adding, so the first call gives 1 and the second 2.
    EXPECT_EQ(frame->AddFrameAroundWindow(&first), 1);
    const RECT band{-2, -2, 2, 2};
    EXPECT_EQ(frame->AddFrameAroundWindow(&second, &band), 2);
    Paint();
    EXPECT_TRUE(All(RECT{20, 20, 70, 50}, kMarker));
    // The hole {90, 30, 140, 80} grown by the band: 90 − 2, 30 − 2, 140 + 2 and 80 + 2.
    EXPECT_TRUE(All(RECT{88, 28, 142, 82}, kMarker));
    // One point just outside each of the eight edges. Right and bottom edges are exclusive, so
    // column 70 and row 50 are already painted for the first hole, and column 142 and row 82 for
    // the second.
    for (const POINT p : {POINT{19, 35}, POINT{70, 35}, POINT{45, 19}, POINT{45, 50}, POINT{87, 50}, POINT{142, 50},
                          POINT{100, 27}, POINT{100, 82}})
        EXPECT_EQ(At(p.x, p.y), kFill) << p.x << ", " << p.y;
    // The first and the last pixel of the 200 × 150 frame both lie on the one-pixel outline.
    EXPECT_EQ(At(0, 0), kOutline);
    EXPECT_EQ(At(199, 149), kOutline);

    // The first child moves away: its old hole stays free, its new place is painted.
    ::MoveWindow(first.m_hWnd, 30, 110, 50, 30, TRUE);
    Paint();
    EXPECT_TRUE(All(RECT{20, 20, 70, 50}, kMarker));
    // The child now stands at (30, 110) in the parent, which is (20, 100) in the frame. It is
    // painted over because a hole keeps the rectangle it had when added and does not follow the
    // window.
    EXPECT_TRUE(All(RECT{20, 100, 70, 130}, kFill));
    // A hole given in the parent's coordinates, then no holes at all.
    const RECT inParent{160, 120, 170, 130};
    // The third hole, moved by the frame's position (10, 10), lies at {150, 110, 160, 120} in the
    // frame.
    EXPECT_EQ(frame->AddFrameRect(&inParent), 3);
    Paint();
    EXPECT_TRUE(All(RECT{150, 110, 160, 120}, kMarker));
    frame->ClearFrames();
    Paint();
    // Everything within the outline is fill again, so none of the three holes is left.
    EXPECT_TRUE(All(RECT{1, 1, 199, 149}, kFill));
    first.DestroyWindow();
    second.DestroyWindow();
}

TEST_F(ColourFrame, WithoutSolidOnlyTheRingBetweenTheMarginsAndTheEdgeIsPainted) {
    // The extended object draws a picture of the frame's size over it.
    CQZ_DIB green;
    ASSERT_NE(green.CreateFromParams(200, 150, 24, 0), 0);
    green.Fill(RGB(0, 160, 0));
    frame = std::make_unique<CQZ_ColorFrame>();
    QZColorFrameDesign record = Record(RECT{10, 10, 210, 160}, QZCOLF_OPT_CREATE | QZCOLF_OPT_INIT | QZCOLF_OPT_FRAMEMARGINS);
    // Without QZCOLF_FLG_SOLID in the flags, ClipForPaint excludes the area inside the margins.
    record.flags = QZCOLF_FLG_GRAPHIC | QZCOLF_FLG_DRAWTRANSPARENT | QZCOLF_FLG_NOCAPTION;
    record.graphic = &green;
    // The placement is as large as the frame, so an unpainted pixel can only come from the clip,
    // not from a picture that is too small.
    record.graphicPlacement = RECT{0, 0, 200, 150};
    record.frameMargins = RECT{5, 20, 5, 5};
    ASSERT_EQ(frame->ApplyTemplate(&parent, 41, &record), 1);
    // QZCOLF_FLG_GRAPHIC has to select the extended drawing class; the base class would make this
    // cast null.
    ASSERT_NE(dynamic_cast<CQZ_ColorFrameExtended*>(frame->GetDrawing()), nullptr);
    Paint();
    const COLORREF ring = RGB(0, 160, 0);
    // Four strips make up the ring: 20 rows at the top and 5 pixels on each other side, from the
    // margins {5, 20, 5, 5}.
    EXPECT_TRUE(All(RECT{0, 0, 200, 20}, ring));
    EXPECT_TRUE(All(RECT{0, 145, 200, 150}, ring));
    EXPECT_TRUE(All(RECT{0, 20, 5, 145}, ring));
    EXPECT_TRUE(All(RECT{195, 20, 200, 145}, ring));
    // The inner area runs to 200 − 5 = 195 and 150 − 5 = 145 and still shows the marker.
    EXPECT_TRUE(All(RECT{5, 20, 195, 145}, kMarker));
    // With QZCOLF_FLG_SOLID the inner area is painted as well.
    frame->SetDesignStyle(frame->GetDesignStyle() | QZCOLF_FLG_SOLID);
    // ClipForPaint reads the style at each paint, so the changed flag works without another Init.
    Paint();
    EXPECT_TRUE(All(RECT{5, 20, 195, 145}, ring));
}

TEST_F(ColourFrame, ClippingSiblingsLeavesOnlyVisibleSiblingsWhollyInsideAlone) {
    // QZCOLF_FLG_SOLID keeps the inner area from being clipped, so a marker pixel can only come
    // from a sibling.
    Make(QZCOLF_FLG_SOLID | QZCOLF_FLG_CLIPSIBLINGS);
    HWND inside = Child(RECT{20, 20, 60, 60});
    HWND hidden = Child(RECT{80, 20, 120, 60}, false);
    HWND across = Child(RECT{180, 20, 230, 60});  // reaches past the frame's right edge
    Paint();
    // Parent coordinates {20, 20, 60, 60} less the frame's position (10, 10).
    EXPECT_TRUE(All(RECT{10, 10, 50, 50}, kMarker));
    EXPECT_TRUE(All(RECT{70, 10, 110, 50}, kFill));
    // The sibling would reach column 220 of the frame, past its width of 200, so it is not cut
    // out. Fill is expected up to the last column because no outline is drawn without
    // QZCOLF_FLG_SIMPLE.
    EXPECT_TRUE(All(RECT{170, 10, 200, 50}, kFill));
    for (HWND w : {inside, hidden, across}) ::DestroyWindow(w);
}

TEST_F(ColourFrame, SettersBeforeInitDoNothingAndColoursOutsideTheTableAreIgnored) {
    frame = std::make_unique<CQZ_ColorFrame>();
    // Only the create option is given, so the window exists but Init has not run and there is no
    // drawing object.
    const QZColorFrameDesign created = Record(RECT{10, 10, 210, 160}, QZCOLF_OPT_CREATE);
    ASSERT_EQ(frame->ApplyTemplate(&parent, 42, &created), 1);
    EXPECT_EQ(frame->GetDrawing(), nullptr);
    frame->SetColor(0, kOutline, true);
    const RECT margins = frame->SetFrameMargins(RECT{3, 3, 3, 3});
    EXPECT_EQ(margins.left + margins.top + margins.right + margins.bottom, 0);
    EXPECT_EQ(frame->SetTextOffset(RECT{1, 2, 3, 4}).right, 0);
    EXPECT_EQ(frame->SetTextFormat(DT_LEFT | DT_SINGLELINE), 0u);
    frame->SetCaptionHeight(10);
    frame->SetFont(LOGFONT{}, RGB(1, 2, 3));
    frame->SetTransparencyColor(RGB(1, 2, 3));
    frame->SetGenericOffset(RECT{1, 1, 1, 1}, RECT{0, 0, 4, 4});
    frame->SetGenericOptions(QZBitmapPlacement{});
    // Without drawing object a paint leaves the surface as it was.
    Paint();
    // OnPaintMessage skips clipping and drawing without a drawing object but still ends the paint.
    EXPECT_TRUE(All(RECT{0, 0, 200, 150}, kMarker));

    frame->Init(42, QZCOLF_FLG_SOLID | QZCOLF_FLG_SIMPLE, nullptr, RECT{0, 0, 0, 0});
    ASSERT_NE(frame->GetDrawing(), nullptr);
    EXPECT_EQ(frame->GetDrawing()->GetFrameRect(), (CQZRect<int>{1, 1, 1, 1}));
    // A copy of the record taken by value, so later changes to the drawing object do not reach it.
    const QZColorFrameDrawingRecord before = frame->GetDrawing()->Record();
    // The table has the slots 0 to 13: 14 is the first index past it and −1 the last before it.
    for (const int index : {14, -1, 100}) frame->SetColor(index, RGB(9, 9, 9), true);
    for (int i = 0; i < kColorFrameSlots; ++i)
        EXPECT_EQ(frame->GetDrawing()->Record().colors[i], before.colors[i]) << i;
    // Slot 13, the last, is taken; slot 11 with redraw shows at once.
    frame->SetColor(13, RGB(7, 8, 9), false);
    EXPECT_EQ(frame->GetDrawing()->Record().colors[13], (RGBAColor<short>{7, 8, 9, 0}));
    frame->SetColor(kColorFrameBackgroundColor, RGB(200, 10, 10), true);
    // Read without calling Paint, since redraw made SetColor paint before it returned.
    EXPECT_EQ(At(100, 75), RGB(200, 10, 10));
    // The answer is what Init set through QZCOLF_FLG_SIMPLE, 1 on each side.
    const RECT old = frame->SetFrameMargins(RECT{2, 3, 4, 5});
    EXPECT_EQ(old.left, 1);
    EXPECT_EQ(old.bottom, 1);
    EXPECT_EQ(frame->GetDrawing()->GetFrameRect(), (CQZRect<int>{2, 3, 4, 5}));

    // Holes need a window or a rectangle.
    CWnd windowless;
    EXPECT_EQ(frame->AddFrameAroundWindow(nullptr), -1);
    EXPECT_EQ(frame->AddFrameAroundWindow(&windowless), -1);
    // The frame has its window here, so the missing rectangle alone leads to −1.
    EXPECT_EQ(frame->AddFrameRect(nullptr), -1);
    EXPECT_TRUE(frame->GetHoles().empty());
}

TEST_F(ColourFrame, APressOnTheCaptionIsReportedAndOneBelowItIsNot) {
    Make(QZCOLF_FLG_SOLID | QZCOLF_FLG_GRAPHIC | QZCOLF_FLG_NOTIFY_CAPTIONCLICKED);
    // Has to follow Make, because the height is kept in the drawing object that Init creates. Rows
    // 0 to 11 are now caption.
    frame->SetCaptionHeight(12);
    Clicks clicks, otherEvents;
    // A listener with mask 0 hears the caption press. The mask 0x2 below leaves out
    // kCaptionClicked, which is 0x1, so that listener hears nothing.
    frame->AddColorFrameListener(&clicks, 0);
    frame->AddColorFrameListener(&otherEvents, 0x2);
    ::SendMessage(frame->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 5));
    ::SendMessage(frame->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(50, 5));
    EXPECT_EQ(clicks.count, 1);
    EXPECT_EQ(otherEvents.count, 0);
    // Row 12 is the first below the caption and tests the strict comparison; row 15 lies clearly
    // below it.
    for (const int y : {12, 15}) ::SendMessage(frame->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, y));
    EXPECT_EQ(clicks.count, 1);
    // Without the flag a caption press tells nobody.
    frame->SetDesignStyle(frame->GetDesignStyle() & ~QZCOLF_FLG_NOTIFY_CAPTIONCLICKED);
    ::SendMessage(frame->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 5));
    // The flag is looked up at each press, so clearing it works at once, although the listener is
    // still registered.
    EXPECT_EQ(clicks.count, 1);
    // The listeners are locals of this test while the frame lives until TearDown, so they are
    // removed before they go out of scope.
    frame->RemoveColorFrameListener(&clicks);
    frame->RemoveColorFrameListener(&otherEvents);
}

TEST_F(ColourFrame, TheRecordAppliesItsStepsInOrderAndFailsWithoutParentItemOrWindow) {
    CQZ_ColorFrame empty;
    const QZColorFrameDesign plain = Record(RECT{0, 0, 10, 10}, QZCOLF_OPT_CREATE);
    EXPECT_EQ(empty.ApplyTemplate(nullptr, 1, &plain), 0);
    EXPECT_EQ(empty.ApplyTemplate(&parent, 1, nullptr), 0);
    const QZColorFrameDesign subclassing = Record(RECT{0, 0, 10, 10}, QZCOLF_OPT_SUBCLASS);
    // The parent has no child with the id 1, so GetDlgItem finds nothing and the record fails
    // before a window is attached.
    EXPECT_EQ(empty.ApplyTemplate(&parent, 1, &subclassing), 0);
    EXPECT_EQ(empty.m_hWnd, nullptr);

    // An item of the dialog subclassed, moved and set up; the template's
    // margins come after Init's simple (1, 1, 1, 1).
    HWND item = ::CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, parent.m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(43)), nullptr, nullptr);
    QZColorFrameDesign record =
        Record(RECT{5, 6, 105, 86}, QZCOLF_OPT_SUBCLASS | QZCOLF_OPT_MOVEWINDOW | QZCOLF_OPT_INIT |
                                        QZCOLF_OPT_FRAMECOLOR | QZCOLF_OPT_BKGCOLOR | QZCOLF_OPT_FRAMEMARGINS |
                                        QZCOLF_OPT_SETTEXT | QZCOLF_OPT_CAPTIONHEIGHT | QZCOLF_OPT_DRAWTEXTFORMAT);
    record.flags = QZCOLF_FLG_SIMPLE | QZCOLF_FLG_GRAPHIC;
    record.frameColor = RGB(1, 2, 3);
    record.backgroundColor = RGB(4, 5, 6);
    record.frameMargins = RECT{2, 14, 2, 2};
    record.captionHeight = 14;
    record.textFormat = DT_LEFT | DT_SINGLELINE;
    std::snprintf(record.caption, sizeof record.caption, "%s", "Group");
    frame = std::make_unique<CQZ_ColorFrame>();
    // The id 43 is the one the item was created with; it is how ApplyTemplate finds it.
    ASSERT_EQ(frame->ApplyTemplate(&parent, 43, &record), 1);
    EXPECT_EQ(frame->m_hWnd, item);
    // The item began as 20 × 20 at (0, 0) and should now fill {5, 6, 105, 86}. Its screen
    // rectangle is mapped back to the parent to compare it with the record.
    RECT w{};
    ::GetWindowRect(item, &w);
    ::MapWindowPoints(nullptr, parent.m_hWnd, reinterpret_cast<POINT*>(&w), 2);
    EXPECT_EQ(w.left, 5);
    EXPECT_EQ(w.right, 105);
    CQZ_ColorFrameGUIBase* drawing = frame->GetDrawing();
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->Record().colors[0], (RGBAColor<short>{1, 2, 3, 0}));
    EXPECT_EQ(drawing->Record().colors[11], (RGBAColor<short>{4, 5, 6, 0}));
    // The record's margins replace the (1, 1, 1, 1) of QZCOLF_FLG_SIMPLE because that step runs
    // after Init; the other way round they would be lost.
    EXPECT_EQ(drawing->GetFrameRect(), (CQZRect<int>{2, 14, 2, 2}));
    EXPECT_EQ(drawing->GetCaptionHeight(), 14);
    EXPECT_EQ(drawing->GetFormat(), static_cast<uint32_t>(DT_LEFT | DT_SINGLELINE));
    // Reads the control's own copy of the caption, while GetWindowText below reads the window's;
    // QZCOLF_OPT_SETTEXT has to set both.
    EXPECT_EQ(frame->GetFrameText(), "Group");
    char text[16] = {};
    ::GetWindowText(item, text, sizeof text);
    EXPECT_STREQ(text, "Group");
    // ApplyTemplate ends by marking the design dirty, and PaintTo draws nothing unless it is.
    EXPECT_NE(frame->IsDesignDirty(), 0);
    // A second Init makes the drawing object anew (the base one without the graphic flag).
    frame->Init(43, QZCOLF_FLG_SOLID, nullptr, RECT{0, 0, 0, 0});
    ASSERT_NE(frame->GetDrawing(), nullptr);
    EXPECT_EQ(dynamic_cast<CQZ_ColorFrameExtended*>(frame->GetDrawing()), nullptr);
    // The margins {2, 14, 2, 2} went with the earlier drawing object, and without
    // QZCOLF_FLG_SIMPLE the new one stays at zero.
    EXPECT_EQ(frame->GetDrawing()->GetFrameRect(), (CQZRect<int>{0, 0, 0, 0}));
}

}  // namespace colour_frame_test
