// The shuttle and jog controls under a preview, on the real window layer
// (headless, scripted pointer and keys) and a real play unit (the null
// device, the virtual clock): the band pictures written as JPEGs and found
// in the program's data, the band drawing against golden pictures, the
// shuttle's speed for its deflection and its spring back, the jog's frames
// per drag and per wheel notch, and the wheel that leaves the focus alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/preview/ui/tests/shuttle_controls_fixture.h"
#include "app/preview/transport_shuttle.h"
#include "app/preview/ui/band_drawing.h"
#include "app/preview/ui/band_pictures.h"
#include "app/preview/ui/shuttle_control.h"
#include "core/messages/tests/message_box_test_support.h"
#include "core/usage/feature_use.h"
#include "model/markers/play_cursor.h"
#include "model/timecode/time_units.h"
#include "platform/afx/wnd.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"
#include "platform/desktop/painting.h"
#include "platform/fs/tests/test_folder.h"
#include "platform/gdi/gdi.h"
#include "platform/image/jpeg.h"
#include "platform/image/picture_file.h"
#include "platform/ui/input_state.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_tree.h"

namespace {

using shuttle_controls_test::kHeight;
using shuttle_controls_test::kLeft;
using shuttle_controls_test::kTop;
using shuttle_controls_test::kWidth;
using shuttle_controls_test::Pump;
using shuttle_controls_test::ShuttleControls;
namespace fs = std::filesystem;
using vidcraft::image::Layout;
using vidcraft::image::Picture;

// A band of 16 × 2 whose blue grows and red falls by 16 a column and whose
// green tells the row (0 at the top, 100 below): every column and the row
// order can be read back from a drawing.
Picture TestBand() {
    Picture p;
    p.width = 16;
    p.height = 2;
    p.layout = Layout::Bgr24;
    p.stride = 48;
    p.pixels.assign(p.stride * 2, 0);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 16; ++x) {
            uint8_t* px = p.Row(y) + x * 3;
            px[0] = static_cast<uint8_t>(x * 16);
            px[1] = static_cast<uint8_t>(y * 100);
            px[2] = static_cast<uint8_t>(255 - x * 16);
        }
    }
    return p;
}

TEST(ShuttleBand, DrawsFlatAndOnACylinderAsTheGoldenPictures) {
    // Blue and red of the six target columns (independently worked out from
    // the band's geometry); 0.95 is drawn as 0.9, the limit.
    const struct {
        double value;
        bool cylinder;
        int blue[6];
        int red[6];
    } golden[] = {
        {0, false, {80, 96, 112, 128, 144, 160}, {175, 159, 143, 127, 111, 95}},
        {0.5, false, {43, 59, 75, 91, 107, 123}, {212, 196, 180, 164, 148, 132}},
        {-1.0, false, {155, 171, 187, 203, 219, 235}, {100, 84, 68, 52, 36, 20}},
        {0, true, {80, 105, 112, 128, 142, 166}, {175, 150, 143, 127, 113, 89}},
        {0.5, true, {48, 73, 80, 96, 110, 134}, {207, 182, 175, 159, 145, 121}},
        {0.95, true, {18, 43, 59, 74, 89, 113}, {237, 212, 196, 181, 166, 142}},
        {0.9, true, {18, 43, 59, 74, 89, 113}, {237, 212, 196, 181, 166, 142}},
    };
    const Picture band = TestBand();
    Picture out;
    for (const auto& g : golden) {
        DrawShuttleBand(band, g.value, g.cylinder, 6, 2, out);
        ASSERT_EQ(out.width, 6);
        ASSERT_EQ(out.height, 2);
        for (int j = 0; j < 6; ++j) {
            for (int y = 0; y < 2; ++y) {
                const uint8_t* px = out.Row(y) + j * 3;
                EXPECT_EQ(px[0], g.blue[j]) << g.value << (g.cylinder ? " cylinder" : " flat") << " column " << j;
                EXPECT_EQ(px[1], y * 100) << "row " << y;
                EXPECT_EQ(px[2], g.red[j]) << g.value << " column " << j;
            }
        }
    }
}

// Seen on a cylinder a narrow band of a long picture spans hundreds of
// picture columns per band column; they are all averaged.
TEST(ShuttleBand, AveragesSpansOfHundredsOfColumns) {
    Picture band;
    band.width = 2400;
    band.height = 1;
    band.layout = Layout::Bgr24;
    band.stride = 2400 * 3;
    band.pixels.assign(band.stride, 0);
    for (int x = 0; x < band.width; ++x) band.pixels[static_cast<size_t>(x) * 3] = static_cast<uint8_t>(x * 255 / 2399);
    Picture out;
    DrawShuttleBand(band, 0.0, true, 3, 1, out);
    const int blue[] = {88, 127, 162};
    for (int j = 0; j < 3; ++j) EXPECT_EQ(out.Row(0)[j * 3], blue[j]) << j;
}

TEST(ShuttleBand, RedrawsInPlaceAndLeavesATargetBlackWithoutABand) {
    const Picture band = TestBand();
    Picture out;
    DrawShuttleBand(band, 0.2, true, 300, 2, out);
    const uint8_t* memory = out.pixels.data();
    for (double v = -1; v <= 1; v += 0.25) DrawShuttleBand(band, v, false, 300, 2, out);
    EXPECT_EQ(out.pixels.data(), memory);  // a drag allocates nothing
    DrawShuttleBand(Picture{}, 0.0, true, 4, 2, out);
    for (uint8_t byte : out.pixels) EXPECT_EQ(byte, 0);
    DrawShuttleBand(band, 0.0, true, 0, 0, out);
    EXPECT_TRUE(out.pixels.empty());
}

TEST(ShuttleBandPictures, AreTwentyFourBitJpegsOfTheBandsSize) {
    TestFolder data;
    std::string error;
    ASSERT_TRUE(WriteBandPictures(data.Path(), &error)) << error;
    for (const char* name : {"shuttle-band.jpg", "jog-band.jpg"}) {
        const std::string path = data.Path() + "/Bitmaps/newtrako/" + name;
        bool read_ok = false;
        const std::vector<uint8_t> bytes = vidcraft::image::ReadWholeFile(path, &read_ok);
        ASSERT_TRUE(read_ok) << name;
        EXPECT_EQ(vidcraft::image::DetectFormat(bytes), vidcraft::image::Format::Jpeg);
        Picture read;
        ASSERT_EQ(vidcraft::image::LoadPictureFile(path, {}, read), vidcraft::image::Status::Ok);
        EXPECT_EQ(read.width, kBandPictureWidth);
        EXPECT_EQ(read.height, kBandPictureHeight);
        EXPECT_EQ(read.layout, Layout::Bgr24);
    }
    EXPECT_FALSE(WriteBandPictures("/proc/no-such-folder", &error));
    EXPECT_NE(error, "");
}

TEST_F(ShuttleControls, TheShuttleRunsAtTenToTheDeflectionLessOneAndSpringsBack) {
    CVovevShuttleControl_CButton shuttle;
    Make(shuttle);
    ASSERT_TRUE(shuttle.HasBandImage());
    EXPECT_FALSE(shuttle.IsCylinder());
    CTransportShuttleButtons& driver = TransportShuttleButtons();
    // A deflection d is a drag of d half-widths.
    const struct {
        double deflection, speed;
    } cases[] = {{-1, -9}, {-0.5, -2}, {0, 0}, {0.5, 2}, {1, 9}};
    for (const auto& c : cases) {
        Press(100);
        ASSERT_TRUE(driver.IsActive());
        EXPECT_EQ(driver.ButtonMode(), kShuttleButtonKeyboard);
        // Pressed and not moved yet: the position stands.
        EXPECT_DOUBLE_EQ(driver.GetSpeed(), 0.0) << c.deflection;
        MoveTo(100 + static_cast<int>(c.deflection * kWidth / 2));
        EXPECT_NEAR(shuttle.Value(), c.deflection, 1e-9);
        EXPECT_DOUBLE_EQ(driver.GetSpeed(), c.speed) << c.deflection;
        Release();
        EXPECT_FALSE(driver.IsActive());
        EXPECT_EQ(driver.ButtonMode(), kShuttleButtonNone);
        EXPECT_EQ(shuttle.Value(), 0.0);
    }
    EXPECT_EQ(vidcraft::FeatureUseCount("SESSION", "UseShuttleMode"), 5);

    // The speed moves the position on the program's clock, Shift ×10 at once.
    const double start = Cursor();
    Press(100);
    MoveTo(150);  // 0.5: 2.16 on the scale's 2.0
    Tick(200);
    EXPECT_NEAR(Cursor(), start + 2.0 * 48 * 200, 48 * 40);
    Shift(true);
    EXPECT_DOUBLE_EQ(driver.GetSpeed(), 20.0);
    Shift(false);
    EXPECT_DOUBLE_EQ(driver.GetSpeed(), 2.0);
    Release();
    EXPECT_FALSE(driver.IsActive());
    // Far out the speed stays at the limit of two decades.
    EXPECT_DOUBLE_EQ(ShuttleSpeedForValue(-2.3, false), -99.0);
    EXPECT_DOUBLE_EQ(ShuttleSpeedForValue(5, true), 990.0);
}

TEST_F(ShuttleControls, AJogDragMovesFifteenFramesAUnitAndShiftFiveTimesAsFar) {
    CVovevJogControl_CButton jog;
    Make(jog);
    ASSERT_TRUE(jog.IsCylinder());
    CTransportShuttleButtons& driver = TransportShuttleButtons();
    const double start = Cursor();
    Press(50);
    ASSERT_TRUE(driver.IsActive());
    EXPECT_EQ(driver.ButtonMode(), kShuttleButtonJogDrag);
    EXPECT_EQ(driver.GetSpeed(), 0.0);
    MoveTo(100);  // a quarter of the width: 0.5 units, 7.5 frames
    EXPECT_NEAR(jog.Value(), 0.5, 1e-9);
    Tick(200);  // the jog holds its place between moves
    EXPECT_NEAR(Cursor(), start + 7.5 * frame_, 1);
    Release();
    EXPECT_FALSE(driver.IsActive());
    EXPECT_EQ(jog.Value(), 0.0);
    EXPECT_DOUBLE_EQ(driver.GetSpeed(), 0.0);  // the speed the stopped project's shuttle began with
    EXPECT_NEAR(Cursor(), start + 7.5 * frame_, 1);

    const double second = Cursor();
    Shift(true);
    Press(50);
    MoveTo(70);  // a tenth of the width: 1 unit with Shift
    EXPECT_NEAR(jog.Value(), 1.0, 1e-9);
    EXPECT_NEAR(Cursor(), second + 15 * frame_, 1);
    Release();
    Shift(false);
    EXPECT_EQ(vidcraft::FeatureUseCount("SESSION", "UseJogMode"), 2);
}

TEST_F(ShuttleControls, TheWheelOverTheJogStepsAFramePerNotchAndLeavesTheFocusAlone) {
    CVovevJogControl_CButton jog;
    Make(jog);
    CWnd other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_CHILD | WS_VISIBLE, 0, 50, 100, 20, parent_.m_hWnd,
                               nullptr));
    other.SetFocus();
    CTransportShuttleButtons& driver = TransportShuttleButtons();
    const double start = Cursor();
    MoveTo(60);
    plat::desktop::MouseWheel(120);  // a forward notch: one frame back
    Pump();
    EXPECT_EQ(::GetFocus(), other.m_hWnd);
    EXPECT_FALSE(driver.IsActive());  // each notch is a whole move
    EXPECT_NEAR(Cursor(), start - frame_, 1);
    plat::desktop::MouseWheel(-240);
    Pump();
    EXPECT_NEAR(Cursor(), start + frame_, 1);
    Shift(true);
    plat::desktop::MouseWheel(120);
    Pump();
    Shift(false);
    EXPECT_NEAR(Cursor(), start - 4 * frame_, 1);
    EXPECT_EQ(::GetFocus(), other.m_hWnd);
    EXPECT_EQ(vidcraft::FeatureUseCount("SESSION", "UseJogModeMouseweel"), 3);

    // During a drag the wheel adds to the dragged value.
    const double held = Cursor();
    Press(50);
    MoveTo(100);  // +7.5 frames
    plat::desktop::MouseWheel(-120);
    Pump();
    EXPECT_NEAR(jog.Value(), 0.5 + 1.0 / 15, 1e-9);
    EXPECT_NEAR(jog.WheelTotal(), 1.0 / 15, 1e-9);
    EXPECT_NEAR(Cursor(), held + 8.5 * frame_, 1);
    Release();
    EXPECT_FALSE(driver.IsActive());
}

TEST_F(ShuttleControls, AMissingBandSaysSoOnceAndLeavesABlankControlThatStillDrives) {
    std::filesystem::remove(data_.Path() + "/Bitmaps/newtrako/shuttle-band.jpg");
    message_box_test::ScopedMessageBoxRecorder boxes;
    CVovevShuttleControl_CButton shuttle;
    Make(shuttle);
    ASSERT_EQ(boxes.ui.shown.size(), 1u);
    EXPECT_EQ(boxes.ui.shown[0].text, "\"Bitmaps\\newtrako\\shuttle-band.jpg\" missing.");
    EXPECT_FALSE(shuttle.HasBandImage());
    Press(100);
    MoveTo(150);
    EXPECT_TRUE(shuttle.BandDrawing().pixels.empty());  // nothing drawn
    EXPECT_DOUBLE_EQ(TransportShuttleButtons().GetSpeed(), 2.0);
    Release();
    EXPECT_EQ(boxes.ui.shown.size(), 1u);

    // A band named in another letter case is found all the same.
    std::filesystem::rename(data_.Path() + "/Bitmaps/newtrako", data_.Path() + "/Bitmaps/NEWTRAKO");
    CVovevJogControl_CButton jog;
    ASSERT_TRUE(jog.Create("", WS_CHILD | WS_VISIBLE, RECT{0, 30, 100, 54}, &parent_, 52420));
    EXPECT_TRUE(jog.HasBandImage());
    EXPECT_EQ(boxes.ui.shown.size(), 1u);
}

// A frame picture of 12 × 12: a red ring of 3 pixels around green, inside
// a blue margin of 1; the frame is its part inside (1, 1, 11, 11).
TEST_F(ShuttleControls, AFramePictureIsDrawnAroundTheBandWithItsCornersAsTheyAre) {
    Picture frame;
    frame.width = frame.height = 12;
    frame.layout = Layout::Bgr24;
    frame.stride = 36;
    frame.pixels.assign(36 * 12, 0);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            uint8_t* px = frame.Row(y) + x * 3;
            const bool margin = x == 0 || y == 0 || x == 11 || y == 11;
            const bool ring = x < 4 || y < 4 || x > 7 || y > 7;
            px[0] = margin ? 255 : 0;
            px[1] = !margin && !ring ? 255 : 0;
            px[2] = !margin && ring ? 255 : 0;
        }
    }
    const RECT outer{1, 1, 11, 11};
    const RECT inner{4, 4, 8, 8};
    CVovevShuttleControl_CButton shuttle;
    shuttle.SetBorders(inner, outer, &frame);
    ASSERT_TRUE(shuttle.HasOverlay());
    Make(shuttle);
    Press(100);
    MoveTo(120);  // drawn at once
    HDC dc = ::GetDC(shuttle.m_hWnd);
    EXPECT_EQ(::GetPixel(dc, 0, 0), RGB(255, 0, 0));               // corner
    EXPECT_EQ(::GetPixel(dc, 100, 1), RGB(255, 0, 0));             // top side, stretched
    EXPECT_EQ(::GetPixel(dc, kWidth - 1, kHeight - 1), RGB(255, 0, 0));
    const Picture& drawn = shuttle.BandDrawing();
    ASSERT_EQ(drawn.width, kWidth - 6);  // the band inside the frame's sides
    ASSERT_EQ(drawn.height, kHeight - 6);
    const uint8_t* px = drawn.Row(5) + 50 * 3;
    EXPECT_EQ(::GetPixel(dc, 53, 8), RGB(px[2], px[1], px[0]));
    ::ReleaseDC(shuttle.m_hWnd, dc);
    Release();
    // A frame rectangle leaving the picture gives no frame.
    shuttle.SetBorders(inner, RECT{1, 1, 13, 11}, &frame);
    EXPECT_FALSE(shuttle.HasOverlay());
}

TEST_F(ShuttleControls, AButtonOfADialogTakenOverBecomesAJog) {
    const HWND item = ::CreateWindowEx(0, "Button", "", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON | BS_OWNERDRAW, 0, 0,
                                       kWidth, kHeight, parent_.m_hWnd, reinterpret_cast<HMENU>(52419), nullptr,
                                       nullptr);
    ASSERT_NE(item, nullptr);
    CVovevJogControl_CButton jog;
    ASSERT_TRUE(jog.SubclassDlgItem(52419, &parent_));
    EXPECT_TRUE(jog.HasBandImage());
    EXPECT_EQ(::GetWindowLongPtr(item, GWL_STYLE) & 0xFFFF, 0);
    const double start = Cursor();
    Press(50);
    MoveTo(100);
    EXPECT_NEAR(Cursor(), start + 7.5 * frame_, 1);
    Release();
    EXPECT_FALSE(TransportShuttleButtons().IsActive());
    jog.DestroyWindow();
}

// A jog whose object goes with its window, as the transport bar makes it.
class CountedJog : public CVovevJogControl_CButton {
public:
    ~CountedJog() override { ++gone; }
    static inline int gone = 0;
};

TEST_F(ShuttleControls, TheBarsJogFollowsThePlayPositionAndGoesWithItsWindow) {
    CountedJog::gone = 0;
    auto* jog = new CAutoDeleteControl<CControlIsPlayPositionDependant<CountedJog>>();
    Make(*jog);
    ASSERT_TRUE(AddPlayPositionDependentWindow(jog->m_hWnd));
    EXPECT_EQ(UpdatePlayPositionDependentWindows(), 1u);
    const HWND window = jog->m_hWnd;
    ::DestroyWindow(window);
    EXPECT_EQ(CountedJog::gone, 1);
    EXPECT_EQ(UpdatePlayPositionDependentWindows(), 0u);
    MSG wheel{};
    wheel.message = WM_MOUSEWHEEL;
    wheel.wParam = static_cast<WPARAM>(120) << 16;
    wheel.lParam = MAKELPARAM(kLeft + 50, kTop + 10);
    EXPECT_FALSE(TransportPreTranslateMessage(&wheel));  // the wheel routing forgot it
}

// Another window taking the mouse mid-drag ends the drag as a release does:
// the shuttle would otherwise run on with no button held.
TEST_F(ShuttleControls, ADragWhoseMouseIsTakenAwayEndsAsAtARelease) {
    CVovevShuttleControl_CButton shuttle;
    Make(shuttle);
    CTransportShuttleButtons& driver = TransportShuttleButtons();
    Press(100);
    MoveTo(150);
    ASSERT_DOUBLE_EQ(driver.GetSpeed(), 2.0);
    ::SetCapture(parent_.m_hWnd);
    EXPECT_FALSE(driver.IsActive());
    EXPECT_EQ(driver.ButtonMode(), kShuttleButtonNone);
    EXPECT_EQ(shuttle.Value(), 0.0);
    ::ReleaseCapture();
    Release();  // the late release changes nothing
    EXPECT_FALSE(driver.IsActive());
}

TEST_F(ShuttleControls, ADragOverAControlWithoutWidthChangesNothing) {
    CVovevJogControl_CButton jog;
    Make(jog, 0);
    const double start = Cursor();
    ::SendMessage(jog.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, 5));
    ::SendMessage(jog.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50, 5));
    EXPECT_EQ(jog.Value(), 0.0);
    ::SendMessage(jog.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(50, 5));
    EXPECT_NEAR(Cursor(), start, 1);
    EXPECT_FALSE(TransportShuttleButtons().IsActive());
}

TEST_F(ShuttleControls, TheWindowShowsTheBandAsDrawnTopRowAtTheTop) {
    CVovevShuttleControl_CButton shuttle;
    Make(shuttle);
    Press(100);
    MoveTo(130);  // redrawn at once through the window's context
    const Picture& drawn = shuttle.BandDrawing();
    ASSERT_EQ(drawn.width, kWidth);
    ASSERT_EQ(drawn.height, kHeight);
    HDC dc = ::GetDC(shuttle.m_hWnd);
    for (int y : {0, 5, kHeight - 1}) {
        for (int x : {0, 37, 100, kWidth - 1}) {
            const uint8_t* px = drawn.Row(y) + x * 3;
            EXPECT_EQ(::GetPixel(dc, x, y), RGB(px[2], px[1], px[0])) << x << "," << y;
        }
    }
    ::ReleaseDC(shuttle.m_hWnd, dc);
    Release();
}

}  // namespace
