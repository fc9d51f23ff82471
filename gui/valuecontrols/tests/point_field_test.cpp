// The point field as a real child window: points mapped, caught, dragged,
// reset and wheeled with its three report channels, painted in both layer
// models (read back from the window), and moved by a stand-in joystick.
#include "gui/valuecontrols/point_field.h"

#include <gtest/gtest.h>
#include <linux/input.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "gui/library/library_settings.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"
#include "platform/desktop/painting.h"

namespace point_field_test {

using Log = std::vector<std::string>;

// The parent: records the field's messages as they arrive.
class Parent : public CWnd {
public:
    // The pointer is set before the window is created, and both branches below test it because
    // window messages can arrive at any time.
    Log* log = nullptr;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The index travels as 32 bits in wParam. Casting through uint32_t to int32_t brings the
        // sign back, so 0xFFFFFFFF is logged as "msg -1", the form that stands for no point.
        if (message == kPointFieldReportMessage && log != nullptr)
            log->push_back("msg " +
                           std::to_string(static_cast<int32_t>(static_cast<uint32_t>(wParam))));
        // A right click packs the place into wParam, x in the low word and y in the high word, and
        // puts the point index in lParam. A click at (11, 9) on point 0 becomes "right 11,9 0".
        if (message == kPointFieldRightClickMessage && log != nullptr)
            log->push_back("right " + std::to_string(LOWORD(wParam)) + "," +
                           std::to_string(HIWORD(wParam)) + " " + std::to_string(lParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Logs the calls the field makes on its owner interface, each entry prefixed "if". It writes to
// the same log as the parent and the listener, so a test can compare the order across all three
// channels.
class Owner : public CIQZ_PointFieldInterface {
public:
    Log* log = nullptr;
    // While false, MayMovePoint vetoes moves. The veto itself logs nothing, so a refused move
    // shows as the absence of both "moved" entries.
    bool allow = true;
    void ButtonDown(UINT, int x, int y, int index) override {
        log->push_back("if down " + std::to_string(x) + "," + std::to_string(y) + " " +
                       std::to_string(index));
    }
    void ButtonUp(UINT, int x, int y) override {
        log->push_back("if up " + std::to_string(x) + "," + std::to_string(y));
    }
    bool MayMovePoint(int, QZPointFieldPosition) override { return allow; }
    bool PointMoved(int index) override {
        log->push_back("if moved " + std::to_string(index));
        return true;
    }
    void PositionReport(int x, int y, int index) override {
        log->push_back("if pos " + std::to_string(x) + "," + std::to_string(y) + " " +
                       std::to_string(index));
    }
    void RightButtonDown(UINT, int x, int y, int index) override {
        log->push_back("if right " + std::to_string(x) + "," + std::to_string(y) + " " +
                       std::to_string(index));
    }
};

// The listener side of the same events, prefixed "l". Where both sides are called, the expected
// logs below have the owner's entry directly before the listener's.
class Listener : public CQZ_PointFieldListener {
public:
    Log* log = nullptr;
    void OnPointButtonDown(CQZ_Sender*, UINT, int, int, int index) override {
        log->push_back("l down " + std::to_string(index));
    }
    void OnPointButtonUp(CQZ_Sender*, UINT, int, int) override { log->push_back("l up"); }
    void OnPointPosition(CQZ_Sender*, int x, int y, int index) override {
        log->push_back("l pos " + std::to_string(x) + "," + std::to_string(y) + " " +
                       std::to_string(index));
    }
    bool OnPointMoved(CQZ_Sender*, int index) override {
        log->push_back("l moved " + std::to_string(index));
        return true;
    }
};

// A solid square point bitmap of `colour` with magenta corners.
CQZ_DIB PointBitmap(int size, COLORREF colour) {
    CQZ_DIB dib;
    // 24 bits a pixel, so a pixel is three bytes; rows are stepped by GetStride rather than size *
    // 3, since DIB rows are padded.
    dib.CreateFromParams(size, size, 24, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool corner = (x == 0 || x == size - 1) && (y == 0 || y == size - 1);
            const COLORREF c = corner ? 0xFF00FF : colour;
            uint8_t* p = dib.GetBits() + y * dib.GetStride() + x * 3;
            // A COLORREF keeps red in its low byte, while a 24-bit DIB stores blue first. RGB(255,
            // 0, 0) is 0x0000FF and is written as the bytes 0, 0, 255.
            p[0] = static_cast<uint8_t>(c >> 16), p[1] = static_cast<uint8_t>(c >> 8),
            p[2] = static_cast<uint8_t>(c);
        }
    return dib;
}

// Common fixture: one visible popup parent, one field on it and one log shared by the three
// recorders. Tests build the field themselves through Make, because flags, size and owner differ.
struct PointField : testing::Test {
    Log log;
    Parent parent;
    Owner owner;
    Listener listener;
    std::unique_ptr<CQZ_PointField> field;

    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        // Cursor place and button state outlive a single test, so they are reset before a window
        // exists that could receive input.
        plat::desktop::ResetInput();
        parent.log = &log;
        owner.log = &log;
        listener.log = &log;
        // The parent sits at the screen origin. Client and screen coordinates therefore agree for
        // a field at (0, 0), and the tests use them interchangeably.
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100,
                                    nullptr, nullptr));
    }
    void TearDown() override {
        // The field goes first: it is a child of the parent window and holds pointers to the
        // parent and to the recorders.
        field.reset();
        parent.DestroyWindow();
    }
    // A field covering the whole child window of w × h at the parent's origin.
    void Make(uint32_t flags, int w = 200, int h = 100,
              CIQZ_PointFieldInterface* ownerInterface = nullptr) {
        // The interface pointer is borrowed, so whatever is passed here has to outlive the field.
        field = std::make_unique<CQZ_PointField>(&parent, nullptr, ownerInterface);
        QZPointFieldCreate record;
        record.options = QZPF_OPT_CREATE;
        record.style = WS_CHILD | WS_VISIBLE;
        record.rect = RECT{0, 0, w, h};
        ASSERT_EQ(field->Create(&parent, 77, &record), 1);
        RECT screen{};
        field->GetWindowRect(&screen);
        // The layout call takes screen coordinates, hence GetWindowRect. It also brings in the
        // feature flags and, as the last argument, the alpha: -1 is what the full-alpha pictures
        // use, and 128 gives a half blend.
        field->SetLayoutRect(screen.left, screen.top, screen.right, screen.bottom, 0, flags, -1);
        field->AddPointFieldListener(&listener, 0);
    }
    static void Pump() {
        MSG msg{};
        // The limit of 1000 ends the loop even if handling a message keeps queueing another one,
        // so a fault shows as a failed check and not as a hang.
        for (int n = 0; n < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n)
            ::DispatchMessage(&msg);
    }
    LRESULT Send(UINT message, WPARAM wParam, int x, int y) {
        // Sending reaches the window procedure at once and leaves the real cursor where it was.
        // Messages the field posts in reply still wait for Pump. Negative coordinates survive as
        // signed 16-bit halves of lParam.
        return ::SendMessage(field->m_hWnd, message, wParam, MAKELPARAM(x, y));
    }
};

// The y axis points up in values and down in pixels. For the third case x is (5 + 10) / 20 * 200 =
// 150 and y is 100 - 0.25 * 100 = 75. For the reversed one, 25 lies 0.75 of the way from 100 to 0,
// giving x 150 and y 25.
TEST_F(PointField, MapsValuesToPixelsAndBackOverNormalEmptyAndReversedSpans) {
    Make(0);
    struct Case {
        double x0, x1, y0, y1;
        QZPointFieldPosition value;
        POINT pixel;
        QZPointFieldPosition back;
    } cases[] = {
        {0, 100, 0, 100, {50, 100}, {100, 0}, {50, 100}},  // x 50 of 200 pixels, y 100 on the top
                                                           // row
        {0, 100, 0, 100, {0, 0}, {0, 100}, {0, 0}},
        {-10, 10, 0, 1, {5, 0.25}, {150, 75}, {5, 0.25}},
        {100, 0, 100, 0, {25, 25}, {150, 25}, {25, 25}},  // reversed spans mirror the axes
        {5, 5, 7, 7, {5, 7}, {0, 0}, {5, 7}},  // empty spans sit on the left and top edge
    };
    for (const Case& c : cases) {
        // The same field serves every case, so both ranges are set anew before mapping.
        field->SetXRange(c.x0, c.x1, 1, 0);
        field->SetYRange(c.y0, c.y1, 1, 0);
        const POINT p = field->ValueToPixel(c.value);
        EXPECT_EQ(p.x, c.pixel.x) << c.x0 << ".." << c.x1;
        EXPECT_EQ(p.y, c.pixel.y) << c.y0 << ".." << c.y1;
        // An empty span has no width to divide by, so the way back has to answer the span's own
        // value, 5 and 7, rather than infinity or NaN.
        const QZPointFieldPosition v = field->PixelToValue(p);
        EXPECT_NEAR(v.x, c.back.x, 1e-9);
        EXPECT_NEAR(v.y, c.back.y, 1e-9);
    }
    // Only the y scale mode is read: any mode but 1 maps to (0, 0).
    field->SetXRange(0, 100, 2, 0);
    // The x mode was just set to 2, yet with y mode 1 the value 50 still lands on 50 / 100 * 200 =
    // 100. Below, changing the y mode alone zeroes both coordinates.
    field->SetYRange(0, 100, 1, 0);
    EXPECT_EQ(field->ValueToPixel({50, 50}).x, 100);
    field->SetYRange(0, 100, 2, 0);
    EXPECT_EQ(field->ValueToPixel({50, 50}).x, 0);
    EXPECT_EQ(field->ValueToPixel({50, 50}).y, 0);
}

TEST_F(PointField, KeepsPointsInsideTheRangesAndIgnoresInvalidIndexes) {
    Make(0);
    // With no points the answer is -1 and not 0, so it can't be used as a size without a check.
    EXPECT_EQ(field->GetPointCount(), -1);
    // Both coordinates are out of range and are clamped when read: 250 to the upper x limit 200,
    // and -3 to the lower y limit 0.
    EXPECT_EQ(field->AddPoint(1, {250, -3}, 0, kPointFieldDefaultDrawOrder), 0);
    EXPECT_EQ(field->AddPoint(1, {10, 20}, 0, 2.5f), 1);
    EXPECT_EQ(field->GetPoint(0).x, 200);  // the x range is the field width
    EXPECT_EQ(field->GetPoint(0).y, 0);
    // Flags of 0 are stored as kPointMouseMovable, so a point added without flags can be dragged
    // with the mouse.
    EXPECT_EQ(field->GetPointRecord(0)->flags, kPointMouseMovable);
    EXPECT_EQ(field->GetPointRecord(0)->drawOrder, 0.0f);
    EXPECT_EQ(field->GetPointRecord(1)->drawOrder, 2.5f);
    EXPECT_EQ(field->AddPoint(1, {1, 1}, 0, kPointFieldDefaultDrawOrder), 2);
    // The default draw order is the negated index: point 0 gets 0 and point 2 gets -2. Since
    // higher orders are painted later, earlier points lie above later ones unless an order is
    // given.
    EXPECT_EQ(field->GetPointRecord(2)->drawOrder, -2.0f);

    // Narrowing a range clamps the stored position on the next read.
    field->SetXRange(0, 5, 1, 0);
    EXPECT_EQ(field->GetPoint(1).x, 5);
    // The record is looked at after GetPoint because that read writes the clamped value back: the
    // stored 10 has become 5.
    EXPECT_EQ(field->GetPointRecord(1)->position.x, 5);

    // Three points exist, so 3 is the first index past the end. Setters must ignore such an index,
    // and getters answer zero, false or a null record instead of touching the list.
    for (const int bad : {-1, 3, 1000}) {
        field->SetPoint(bad, {1, 1});
        field->SetPointHidden(bad, true);
        field->SetPointWheelValue(bad, 9);
        field->SetPointInfo(bad, "a", "b", "c", 0, 0);
        field->SetPointValueTexts(bad, 1, 2);
        EXPECT_EQ(field->GetPoint(bad).x, 0);
        EXPECT_FALSE(field->IsPointHidden(bad));
        EXPECT_EQ(field->GetPointWheelValue(bad), 0);
        EXPECT_FALSE(field->SelectPoint(bad, 0, 1));
        EXPECT_EQ(field->GetPointRecord(bad), nullptr);
    }
    EXPECT_FALSE(field->SelectPoint(0, 0, 0));
    // Point 0 carries kPointMouseMovable. Passing that flag refuses the selection, whereas
    // kPointNeverCaught, which the point lacks, lets it through: the argument names flags that
    // rule a point out.
    EXPECT_FALSE(field->SelectPoint(0, kPointMouseMovable, 1));
    EXPECT_TRUE(field->SelectPoint(0, kPointNeverCaught, 1));
    EXPECT_EQ(field->GetSelectedPoint(), 0);
    // A weight of 0 does not stick; the point reads 1 afterwards.
    field->SetPointWeight(0, 0);
    EXPECT_EQ(field->GetPointRecord(0)->weight, 1u);
    field->SetPointBitmapNumber(0, 5);  // no bitmaps: refused
    EXPECT_EQ(field->GetPointRecord(0)->bitmapNumber, 1);
}

TEST_F(PointField, RefusesBadBackgroundsAndBitmapListsAndKeepsSmallerBitmapsEmpty) {
    Make(0);
    CQZ_DIB picture = PointBitmap(20, 0x00FF00);
    EXPECT_FALSE(field->SetBackground(nullptr, nullptr));
    // The picture is 20 × 20. A right edge of 21 is one pixel too far and a left edge of -1 one
    // too early, while 2..12 lies wholly within it.
    const RECT outside{0, 0, 21, 10}, negative{-1, 0, 5, 5}, inside{2, 2, 12, 12};
    EXPECT_FALSE(field->SetBackground(&picture, &outside));
    EXPECT_FALSE(field->HasBackground());
    EXPECT_FALSE(field->SetBackground(&picture, &negative));
    EXPECT_TRUE(field->SetBackground(&picture, &inside));
    EXPECT_TRUE(field->HasBackground());
    EXPECT_FALSE(field->SetBackground(&picture, &outside));
    EXPECT_FALSE(field->HasBackground());  // the refused call dropped the old one

    EXPECT_FALSE(field->SetPointBitmaps(nullptr, 2));
    EXPECT_FALSE(field->SetPointBitmapList(nullptr, 2));
    CQZ_DIB none;
    // A count of 0 is a valid way to have no bitmaps and succeeds, unlike a null pointer with a
    // count of 2.
    EXPECT_TRUE(field->SetPointBitmaps(&none, 0));
    EXPECT_EQ(field->GetPointBitmapCount(), 0u);
    // The second bitmap is smaller than the first, so its entry still counts towards the two but
    // is left without pixels. Bitmap numbers start at 1, which makes number 2 the empty entry.
    CQZ_DIB big = PointBitmap(9, 0xFF), small = PointBitmap(5, 0xFF00);
    CQZ_DIB* list[] = {&big, &small};
    EXPECT_TRUE(field->SetPointBitmapList(list, 2));
    EXPECT_EQ(field->GetPointBitmapCount(), 2u);
    EXPECT_EQ(field->GetPointSize(), 9);  // the last copy had no pixels: the size stays
    // A point of the empty entry is painted as nothing and is still caught.
    const int index = field->AddPoint(2, {50, 50}, 0, 0);  // pixel (50, 50)
    ::InvalidateRect(field->m_hWnd, nullptr, FALSE);
    field->UpdateWindow();
    HDC dc = ::GetDC(field->m_hWnd);
    // Black means that nothing was drawn; a painted second bitmap would have left green here.
    EXPECT_EQ(::GetPixel(dc, 50, 50), 0u);
    ::ReleaseDC(field->m_hWnd, dc);
    POINT at{50, 50};
    EXPECT_EQ(field->HitTest(&at), index);
}

TEST_F(PointField, CatchesByWeightThenDistanceAndNeverFlaggedOrHiddenPoints) {
    Make(0);
    CQZ_DIB bitmap = PointBitmap(10, 0xFF);
    CQZ_DIB* list[] = {&bitmap};
    // The catch radius follows the bitmap size: the squared distance may reach 2 * 10 * 10 = 200,
    // about 14.1 pixels.
    field->SetPointBitmapList(list, 1);  // point size 10: caught within √200 pixels
    const int far = field->AddPoint(1, {50, 50}, 0, 0);   // pixel (50, 50)
    const int near = field->AddPoint(1, {42, 50}, 0, 0);  // pixel (42, 50)
    // HitTest takes the place by address and overwrites it with that of the caught point, which is
    // why it is set again before each later probe.
    POINT at{40, 50};
    EXPECT_EQ(field->HitTest(&at), near);
    EXPECT_EQ(at.x, 42);  // the position became the point's screen position
    // From (40, 50) the far point is 10 pixels away and the near one 2. Both are within the
    // radius, so weight decides before distance and the heavier, farther point wins.
    field->SetPointWeight(far, 2);
    at = POINT{40, 50};
    EXPECT_EQ(field->HitTest(&at), far);
    // The distance is now 20 pixels, and 400 exceeds 200: weight ranks the candidates but does not
    // widen the radius.
    at = POINT{70, 50};
    EXPECT_EQ(field->HitTest(&at), -1);  // beyond the radius even for weight 2
    // HitTest is a query. The hits above left no point selected; selecting takes a press, a
    // joystick button or SelectPoint.
    EXPECT_EQ(field->GetSelectedPoint(), -1);

    field->SetPointFlags(far, kPointNeverCaught);
    // The excluded point is one pixel away with weight 2, yet the other one, 7 pixels off (49
    // against 200), is caught. Flags and hiding are thus applied before weight and distance.
    at = POINT{49, 50};
    EXPECT_EQ(field->HitTest(&at), near);
    field->SetPointHidden(near, true);
    at = POINT{49, 50};
    EXPECT_EQ(field->HitTest(&at), -1);
}

TEST_F(PointField, ADragWithTheXLockMovesOnlyYAndReportsOnAllThreeChannels) {
    Make(QZPF_ENABLE_LOCK_MOVE_X, 200, 100, &owner);
    const int index = field->AddPoint(1, {50, 50}, 0, 0);  // pixel (50, 50)
    // The cursor is brought near the point and the resulting messages are drained, so that the log
    // holds the press alone once it is cleared.
    plat::desktop::MouseMove(52, 51);
    Pump();
    log.clear();
    plat::desktop::MouseButton(VK_LBUTTON, true);
    Pump();
    EXPECT_EQ(field->GetSelectedPoint(), index);
    EXPECT_EQ(::GetCapture(), field->m_hWnd);
    POINT cursor{};
    ::GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 50);  // the press pulled the cursor onto the point
    EXPECT_EQ(cursor.y, 50);
    // The press (with its place before the catch), then the drag step of
    // the cursor's jump (its 0x476 sent), then the press's posted 0x476.
    const Log press{"if down 52,51 0", "l down 0",       "if moved 0",    "l moved 0",
                    "msg 0",           "if pos 50,50 0", "l pos 50,50 0", "msg 0"};
    EXPECT_EQ(log, press);
    log.clear();

    plat::desktop::MouseMove(90, 20);
    Pump();
    // The x lock keeps the value at 50 although the cursor went to 90. Pixel row 20 gives y = 100
    // - 20 = 80. The position reports in the log still carry the cursor's own place, 90,20, and
    // not the point's.
    EXPECT_DOUBLE_EQ(field->GetPoint(index).x, 50);
    EXPECT_DOUBLE_EQ(field->GetPoint(index).y, 80);
    const Log drag{"if moved 0", "l moved 0", "msg 0", "if pos 90,20 0", "l pos 90,20 0"};
    EXPECT_EQ(log, drag);

    // Outside the drag bounds the position is held at their edge.
    Send(WM_MOUSEMOVE, MK_LBUTTON, 90, -40);
    // Row -40 is held at row 0, which is the value 100; extrapolating would have given 140.
    EXPECT_DOUBLE_EQ(field->GetPoint(index).y, 100);

    // A refused move still reports, and stores nothing.
    owner.allow = false;
    log.clear();
    Send(WM_MOUSEMOVE, MK_LBUTTON, 90, 60);
    // Row 60 would have been the value 40. The owner's refusal keeps the 100 from the step before,
    // and both "moved" entries are missing from the log.
    EXPECT_DOUBLE_EQ(field->GetPoint(index).y, 100);
    const Log refused{"msg 0", "if pos 90,60 0", "l pos 90,60 0"};
    EXPECT_EQ(log, refused);
    log.clear();

    // The cursor itself has not moved since (90, 20), because the last two moves were sent
    // straight to the window. It has to be at (90, 60) before the button is let go for the release
    // to report that place.
    plat::desktop::MouseMove(90, 60);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    EXPECT_EQ(field->GetSelectedPoint(), -1);
    EXPECT_FALSE(field->GetPointRecord(index)->grabbed);
    EXPECT_NE(::GetCapture(), field->m_hWnd);
    // The release, then the loss of the capture it gave up.
    const Log release{"msg 0",        "if pos 90,60 0", "l pos 90,60 0", "if up 90,60",
                      "l up",         "if pos 90,60 0", "l pos 90,60 0", "if pos 0,0 -1",
                      "l pos 0,0 -1", "msg 0",          "msg -1"};
    // The first three entries are the queued move, still refused by the owner. The two messages at
    // the end were posted, so they arrive after the position reports of both the release and the
    // capture loss.
    EXPECT_EQ(log, release);
}

TEST_F(PointField, DoubleClickResetsWheelTurnsAndRightClicksReport) {
    Make(QZPF_ENABLE_LEFTDBCLICK | QZPF_ENABLE_RIGHTCLICK, 200, 100, &owner);
    CQZ_DIB bitmap = PointBitmap(10, 0xFF);
    CQZ_DIB* list[] = {&bitmap};
    field->SetPointBitmapList(list, 1);  // caught within √200 pixels
    const int index = field->AddPoint(1, {50, 50}, 0, 0);
    field->SetPointDefault(index, {10, 90});      // pixel (10, 10)
    // The press is far outside the 14-pixel radius, so neither a reset nor a report may follow.
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, 120, 90);  // nothing there: nothing happens
    Pump();
    EXPECT_TRUE(log.empty());
    Send(WM_LBUTTONDBLCLK, MK_LBUTTON, 51, 50);
    Pump();
    EXPECT_DOUBLE_EQ(field->GetPoint(index).x, 10);
    EXPECT_DOUBLE_EQ(field->GetPoint(index).y, 90);
    // Reported at the place the catch moved the cursor to; that jump, a
    // move without the button while a point is selected, ends as a release.
    const Log reset{"if moved 0",  "l moved 0", "if pos 50,50 0", "l pos 50,50 0",
                    "if up 50,50", "l up",      "if pos 50,50 0", "l pos 50,50 0",
                    "msg 0",       "msg 0"};
    EXPECT_EQ(log, reset);

    // The wheel over empty space reports -1; over the point it adds up.
    ::SetCursorPos(150, 80);
    Pump();
    log.clear();
    // The notch count is a signed 16-bit number in the low word, so -120 travels as 0xFF88. The
    // message carries no place (lParam is 0); the field takes it from the cursor, which is why the
    // cursor is set first.
    EXPECT_EQ(::SendMessage(field->m_hWnd, kForwardedWheelMessage,
                            static_cast<WPARAM>(static_cast<uint16_t>(-120)), 0),
              1);
    Pump();
    EXPECT_EQ(field->GetPointWheelValue(index), 0);
    const Log empty{"if pos 150,80 -1", "l pos 150,80 -1", "msg -1"};
    EXPECT_EQ(log, empty);
    ::SetCursorPos(12, 11);
    ::SendMessage(field->m_hWnd, kForwardedWheelMessage,
                  static_cast<WPARAM>(static_cast<uint16_t>(-120)), 0);
    ::SendMessage(field->m_hWnd, kForwardedWheelMessage, 40, 0);
    // The two turns are summed with their signs: -120 + 40 = -80. The cursor at (12, 11) is within
    // the catch radius of the point at (10, 10).
    EXPECT_EQ(field->GetPointWheelValue(index), -80);
    // Messages posted by the wheel turns are drained before the log is cleared, or they would turn
    // up in the right-click log below.
    Pump();
    log.clear();

    Send(WM_RBUTTONDOWN, MK_RBUTTON, 11, 9);
    Pump();
    // The click is reported at its own place, 11,9. Catching the point then pulls the cursor to
    // (10, 10), and that move without the left button ends as a release, just as after the double
    // click.
    const Log right{"if right 11,9 0", "if up 10,10",  "l up", "if pos 10,10 0",
                    "l pos 10,10 0",   "right 11,9 0", "msg 0"};
    EXPECT_EQ(log, right);
}

TEST_F(PointField, MessagesCanBeSwitchedOff) {
    // Right clicks are enabled on purpose: without that flag the missing "right" message would
    // prove nothing about the switch that turns messages off.
    Make(QZPF_DISABLE_MESSAGES | QZPF_ENABLE_RIGHTCLICK, 200, 100, &owner);
    field->AddPoint(1, {50, 50}, 0, 0);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 50, 50);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 60, 50);
    Send(WM_LBUTTONUP, 0, 60, 50);
    // The drag has moved the point to (60, 50), so the right click falls on a point.
    Send(WM_RBUTTONDOWN, MK_RBUTTON, 60, 50);
    Pump();
    for (const std::string& entry : log) {
        // rfind with position 0 looks for the text at the very start, so an entry fails if it
        // begins with "msg" or "right". Entries such as "if right" from the interface are allowed.
        EXPECT_NE(entry.rfind("msg", 0), 0u) << entry;
        EXPECT_NE(entry.rfind("right", 0), 0u) << entry;
    }
}

TEST_F(PointField, InfoTextsAreCutAtCharacterBoundariesAndValuesIgnoreTheLocale) {
    Make(0);
    const int index = field->AddPoint(1, {1, 1}, 0, 0);
    // 62 letters and two 2-byte characters make 66 bytes. Cutting at 63 would keep the first half
    // of an "é", so the text has to stop at 62. The null third text is stored as an empty one.
    std::string text(62, 'a');
    text += "\xC3\xA9\xC3\xA9";  // "éé" reaching past the 63 bytes
    field->SetPointInfo(index, text.c_str(), "B", nullptr, 0x123456, 0x654321);
    EXPECT_EQ(std::string(field->GetPointRecord(index)->infoTexts[0]), std::string(62, 'a'));
    EXPECT_STREQ(field->GetPointRecord(index)->infoTexts[1], "B");
    EXPECT_STREQ(field->GetPointRecord(index)->infoTexts[2], "");
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    // The text behind setlocale's result may be overwritten by the next call, so the name is
    // copied before the locale is changed.
    const std::string saved = before != nullptr ? before : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // where installed, its decimal comma is not used
    // Values are written with one decimal. -2.25 is an exact tie in binary and comes out as "-2.2"
    // by rounding to even; 1e300 would need over 300 digits.
    field->SetPointValueTexts(index, -2.25, 1e300);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_STREQ(field->GetPointRecord(index)->valueTexts[0], "-2.2");
    // A value too long for the field leaves it empty rather than cut.
    EXPECT_STREQ(field->GetPointRecord(index)->valueTexts[1], "");
}

// The five-point picture: 8-pixel bitmaps with magenta corners on black.
struct PointFieldPainting : PointField {
    CQZ_DIB red = PointBitmap(8, RGB(255, 0, 0)), green = PointBitmap(8, RGB(0, 255, 0)),
            blue = PointBitmap(8, RGB(0, 0, 255));
    void Fixture(uint32_t flags) {
        Make(flags, 64, 48);
        CQZ_DIB* list[] = {&red, &green, &blue};
        // Points pick bitmaps by number starting at 1: red is 1, green 2 and blue 3.
        field->SetPointBitmapList(list, 3);
        // The ranges equal the pixel size, so a unit is a pixel and the row is 48 minus the value:
        // {10, 38} lands on (10, 10).
        field->SetXRange(0, 64, 1, 0);
        field->SetYRange(0, 48, 1, 0);
        field->AddPoint(1, {10, 38}, 0, kPointFieldDefaultDrawOrder);  // pixel (10, 10)
        field->AddPoint(2, {14, 34}, 0,
                        kPointFieldDefaultDrawOrder);  // (14, 14): under point 0 (order 0 > -1)
        field->AddPoint(3, {40, 24}, 0, 5.0f);         // (40, 24)
        field->AddPoint(0, {60, 40}, 0, 0);            // number 0: drawn as nothing
        field->AddPoint(4, {30, 5}, 0, 0);             // beyond the list: nothing
    }
    std::vector<COLORREF> Picture() {
        // Invalidating without erase and updating at once makes one synchronous paint, so the
        // pixels read back belong to the current state. They are stored row by row; (x, y) is at y
        // * 64 + x.
        field->Invalidate(FALSE);
        field->UpdateWindow();
        HDC dc = ::GetDC(field->m_hWnd);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) pixels.push_back(::GetPixel(dc, x, y));
        ::ReleaseDC(field->m_hWnd, dc);
        return pixels;
    }
    static std::vector<COLORREF> Expected() {
        std::vector<COLORREF> pixels(64 * 48, 0);
        // An 8-pixel bitmap covers centre - 4 to centre + 3. The magenta corners are transparent,
        // so what lies beneath stays: the red square's corner at (13, 13) shows the green square
        // under it.
        auto square = [&](int cx, int cy, COLORREF c) {
            for (int y = cy - 4; y < cy + 4; ++y)
                for (int x = cx - 4; x < cx + 4; ++x) {
                    const bool corner =
                        (x == cx - 4 || x == cx + 3) && (y == cy - 4 || y == cy + 3);
                    if (!corner) pixels[static_cast<size_t>(y * 64 + x)] = c;
                }
        };
        // Ascending draw order: point 1 (-1), point 0 (0), point 2 (5).
        square(14, 14, RGB(0, 255, 0));
        // Later squares overwrite earlier ones. Red and green overlap in 10..13 on both axes, and
        // red wins there apart from its transparent corner.
        square(10, 10, RGB(255, 0, 0));
        square(40, 24, RGB(0, 0, 255));
        return pixels;
    }
};

TEST_F(PointFieldPainting, BothLayerModelsPaintTheGoldenPictureAtFullAlpha) {
    Fixture(QZPF_INFO_NOINFO);
    EXPECT_EQ(Picture(), Expected());
    // The first window is destroyed before the second is made, so the second picture can't show
    // remains of the first.
    field.reset();
    Fixture(QZPF_INFO_NOINFO | QZPF_USE_MULTI_LAYER_MODEL);
    EXPECT_EQ(Picture(), Expected());
}

// Owner drawing below and above the points, the same in both models.
class StageOwner : public CIQZ_PointFieldInterface {
public:
    // The draw calls in the order they arrive; the test compares the whole list, so an extra or
    // repeated stage fails too.
    std::vector<std::string> stages;
    void DrawBackground(CWnd*, CDC* dc) override {
        stages.push_back("background");
        // Rows 40 to 47 over the full width, drawn in the first stage and thus beneath the points.
        const RECT band{0, 40, 64, 48};
        HBRUSH grey = CreateSolidBrush(RGB(90, 90, 90));
        FillRect(dc->GetSafeHdc(), &band, grey);
        DeleteObject(grey);
    }
    void DrawAfterBackground(CWnd*, CDC*) override { stages.push_back("after"); }
    void PointDrawn(int index, POINT, CDC*) override {
        stages.push_back("point " + std::to_string(index));
    }
    void DrawOverlay(CDC* dc) override {
        stages.push_back("overlay");
        // Columns 0 and 1 over the full height, drawn in the last stage and thus above the points.
        const RECT line{0, 0, 2, 48};
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        FillRect(dc->GetSafeHdc(), &line, white);
        DeleteObject(white);
    }
};

TEST_F(PointFieldPainting, OwnerStagesLieUnderAndOverThePointsInBothModels) {
    std::vector<std::vector<COLORREF>> pictures;
    for (const uint32_t model : {0u, QZPF_USE_MULTI_LAYER_MODEL}) {
        StageOwner stageOwner;
        Make(QZPF_INFO_NOINFO | model, 64, 48, &stageOwner);
        CQZ_DIB* list[] = {&red};
        field->SetPointBitmapList(list, 1);
        field->SetXRange(0, 64, 1, 0);
        field->SetYRange(0, 48, 1, 0);
        field->AddPoint(1, {30, 4}, 0, 0);  // pixel (30, 44), inside the grey band
        field->AddPoint(1, {1, 24}, 0, 0);  // pixel (1, 24), under the white line
        pictures.push_back(Picture());
        const std::vector<std::string> order{"background", "after", "point 0", "point 1",
                                             "overlay"};
        // The list has room for exactly one paint, so adding points and setting ranges must not
        // paint by themselves.
        EXPECT_EQ(stageOwner.stages, order);
        const std::vector<COLORREF>& p = pictures.back();
        EXPECT_EQ(p[44 * 64 + 30], RGB(255, 0, 0));
        EXPECT_EQ(p[46 * 64 + 50], RGB(90, 90, 90));
        EXPECT_EQ(p[24 * 64 + 1], RGB(255, 255, 255));
        // The second point covers columns -3 to 4. Columns 0 and 1 are hidden by the white line,
        // while column 3 is red.
        EXPECT_EQ(p[24 * 64 + 3], RGB(255, 0, 0));
        // The owner is local to the loop body, so the field that points to it has to go before the
        // pass ends.
        field.reset();
    }
    EXPECT_EQ(pictures[0], pictures[1]);
}

TEST_F(PointFieldPainting, CreateAppliesItsRecordAndTheClipKeepsPointsInside) {
    QZPointFieldCreate record;
    EXPECT_EQ(CQZ_PointField(&parent, nullptr, nullptr).Create(nullptr, 80, &record), 0);
    EXPECT_EQ(CQZ_PointField(&parent, nullptr, nullptr).Create(&parent, 80, nullptr), 0);
    // Subclassing takes over an existing child with the given id. No child 80 exists yet, so
    // Create answers 0; the same id succeeds once the static control below has been made.
    record.options = QZPF_OPT_SUBCLASS;
    EXPECT_EQ(CQZ_PointField(&parent, nullptr, nullptr).Create(&parent, 80, &record),
              0);  // no such item

    HWND item = ::CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 0, 0, 64, 48,
                                 parent.m_hWnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(80)),
                                 nullptr, nullptr);
    ASSERT_NE(item, nullptr);
    CQZ_DIB backdrop = PointBitmap(70, RGB(0, 0, 80));
    CQZ_DIB* list[] = {&red};
    record.options = QZPF_OPT_SUBCLASS | QZPF_OPT_INIT | QZPF_OPT_BKGDIB | QZPF_OPT_CLIPPING |
                     QZPF_OPT_INITPICTURES | QZPF_OPT_DRAGGABLERGN;
    record.fieldWindow = &parent;  // the field is the parent's rectangle (200 × 100), clipped below
    record.fieldFlags = QZPF_INFO_NOINFO;
    record.background = &backdrop;
    // A 64 × 48 cut from the 70 × 70 bitmap. Starting at (2, 2) leaves its magenta corners out.
    record.backgroundRect = RECT{2, 2, 66, 50};
    record.clipRect = RECT{0, 0, 32, 48};
    record.bitmaps = list;
    record.bitmapCount = 1;
    record.dragBounds = RECT{1, 2, 3, 4};
    field = std::make_unique<CQZ_PointField>(&parent, nullptr, nullptr);
    ASSERT_EQ(field->Create(&parent, 80, &record), 1);
    // The field took over the existing control instead of making a window of its own, so the
    // handle is the same.
    EXPECT_EQ(field->m_hWnd, item);
    EXPECT_EQ(field->GetFieldRect().right, 200);
    EXPECT_EQ(field->GetDragBounds().right, 3);
    EXPECT_TRUE(field->HasBackground());
    EXPECT_EQ(field->GetPointBitmapCount(), 1u);
    field->SetXRange(0, 200, 1, 0);
    field->SetYRange(0, 100, 1, 0);
    field->AddPoint(1, {10, 90}, 0, 0);  // pixel (10, 10): inside the clip
    field->AddPoint(1, {40, 90}, 0, 0);  // pixel (40, 10): outside it
    // The picture is read as 64 × 48, the size of the control, although the field rectangle used
    // for mapping is 200 × 100.
    const std::vector<COLORREF> picture = Picture();
    EXPECT_EQ(picture[10 * 64 + 10], RGB(255, 0, 0));
    EXPECT_EQ(picture[10 * 64 + 40], RGB(0, 0, 80));  // the background bitmap, not the point
}

TEST_F(PointFieldPainting, ConstantAlphaBlendsThePointsOverTheBackground) {
    Make(QZPF_INFO_NOINFO, 64, 48);
    CQZ_DIB* list[] = {&red};
    field->SetPointBitmapList(list, 1);
    // A second layout call replaces the alpha set by Make. Screen coordinates may be written
    // directly, as the parent is at the origin.
    field->SetLayoutRect(0, 0, 64, 48, 0, QZPF_INFO_NOINFO, 128);
    field->SetXRange(0, 64, 1, 0);
    field->SetYRange(0, 48, 1, 0);
    field->AddPoint(1, {10, 38}, 0, 0);
    const std::vector<COLORREF> picture = Picture();
    const COLORREF c = picture[10 * 64 + 10];
    // Red at 128 of 255 over black gives about 128; the margin of 2 allows for rounding in the
    // blend.
    EXPECT_NEAR(static_cast<int>(c & 0xFF), 128, 2);
    EXPECT_EQ((c >> 8) & 0xFF, 0u);
    EXPECT_EQ(picture[0], 0u);
}

TEST_F(PointFieldPainting, TheMultiLayerModelShowsTheInfoBoxOverThePoints) {
    Make(QZPF_USE_MULTI_LAYER_MODEL, 64, 48);
    CQZ_DIB* list[] = {&red};
    field->SetPointBitmapList(list, 1);
    field->SetXRange(0, 64, 1, 0);
    field->SetYRange(0, 48, 1, 0);
    const int index =
        field->AddPoint(1, {40, 8}, 0, 0);  // pixel (40, 40): the box spans (0, 0) .. (85, 25)
    field->SetPointInfo(index, "", "", "", RGB(0, 255, 0), RGB(0, 0, 0));
    ::SendMessage(field->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 40));
    const std::vector<COLORREF> picture = Picture();
    // The fill is the first colour passed to SetPointInfo. The box is drawn because the press
    // grabbed the point and the flags lack QZPF_INFO_NOINFO.
    EXPECT_EQ(picture[10 * 64 + 30], RGB(0, 255, 0));  // inside the box
    EXPECT_EQ(picture[40 * 64 + 40], RGB(255, 0, 0));  // the point stays drawn
    ::SendMessage(field->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(40, 40));
}

// Counts the copies to the window while still making them, so the same run can check both the
// number of copies and the pixels.
class CountingField : public CQZ_PointField {
public:
    using CQZ_PointField::CQZ_PointField;
    int presented = 0;

protected:
    void PresentPicture(HDC paint, HDC picture, int width, int height) override {
        ++presented;
        CQZ_PointField::PresentPicture(paint, picture, width, height);
    }
};

TEST_F(PointFieldPainting, ASingleLayerPaintCopiesOnceAndTheInfoBoxStaysInsideTheField) {
    auto counting = std::make_unique<CountingField>(&parent, nullptr, nullptr);
    QZPointFieldCreate record;
    record.options = QZPF_OPT_CREATE | QZPF_OPT_INIT;
    record.style = WS_CHILD | WS_VISIBLE;
    record.rect = RECT{0, 0, 64, 48};
    ASSERT_EQ(counting->Create(&parent, 78, &record), 1);
    // Ownership moves to the fixture's field on the next line; this plain pointer keeps the
    // counter within reach and is valid as long as that field lives.
    CountingField* raw = counting.get();
    field = std::move(counting);
    field->SetLayoutRect(0, 0, 64, 48, 0, 0, -1);
    CQZ_DIB* list[] = {&red};
    field->SetPointBitmapList(list, 1);
    field->SetXRange(0, 64, 1, 0);
    field->SetYRange(0, 48, 1, 0);
    const int index = field->AddPoint(1, {3, 45}, 0, 0);  // pixel (3, 3), near the corner
    field->SetPointInfo(index, "Gain", "x", "y", RGB(255, 255, 255), RGB(0, 0, 0));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 3, 3);
    std::vector<COLORREF> picture = Picture();
    // One copy in total, so the press before it only asked for a paint and did not make one.
    EXPECT_EQ(raw->presented, 1);
    // The box is pinned at (0, 0): its outline (white + 100 keeps the low bytes) and its white
    // inside.
    EXPECT_EQ(picture[0], (0xFFFFFFu + 100) & 0xFFFFFFu);
    EXPECT_EQ(picture[20 * 64 + 60], RGB(255, 255, 255));
    // The grabbed mark was used up: the next paint shows no box.
    picture = Picture();
    EXPECT_EQ(raw->presented, 2);
    EXPECT_EQ(picture[20 * 64 + 60], 0u);
}

// A joystick stand-in behind the device interface: it hands out event
// records whenever the test changes its state.
struct StickState {
    // Position in raw units from 0 to 1000. The fixture owns the state and the fake device keeps a
    // pointer to it, so the state outlives any device the field opens and closes.
    int x = 0, y = 0;
    bool button = false;
    bool changed = false;
    // Models an unplugged device: reads fail and opening is refused until it is cleared.
    bool gone = false;
    int opens = 0;
};

class FakeStick : public plat::devices::JoystickDevice {
public:
    explicit FakeStick(StickState* s) : s_(s) {}
    Axis AxisInfo(int axis) override { return Axis{0, 1000, axis == 0 ? s_->x : s_->y}; }
    // Follows the three results a device read can have: -1 when the device is lost, 0 when nothing
    // is new, else a byte count. A change is handed out once, as x, y, button and the SYN_REPORT
    // that closes the batch.
    ptrdiff_t Read(void* buffer, size_t size) override {
        if (s_->gone) return -1;
        if (!s_->changed) return 0;
        s_->changed = false;
        input_event events[4] = {};
        events[0].type = EV_ABS, events[0].code = ABS_X, events[0].value = s_->x;
        events[1].type = EV_ABS, events[1].code = ABS_Y, events[1].value = s_->y;
        events[2].type = EV_KEY, events[2].code = BTN_TRIGGER, events[2].value = s_->button ? 1 : 0;
        events[3].type = EV_SYN, events[3].code = SYN_REPORT;
        if (size < sizeof events) return 0;
        std::memcpy(buffer, events, sizeof events);
        return static_cast<ptrdiff_t>(sizeof events);
    }

private:
    StickState* s_;
};

class StickField : public CQZ_PointField {
public:
    StickState* stick = nullptr;
    StickField(CWnd* owner, CIQZ_PointFieldInterface* i) : CQZ_PointField(owner, nullptr, i) {}

protected:
    // Replaces the search for a real device. Opens are counted past the refusal, so a failed
    // attempt leaves the count as it was.
    bool OpenJoystick(plat::devices::Joystick& joystick) override {
        if (stick == nullptr || stick->gone) return false;
        ++stick->opens;
        return joystick.Start(std::make_unique<FakeStick>(stick));
    }
};

struct PointFieldJoystick : PointField {
    StickState state;
    StickField* stickField = nullptr;
    bool before = false;
    void SetUp() override {
        PointField::SetUp();
        // The joystick switch is shared by all fields and not part of one, so its earlier value is
        // kept and put back after the field is gone.
        before = SetJoystickInput(true);
    }
    void TearDown() override {
        PointField::TearDown();
        SetJoystickInput(before);
    }
    void MakeStick(CWnd* ownerWindow, uint32_t flags) {
        auto made = std::make_unique<StickField>(ownerWindow, &owner);
        // Has to come before the layout call, because the flags there switch the joystick on, and
        // a null stick makes OpenJoystick refuse.
        made->stick = &state;
        QZPointFieldCreate record;
        record.options = QZPF_OPT_CREATE;
        record.style = WS_CHILD | WS_VISIBLE;
        record.rect = RECT{0, 0, 200, 100};
        ASSERT_EQ(made->Create(&parent, 79, &record), 1);
        stickField = made.get();
        // An earlier field is destroyed here, after the new one was created, so two children with
        // id 79 exist for a moment.
        field = std::move(made);
        field->SetLayoutRect(0, 0, 200, 100, 0, flags, -1);
        field->AddPointFieldListener(&listener, 0);
    }
    // Field pixels as the stand-in's raw 0..1000 values.
    void Move(int px, int py, bool button) {
        // The 200 × 100 pixels are spread over 0..1000 on each axis: pixel (48, 50) is sent as 240
        // and 500. The timer message is sent by hand, so the poll runs at once and not at the
        // timer's pace.
        state.x = px * 5, state.y = py * 10, state.button = button, state.changed = true;
        ::SendMessage(field->m_hWnd, WM_TIMER, kPointFieldJoystickTimer, 0);
    }
};

TEST_F(PointFieldJoystick, AFakeJoystickCatchesAndDragsAJoystickMovablePoint) {
    MakeStick(&parent, QZPF_ENABLE_JOYSTICK);
    ASSERT_TRUE(field->IsJoystickActive());
    const int index = field->AddPoint(1, {50, 50}, kPointJoystickMovable, 0);
    const int mouseOnly = field->AddPoint(1, {150, 50}, 0, 0);
    Move(48, 50, true);
    EXPECT_EQ(field->GetSelectedPoint(), index);
    // The joystick's place stays at 48 even though the caught point is at 50.
    EXPECT_EQ(field->GetJoystickPosition().x, 48);
    Move(100, 30, true);
    EXPECT_DOUBLE_EQ(field->GetPoint(index).x, 100);
    EXPECT_DOUBLE_EQ(field->GetPoint(index).y, 70);
    Move(100, 30, false);
    EXPECT_EQ(field->GetSelectedPoint(), -1);
    EXPECT_NE(std::find(log.begin(), log.end(), "if down 48,50 0"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "if up 100,30"), log.end());

    // The cross at the joystick's place is drawn with the picture.
    ::InvalidateRect(field->m_hWnd, nullptr, FALSE);
    field->UpdateWindow();
    HDC dc = ::GetDC(field->m_hWnd);
    // The joystick rests at (100, 30), so these two pixels are 8 to its right and 8 above it, on
    // the arms of the cross. No bitmaps are set, so the red can't come from a point.
    EXPECT_EQ(::GetPixel(dc, 108, 30), RGB(255, 0, 0));
    EXPECT_EQ(::GetPixel(dc, 100, 22), RGB(255, 0, 0));
    ::ReleaseDC(field->m_hWnd, dc);

    // A point without the joystick flag is caught but stays where it is.
    Move(150, 50, true);
    EXPECT_EQ(field->GetSelectedPoint(), mouseOnly);
    Move(170, 60, true);
    EXPECT_DOUBLE_EQ(field->GetPoint(mouseOnly).x, 150);
    Move(170, 60, false);

    // Lost input re-acquires once; with no device back the poll ends quietly.
    EXPECT_EQ(state.opens, 1);
    state.gone = true;
    Move(10, 10, false);
    // The read failed and the reopening was refused, so the place from the last good poll, 170,
    // stands.
    EXPECT_EQ(field->GetJoystickPosition().x, 170);
    state.gone = false;
    Move(20, 10, false);
    EXPECT_EQ(state.opens, 2);
    EXPECT_EQ(field->GetJoystickPosition().x, 20);

    // Deactivated, the field gives the device up; activated, it takes it again.
    field->OnActivateJoystick(false, nullptr, false);
    // The device is not polled while the field is inactive, so the new position is ignored and the
    // place stays at 20.
    Move(30, 10, false);
    EXPECT_EQ(field->GetJoystickPosition().x, 20);
    EXPECT_EQ(state.opens, 2);
    field->OnActivateJoystick(true, nullptr, true);  // minimised: nothing
    Move(30, 10, false);
    EXPECT_EQ(field->GetJoystickPosition().x, 20);
    field->OnActivateJoystick(true, nullptr, false);
    EXPECT_EQ(state.opens, 3);
    Move(30, 10, false);
    EXPECT_EQ(field->GetJoystickPosition().x, 30);
}

TEST_F(PointFieldJoystick, JoystickControlStaysOffWhenRefusedOrAbsent) {
    SetJoystickInput(false);
    MakeStick(&parent, QZPF_ENABLE_JOYSTICK);
    EXPECT_FALSE(field->IsJoystickActive());
    SetJoystickInput(true);
    // The window parent is still there; what is missing is the owner window given to the
    // constructor, and that alone keeps the joystick off.
    MakeStick(nullptr, QZPF_ENABLE_JOYSTICK);  // no owner window
    EXPECT_FALSE(field->IsJoystickActive());
    state.gone = true;  // no device attached
    MakeStick(&parent, QZPF_ENABLE_JOYSTICK);
    EXPECT_FALSE(field->IsJoystickActive());
    // The plain field looks among the machine's event devices; on a machine
    // without a joystick that fails too.
    Make(QZPF_ENABLE_JOYSTICK);
    plat::devices::Joystick probe;
    // Whether a joystick is attached depends on the machine, so the field is compared with a
    // direct attempt to start one and not with a fixed answer.
    EXPECT_EQ(field->IsJoystickActive(), probe.Start());
}

}  // namespace point_field_test
