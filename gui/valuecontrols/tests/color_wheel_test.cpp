// The colour wheel as a real child window: percent and polar places both
// ways, the rim, double clicks, the three wheel modes, its generated disc
// against hand-worked pixels and a second HSV formula, and its paint.
#include "gui/valuecontrols/color_wheel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"
#include "platform/desktop/painting.h"

namespace color_wheel_test {

class Counts : public CQZ_ColorWheelListener {
public:
    int changed = 0, finished = 0, zoomed = 0;
    CQZ_ColorWheel* wheel = nullptr;
    bool refusedInside = false;
    void OnColorChanged(CQZ_Sender*) override {
        ++changed;
        // A place set from inside a notification is refused.
        if (wheel != nullptr && !wheel->SetPointPercent(0, 0)) refusedInside = true;
    }
    void OnColorChangeFinished(CQZ_Sender*) override { ++finished; }
    void OnZoomChanged(CQZ_Sender*) override { ++zoomed; }
};

CQZ_DIB Solid(int w, int h, COLORREF colour) {
    CQZ_DIB dib;
    dib.CreateFromParams(w, h, 24, 0);
    dib.Fill(colour);
    return dib;
}

struct ColorWheel : testing::Test {
    CWnd parent;
    std::unique_ptr<CQZ_ColorWheel> wheel;
    Counts counts;
    CQZ_DIB reticle = Solid(8, 8, RGB(0, 0, 255));

    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        plat::desktop::ResetInput();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100,
                                    nullptr, nullptr));
    }
    void TearDown() override {
        wheel.reset();
        parent.DestroyWindow();
    }
    void Make(uint32_t flags, int size = 64, bool withReticle = true) {
        wheel = std::make_unique<CQZ_ColorWheel>();
        QZColorWheelDesign record;
        record.options =
            QZCW_OPT_CREATE | QZCW_OPT_INIT | (withReticle ? QZCW_OPT_RETICLE_GRAPHICS : 0);
        record.unset2 = WS_CHILD | WS_VISIBLE;
        record.unset1[2] = static_cast<uint32_t>(size);
        record.unset1[3] = static_cast<uint32_t>(size);
        record.flags = flags;
        record.background = &reticle;
        ASSERT_EQ(wheel->Create(&parent, 90, &record), 1);
        counts.wheel = wheel.get();
        wheel->AddColorWheelListener(&counts, 0);
    }
    std::pair<float, float> Percent() {
        float x = NAN, y = NAN;
        EXPECT_TRUE(wheel->GetPointPercent(&x, &y));
        return {x, y};
    }
    std::pair<float, float> Polar() {
        float a = NAN, s = NAN;
        EXPECT_TRUE(wheel->GetPointPolar(&a, &s));
        return {a, s};
    }
    void Wheel(int delta, UINT keys) {
        ::SendMessage(wheel->m_hWnd, 0x4E0, static_cast<WPARAM>(static_cast<uint16_t>(delta)),
                      keys);
    }
};

TEST_F(ColorWheel, MapsPercentAndPolarPlacesBothWays) {
    Make(0);
    EXPECT_EQ(Percent(), (std::pair<float, float>{0, 0}));  // the reticle starts centred
    EXPECT_TRUE(wheel->SetPointPercent(100, 0));
    EXPECT_NEAR(Percent().first, 100, 1e-4);
    EXPECT_FALSE(wheel->SetPointPercent(101, 0));
    EXPECT_FALSE(wheel->SetPointPercent(0, -101.5f));
    EXPECT_FALSE(wheel->SetPointPercent(NAN, 0));
    EXPECT_NEAR(Percent().first, 100, 1e-4);

    // Hue runs counter-clockwise from the top.
    const struct {
        float angle, x, y;
    } cases[] = {{0, 0, 50}, {90, -50, 0}, {180, 0, -50}, {270, 50, 0}, {45, -35.3553f, 35.3553f}};
    for (const auto& c : cases) {
        EXPECT_TRUE(wheel->SetPointPolar(c.angle, 50));
        const auto [x, y] = Percent();
        EXPECT_NEAR(x, c.x, 1e-3) << c.angle;
        EXPECT_NEAR(y, c.y, 1e-3) << c.angle;
        const auto [a, s] = Polar();
        EXPECT_NEAR(std::fmod(a, 360.0f), c.angle, 1e-3);
        EXPECT_NEAR(s, 50, 1e-3);
    }

    // With zoom 2 the disc shows half the saturations: 60 is cut at the rim.
    EXPECT_EQ(wheel->SetZoom(2, true), 1.0f);
    EXPECT_FALSE(wheel->SetPointPolar(0, 60));
    EXPECT_NEAR(Polar().second, 50, 1e-3);
    EXPECT_NEAR(Percent().second, 100, 1e-3);
    // At the centre the angle is the one last set.
    wheel->SetPointPolar(123, 0);
    EXPECT_NEAR(Polar().first, 123, 1e-4);
    EXPECT_EQ(Polar().second, 0);
}

TEST_F(ColorWheel, RefusesBadSettingsAndClampsItsValues) {
    Make(0);
    EXPECT_FALSE(wheel->SetReticle(2, &reticle, nullptr));
    EXPECT_FALSE(wheel->SetReticle(1, nullptr, nullptr));
    const RECT outside{0, 0, 9, 8};
    EXPECT_FALSE(wheel->SetReticle(1, &reticle, &outside));
    EXPECT_FALSE(wheel->SetColor(3, 0));
    EXPECT_TRUE(wheel->SetColor(2, RGB(1, 2, 3)));
    wheel->SetZoom(0.25f, false);
    EXPECT_EQ(wheel->GetZoom(), 1.0f);
    for (const auto& [given, kept] : {std::pair{-2.0f, 0.0f}, {0.5f, 0.5f}, {7.0f, 1.0f}}) {
        wheel->SetBrightness(given);
        EXPECT_EQ(wheel->GetBrightness(), kept);
    }
}

TEST_F(ColorWheel, ADragHoldsTheReticleOnTheRimAndTwoDoubleClicksReturnIt) {
    Make(0);
    // The reticle covers (28, 28) .. (35, 35).
    plat::desktop::MouseMove(30, 31);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    plat::desktop::MouseMove(180, 31);  // far beyond the disc to the right
    MSG msg{};
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    EXPECT_TRUE(wheel->IsDragging());
    const auto [x, y] = Percent();
    EXPECT_NEAR(std::hypot(x, y), 100, 1e-3);
    EXPECT_NEAR(y, 0, 1);
    EXPECT_GE(counts.changed, 1);
    EXPECT_TRUE(counts.refusedInside);
    plat::desktop::MouseButton(VK_LBUTTON, false);
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
    EXPECT_FALSE(wheel->IsDragging());
    EXPECT_EQ(counts.finished, 1);

    const auto before = Percent();
    ::SendMessage(wheel->m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(Percent(), (std::pair<float, float>{0, 0}));
    ::SendMessage(wheel->m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(Percent(), before);
    EXPECT_EQ(counts.finished, 3);

    // A press beside the reticle only takes the capture.
    ::SendMessage(wheel->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ::SendMessage(wheel->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(20, 20));
    EXPECT_EQ(Percent(), before);
    ::SendMessage(wheel->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(20, 20));
}

TEST_F(ColorWheel, TheWheelMovesOutwardsRotatesAndZoomsUnlessTheColourWouldLeave) {
    Make(QZCW_FLG_MOUSE_WHEEL_Y_INCREASE | QZCW_FLG_MOUSE_WHEEL_LINEAR_VALUE_ADAPTION |
         QZCW_FLG_MOUSE_WHEEL_HUE_VALUE_ADAPTION);
    // At the centre Ctrl moves along the stored hue: straight up without one.
    Wheel(120, MK_CONTROL);
    auto [x, y] = Percent();
    EXPECT_NEAR(x, 0, 1e-4);
    EXPECT_NEAR(y, 3, 1e-3);  // 1.5 % of the size is 3 % of the radius
    Wheel(-120, MK_CONTROL);
    std::tie(x, y) = Percent();
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y));
    EXPECT_NEAR(y, 0, 1e-3);
    wheel->SetPointPolar(90, 0);
    Wheel(120, MK_CONTROL);
    EXPECT_NEAR(Polar().first, 90, 1e-2);

    wheel->SetPointPolar(90, 50);
    Wheel(120, MK_SHIFT);
    EXPECT_NEAR(Polar().first, 91, 1e-2);
    EXPECT_NEAR(Polar().second, 50, 1e-2);

    wheel->SetPointPolar(10, 90);
    const int changed = counts.changed;
    Wheel(-12000, 0);  // zoom 2 would push saturation 90 out of the disc
    EXPECT_EQ(wheel->GetZoom(), 1.0f);
    EXPECT_EQ(counts.zoomed, 0);
    EXPECT_EQ(counts.changed, changed);
    Wheel(-1200, 0);  // zoom 1.1 keeps it inside
    EXPECT_NEAR(wheel->GetZoom(), 1.1f, 1e-6);
    EXPECT_EQ(counts.zoomed, 1);
    EXPECT_FALSE(wheel->IsDiscValid());
    EXPECT_NEAR(Polar().second, 90, 1e-2);
    EXPECT_NEAR(Polar().first, 10, 1e-2);
    Wheel(30000, 0);  // far forward: back to 1.0, never below
    EXPECT_EQ(wheel->GetZoom(), 1.0f);
}

TEST_F(ColorWheel, AWheelWithoutSizeAnswersZerosAndStaysFinite) {
    // Without a window at all.
    CQZ_ColorWheel bare;
    float bareX = NAN, bareY = NAN, bareAngle = NAN, bareSaturation = NAN;
    EXPECT_FALSE(bare.SetPointPercent(5, 5));
    EXPECT_FALSE(bare.SetPointPolar(5, 5));
    EXPECT_TRUE(bare.GetPointPercent(&bareX, &bareY));
    EXPECT_TRUE(bare.GetPointPolar(&bareAngle, &bareSaturation));
    EXPECT_EQ(bareX, 0);
    EXPECT_EQ(bareY, 0);
    EXPECT_EQ(bareAngle, 5);  // the angle asked for is kept for the centre
    EXPECT_EQ(bareSaturation, 0);

    Make(QZCW_FLG_MOUSE_WHEEL_LINEAR_VALUE_ADAPTION, 0, false);
    EXPECT_FALSE(wheel->SetPointPercent(10, 10));
    EXPECT_EQ(Percent(), (std::pair<float, float>{0, 0}));
    EXPECT_FALSE(wheel->SetPointPolar(30, 40));
    const auto [a, s] = Polar();
    EXPECT_TRUE(std::isfinite(a));
    EXPECT_EQ(s, 0);
    Wheel(120, MK_CONTROL);
    EXPECT_EQ(Percent(), (std::pair<float, float>{0, 0}));
}

// The 64 × 64 disc, hue 0 up and 90 left, by a second HSV formula.
COLORREF Expected(int x, int y, double zoom) {
    const int dx = x - 32, dy = y - 32;
    const double u = dx / 64.0, v = dy / 64.0;
    if (u * u + v * v >= 0.25) return 0;
    double hue = std::atan2(-dx, -dy) * 180.0 / M_PI;  // 0 up, counter-clockwise
    if (hue < 0) hue += 360;
    const double s = std::min(1.0, 2 * std::hypot(u, v) / zoom);
    auto f = [&](double n) {
        const double k = std::fmod(n + hue / 60.0, 6.0);
        return 1.0 - s * std::max(0.0, std::min({k, 4 - k, 1.0}));
    };
    auto c = [](double value) { return static_cast<int>(std::lround(value * 255)); };
    return RGB(c(f(5)), c(f(3)), c(f(1)));
}

TEST_F(ColorWheel, GeneratesItsDiscWithHueUpAndLeft) {
    Make(0);
    const CQZ_DIB& disc = wheel->GenerateDisc(nullptr);
    ASSERT_EQ(disc.GetWidth(), 64);
    // Worked by hand: the centre is white, the top red, the left hue 90.
    EXPECT_EQ(disc.GetPixel(POINT{32, 32}), RGB(255, 255, 255));
    EXPECT_EQ(disc.GetPixel(POINT{32, 1}), RGB(255, 8, 8));
    EXPECT_EQ(disc.GetPixel(POINT{1, 32}), RGB(131, 255, 8));
    EXPECT_EQ(disc.GetPixel(POINT{0, 0}), 0u);
    int worst = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const COLORREF got = disc.GetPixel(POINT{x, y}), want = Expected(x, y, 1);
            for (int shift : {0, 8, 16})
                worst = std::max(worst, std::abs(static_cast<int>((got >> shift) & 0xFF) -
                                                 static_cast<int>((want >> shift) & 0xFF)));
        }
    EXPECT_LE(worst, 1);  // only rounding of the two formulas apart

    // Antialiased: made at twice the size and reduced, so the rim is mixed.
    Make(QZCW_FLG_ANTIALIASED_BACKGROUND);
    wheel->SetBrightness(0.5f);
    EXPECT_TRUE(wheel->IsDiscValid());  // brightness alone keeps the disc
    wheel->SetZoom(1, true);
    const CQZ_DIB& smooth = wheel->GenerateDisc(nullptr);
    ASSERT_EQ(smooth.GetWidth(), 64);
    EXPECT_NEAR(static_cast<int>(smooth.GetPixel(POINT{32, 32}) & 0xFF), 128, 2);
    const COLORREF rim = smooth.GetPixel(POINT{32, 0});
    EXPECT_GT(rim & 0xFF, 0u);
    EXPECT_LT(rim & 0xFF, 128u);
}

TEST_F(ColorWheel, PaintsTheDiscTheReticleAndTheCentreLine) {
    Make(0);
    ASSERT_TRUE(wheel->SetPointPercent(0, 50));  // the reticle's centre at (32, 16)
    ::InvalidateRect(wheel->m_hWnd, nullptr, FALSE);
    wheel->UpdateWindow();
    HDC dc = ::GetDC(wheel->m_hWnd);
    EXPECT_EQ(::GetPixel(dc, 32, 16), RGB(0, 0, 255));
    EXPECT_EQ(::GetPixel(dc, 32, 25), 0u);  // the black line towards the reticle
    EXPECT_EQ(::GetPixel(dc, 32, 44), wheel->GenerateDisc(nullptr).GetPixel(POINT{32, 44}));
    ::ReleaseDC(wheel->m_hWnd, dc);

    // The marks of the fundamental colours, in the line colour from the rim
    // inwards: red at the top reaches to r = 0.45, magenta (30 degrees) to 0.48.
    Make(QZCW_FLG_MARK_FUNDAMENTAL_COLORS);
    EXPECT_TRUE(wheel->SetColor(2, RGB(255, 255, 255)));
    EXPECT_TRUE(wheel->SetPointPercent(0, -50));
    ::InvalidateRect(wheel->m_hWnd, nullptr, FALSE);
    wheel->UpdateWindow();
    dc = ::GetDC(wheel->m_hWnd);
    EXPECT_EQ(::GetPixel(dc, 32, 1), RGB(255, 255, 255));
    EXPECT_EQ(::GetPixel(dc, 32, 2), RGB(255, 255, 255));
    EXPECT_NE(::GetPixel(dc, 32, 5), RGB(255, 255, 255));
    ::ReleaseDC(wheel->m_hWnd, dc);
}

// A dialog that composes its controls off screen.
class ComposingParent : public CWnd, public CQZMemoryRCDrawingHandler {};

TEST(ColorWheelManaged, RegistersWithAComposingParentAndTakesItsMouseThroughIt) {
    plat::desktop::RegisterStandardControls();
    ComposingParent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "composer", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100,
                                nullptr, nullptr));
    const int options = 0;
    ASSERT_TRUE(parent.CreateManager(&options));
    CQZ_DIB reticle = Solid(8, 8, RGB(0, 0, 255));
    {
        CQZ_ColorWheel wheel;
        QZColorWheelDesign record;
        record.options = QZCW_OPT_CREATE | QZCW_OPT_RETICLE_GRAPHICS;
        record.unset1[0] = 20, record.unset1[2] = 84, record.unset1[3] = 64;
        record.unset2 = WS_CHILD | WS_VISIBLE;
        record.background = &reticle;
        ASSERT_EQ(wheel.Create(&parent, 91, &record), 1);
        EXPECT_TRUE(parent.Manager()->IsRegistered(&wheel));
        EXPECT_TRUE(wheel.IsManaged());
        // Drawn once on creation into its render context: the disc at (32, 48).
        const uint32_t* pixels = wheel.GetControlRC()->Pixels();
        ASSERT_NE(pixels, nullptr);
        const COLORREF disc = wheel.GenerateDisc(nullptr).GetPixel(POINT{32, 48});
        EXPECT_EQ(pixels[48 * 64 + 32] & 0xFFFFFF,
                  ((disc & 0xFF) << 16) | (disc & 0xFF00) | ((disc >> 16) & 0xFF));

        // The press goes out to the manager and comes back to the wheel.
        ::SendMessage(wheel.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(31, 31));
        EXPECT_TRUE(wheel.IsDragging());
        ::SendMessage(wheel.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(15, 31));
        float x = 0, y = 0;
        wheel.GetPointPercent(&x, &y);
        EXPECT_NEAR(x, -50, 1e-3);
        ::SendMessage(wheel.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(15, 31));
        EXPECT_FALSE(wheel.IsDragging());
    }
    EXPECT_EQ(parent.Manager()->DrawerCount(), 0u);  // the wheel left with its destruction
    parent.DestroyWindow();
}

}  // namespace color_wheel_test
