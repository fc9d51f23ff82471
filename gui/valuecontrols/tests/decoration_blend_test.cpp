// The decoration window's fades on the animation timer, on the virtual clock.
#include <gtest/gtest.h>

#include <memory>

#include "gui/animation/animation_manager.h"
#include "gui/valuecontrols/decoration_window.h"
#include "platform/base/clock.h"

namespace decoration_blend_test {

struct Fading : testing::Test {
    CWnd host;
    std::shared_ptr<CQZ_DecorationWindow> surface;
    std::unique_ptr<CQZDecorationWindowBlendEffect> effect;
    void SetUp() override {
        // A helper left by an earlier test runs its timer on the real clock.
        qzlibs::animation::AnimationHelper::ReleaseInstance();
        plat::clock::UseVirtual(true);
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
        surface = std::make_shared<CQZ_DecorationWindow>(&host);
        effect = std::make_unique<CQZDecorationWindowBlendEffect>(surface);
        effect->SetAnimate(true);
        effect->SetTargetAlpha(200);
        effect->SetBlendInDuration(150);
        effect->SetBlendOutDuration(150);
        qzlibs::animation::AnimationHelper::GetInstance();  // the timer starts now
    }
    void TearDown() override {
        effect.reset();
        surface.reset();
        host.DestroyWindow();
        qzlibs::animation::AnimationHelper::ReleaseInstance();
        plat::clock::UseVirtual(false);
    }
    static void Tick() {
        plat::clock::Advance(30);
        MSG msg{};
        for (int n = 0; n < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) ::DispatchMessage(&msg);
    }
};

TEST_F(Fading, ABlendInRisesOnTheTimerAndABlendOutHidesAtItsEnd) {
    ASSERT_EQ(effect->BlendIn(), 1);
    EXPECT_TRUE(surface->IsWindowVisible());
    EXPECT_EQ(surface->GetAlpha(), 0);
    int16_t last = 0;
    for (int tick = 0; tick < 5; ++tick) {
        Tick();
        EXPECT_GE(surface->GetAlpha(), last);
        last = surface->GetAlpha();
    }
    EXPECT_LT(last, 200);
    EXPECT_TRUE(effect->IsFading());
    Tick();
    EXPECT_EQ(surface->GetAlpha(), 200);
    EXPECT_FALSE(effect->IsFading());
    EXPECT_DOUBLE_EQ(effect->GetExpectedFrames(), 5.0);  // 150 ms at 30 ms
    EXPECT_DOUBLE_EQ(effect->GetDrawnFrames(), 5.0);

    ASSERT_EQ(effect->BlendOut(), 1);
    Tick();
    EXPECT_LT(surface->GetAlpha(), 200);
    EXPECT_TRUE(surface->IsWindowVisible());
    for (int tick = 0; tick < 5; ++tick) Tick();
    EXPECT_EQ(surface->GetAlpha(), 0);
    EXPECT_FALSE(surface->IsWindowVisible());
}

TEST_F(Fading, ABlendOutReplacesARunningBlendInAndSwitchedOffBlendsAtOnce) {
    effect->BlendIn();
    Tick();
    Tick();
    effect->BlendOut();
    for (int tick = 0; tick < 8; ++tick) Tick();
    EXPECT_EQ(surface->GetAlpha(), 0);  // the blend-in did not come back
    EXPECT_FALSE(surface->IsWindowVisible());

    effect->SetAnimate(false);
    effect->BlendIn();
    EXPECT_EQ(surface->GetAlpha(), 200);
    effect->BlendOut();
    EXPECT_EQ(surface->GetAlpha(), 0);
    EXPECT_FALSE(surface->IsWindowVisible());
}

TEST_F(Fading, AnEffectDestroyedMidFadeLeavesNothingRunning) {
    effect->BlendIn();
    Tick();
    const int16_t reached = surface->GetAlpha();
    effect.reset();
    for (int tick = 0; tick < 8; ++tick) Tick();
    EXPECT_EQ(surface->GetAlpha(), reached);
    EXPECT_EQ(qzlibs::animation::AnimationHelper::ExistingInstance()->GetManager()->RunningCount(), 0u);
}

}  // namespace decoration_blend_test
