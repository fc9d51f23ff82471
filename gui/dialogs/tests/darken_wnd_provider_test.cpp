// The darkening overlay over a real headless window: blending in and out
// (the layered surface's alpha and visibility), a disabled provider, the
// parameters set before the surface exists, and the speed check that
// switches the fading off.
#include <gtest/gtest.h>

#include "gui/dialogs/darken_wnd_provider.h"
#include "platform/desktop/painting.h"

namespace darken_wnd_provider_test {

BYTE AlphaOf(const CQZ_DarkenWndProvider& p) {
    BYTE alpha = 0;
    ::GetLayeredWindowAttributes(p.GetSurface()->m_hWnd, nullptr, &alpha, nullptr);
    return alpha;
}

class DarkenWndProvider : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window_.CreateEx(0, nullptr, "darkened", WS_POPUP | WS_VISIBLE, 10, 20, 200, 100, nullptr,
                                     nullptr));
    }
    void TearDown() override { window_.DestroyWindow(); }
    CWnd window_;
};

TEST_F(DarkenWndProvider, WithoutASurfaceNothingHappens) {
    CQZ_DarkenWndProvider p;
    EXPECT_FALSE(p.HasSurface());
    EXPECT_EQ(p.Darken(true), 0);
    EXPECT_FALSE(p.CheckBlendSpeed(0));
    EXPECT_EQ(p.DestroySurface(), 0);
    // Timings and alpha are kept before the surface exists, the colour is not.
    p.SetBlendParameters(100, 5, 50, 6, 77, RGB(200, 100, 50));
    p.CreateSurface(&window_);
    EXPECT_EQ(p.GetTargetAlpha(), 77);
    EXPECT_EQ(p.GetBlendInDuration(), 100u);
    EXPECT_EQ(p.GetSurface()->GetColor(), (RGBAColor<short>{20, 20, 20, 255}));
    p.SetBlendParameters(100, 5, 50, 6, 77, RGB(200, 100, 50));
    EXPECT_EQ(p.GetSurface()->GetColor(), (RGBAColor<short>{200, 100, 50, 255}));
}

TEST_F(DarkenWndProvider, BlendsInOverTheWindowAndOutAgain) {
    CQZ_DarkenWndProvider p;
    p.CreateSurface(&window_);
    ASSERT_TRUE(p.HasSurface());
    // Blends at once: the fades on the animation timer are the effect's own tests.
    p.GetBlendEffect()->SetAnimated(false);
    CQZ_DecorationWindow& surface = *p.GetSurface();
    EXPECT_FALSE(surface.IsWindowVisible());
    EXPECT_EQ(AlphaOf(p), 0);
    RECT r;
    surface.GetWindowRect(&r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right - r.left, 200);
    EXPECT_EQ(::GetWindow(surface.m_hWnd, GW_OWNER), window_.m_hWnd);

    EXPECT_EQ(p.Darken(true), 1);
    EXPECT_TRUE(p.IsDarkened());
    EXPECT_TRUE(surface.IsWindowVisible());
    EXPECT_EQ(AlphaOf(p), 130);
    EXPECT_EQ(p.GetBlendEffect()->GetTargetAlpha(), 130);
    EXPECT_EQ(p.GetBlendEffect()->GetBlendInDuration(), 600u);
    EXPECT_EQ(p.Darken(false), 1);
    EXPECT_FALSE(p.IsDarkened());
    // Blending out at once only takes the alpha back: the surface stays shown, see-through.
    EXPECT_TRUE(surface.IsWindowVisible());
    EXPECT_EQ(AlphaOf(p), 0);
    EXPECT_EQ(p.GetBlendEffect()->GetBlendOutDuration(), 300u);

    // Disabled: darkening blends out.
    p.Darken(true);
    p.Enable(false);
    EXPECT_FALSE(p.IsEnabled());
    p.Darken(true);
    EXPECT_FALSE(p.IsDarkened());
    EXPECT_EQ(AlphaOf(p), 0);
    EXPECT_EQ(p.GetDarkenCount(), 2);

    // A window region reaches the surface.
    ::SetWindowRgn(window_.m_hWnd, ::CreateRectRgn(0, 0, 50, 40), FALSE);
    p.CopyRegionToSurface(&window_);
    HRGN copy = ::CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(::GetWindowRgn(surface.m_hWnd, copy), ERROR);
    RECT box;
    ::GetRgnBox(copy, &box);
    ::DeleteObject(copy);
    EXPECT_EQ(box.right, 50);
    EXPECT_EQ(box.bottom, 40);
    EXPECT_NE(p.DestroySurface(), 0);
    EXPECT_FALSE(p.HasSurface());
}

TEST_F(DarkenWndProvider, SlowBlendsSwitchTheFadingOff) {
    struct Case {
        int blendIns;
        int32_t expected, drawn;
        double threshold;
        bool slow;
    };
    const Case cases[] = {
        {3, 20, 2, 0.3, false},  // not past the limit of 3 yet
        {4, 20, 2, 0.3, true},   // 0.1 of its frames
        {4, 20, 10, 0.3, false},
        {4, 20, 1, 0.3, false},  // one frame or none never counts
        {4, 20, 0, 0.3, false},
        {4, 0, 5, 0.3, false},   // nothing expected
        {4, 20, 20, 0, true},    // threshold 0: always off
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.blendIns << " " << k.expected << " " << k.drawn << " " << k.threshold);
        CQZ_DarkenWndProvider p;
        p.CreateSurface(&window_);
        p.ResetBlendCheck(3);
        for (int i = 0; i < k.blendIns; ++i) p.Darken(true);
        CQZDecorationWindowBlendEffect& effect = *p.GetBlendEffect();
        effect.SetStepCounters(k.expected, k.drawn);
        effect.SetAnimated(true);
        const bool before = effect.GetAnimated();
        EXPECT_EQ(p.CheckBlendSpeed(k.threshold), k.slow);
        if (k.blendIns <= 3) EXPECT_EQ(effect.GetAnimated(), before);  // nothing changed
        else EXPECT_EQ(effect.GetAnimated(), !k.slow);
    }
}

}  // namespace darken_wnd_provider_test
