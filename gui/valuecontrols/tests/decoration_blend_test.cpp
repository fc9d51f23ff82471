// The decoration window's blend effect over real headless windows, its fades
// stepped by the animation helper's 30 ms timer on the virtual clock. Alphas
// are the exact values of the cosine easing (single-precision pi, values cut
// toward zero in 16 bits).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gui/animation/animation_manager.h"
#include "gui/valuecontrols/decoration_window.h"
#include "platform/base/clock.h"

namespace decoration_blend_test {

using qzlibs::animation::AnimationHelper;

struct Blend : testing::Test {
    CWnd host;
    std::shared_ptr<CQZ_DecorationWindow> window;
    std::unique_ptr<CQZDecorationWindowBlendEffect> effect;

    void SetUp() override {
        // A helper left by an earlier test runs its timer on the real clock.
        AnimationHelper::ReleaseInstance();
        plat::clock::UseVirtual(true);
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
        ::SetActiveWindow(host.m_hWnd);
        window = std::make_shared<CQZ_DecorationWindow>(&host);
        ASSERT_NE(window->m_hWnd, nullptr);
        effect = std::make_unique<CQZDecorationWindowBlendEffect>(window, false);
    }
    void TearDown() override {
        effect.reset();
        window.reset();
        host.DestroyWindow();
        AnimationHelper::ReleaseInstance();
        plat::clock::UseVirtual(false);
    }
    static void Tick() {
        plat::clock::Advance(30);
        MSG msg{};
        for (int n = 0; n < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) ::DispatchMessage(&msg);
    }
    // The window's alpha after each of n ticks, and whether it was visible then.
    struct Trace {
        std::vector<int> alpha;
        std::vector<bool> visible;
    };
    Trace Run(int n) const {
        Trace t;
        for (int i = 0; i < n; ++i) {
            Tick();
            t.alpha.push_back(window->GetAlpha());
            t.visible.push_back(window->IsWindowVisible() != FALSE);
        }
        return t;
    }
    static size_t Registered() {
        const auto helper = AnimationHelper::ExistingInstance();
        if (!helper) return 0;
        return helper->GetManager()->RunningCount() + helper->GetManager()->PendingCount();
    }
};

TEST_F(Blend, DefaultsAreReadThroughTheProperties) {
    EXPECT_EQ(effect->TargetAlpha.Get(), 100);
    EXPECT_EQ(effect->BlendInDuration.Get(), 200u);
    EXPECT_EQ(effect->BlendInDelay.Get(), 0u);
    EXPECT_EQ(effect->BlendOutDuration.Get(), 200u);
    EXPECT_EQ(effect->BlendOutDelay.Get(), 0u);
    EXPECT_TRUE(effect->Animated.Get());
    EXPECT_EQ(effect->ExpectedSteps.Get(), 0.0);
    EXPECT_EQ(effect->PerformedSteps.Get(), 0.0);
    effect->TargetAlpha.Set(7);
    effect->BlendOutDelay.Set(90);
    EXPECT_EQ(effect->GetTargetAlpha(), 7);
    EXPECT_EQ(effect->GetBlendOutDelay(), 90u);
}

TEST_F(Blend, ShowFadesInWithoutActivatingAndHideFadesOutThenHides) {
    effect->Show();
    EXPECT_TRUE(effect->IsShown());
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_EQ(::GetActiveWindow(), host.m_hWnd);  // the overlay never takes the keyboard
    EXPECT_EQ(window->GetAlpha(), 0);
    const Trace in = Run(9);
    EXPECT_EQ(in.alpha, (std::vector<int>{5, 20, 42, 65, 85, 97, 99, 100, 100}));
    // 200 ms on the 30 ms timer: six steps expected, seven taken (elapsed 0 … 180).
    EXPECT_EQ(effect->ExpectedSteps.Get(), 6.0);
    EXPECT_EQ(effect->PerformedSteps.Get(), 7.0);

    effect->Hide();
    EXPECT_FALSE(effect->IsShown());
    const Trace out = Run(9);
    EXPECT_EQ(out.alpha, (std::vector<int>{95, 80, 58, 35, 15, 3, 1, 0, 0}));
    EXPECT_EQ(out.visible, (std::vector<bool>{true, true, true, true, true, true, true, false, false}));
    EXPECT_EQ(effect->ExpectedSteps.Get(), 6.0);  // set only by a fade-in
    EXPECT_EQ(effect->PerformedSteps.Get(), 14.0);  // Hide keeps counting
    EXPECT_EQ(Registered(), 0u);
}

TEST_F(Blend, HideDuringTheFadeInTurnsBackFromTheAlphaReached) {
    effect->Show();
    EXPECT_EQ(Run(3).alpha, (std::vector<int>{5, 20, 42}));
    effect->Hide();  // replaces the fade-in, which sends no finished event
    const Trace back = Run(9);
    EXPECT_EQ(back.alpha, (std::vector<int>{40, 34, 25, 15, 7, 2, 1, 0, 0}));
    EXPECT_EQ(back.visible, (std::vector<bool>{true, true, true, true, true, true, true, false, false}));
    EXPECT_EQ(effect->ExpectedSteps.Get(), 0.0);
}

TEST_F(Blend, ShowDuringTheFadeOutStaysVisibleAndFadesBackIn) {
    effect->Show();
    Run(8);
    effect->Hide();
    EXPECT_EQ(Run(2).alpha, (std::vector<int>{95, 80}));
    effect->Show();
    const Trace again = Run(9);
    EXPECT_EQ(again.alpha, (std::vector<int>{81, 84, 88, 93, 97, 99, 99, 100, 100}));
    EXPECT_EQ(again.visible, std::vector<bool>(9, true));
}

TEST_F(Blend, HideReturnsToTheAlphaTheWindowHadWhenTheEffectWasMade) {
    window->SetAlpha(30);
    CQZDecorationWindowBlendEffect fromThirty(window, false);
    EXPECT_EQ(fromThirty.GetInitialAlpha(), 30);
    fromThirty.Show();
    Run(8);
    fromThirty.Hide();
    const Trace out = Run(9);
    EXPECT_EQ(out.alpha, (std::vector<int>{97, 86, 71, 55, 41, 32, 31, 30, 30}));
    EXPECT_FALSE(out.visible.back());
}

TEST_F(Blend, NotAnimatedSetsTheAlphaAtOnceAndNeverHides) {
    effect->Animated.Set(false);
    effect->Show();
    EXPECT_EQ(window->GetAlpha(), 100);
    EXPECT_TRUE(window->IsWindowVisible());
    effect->Hide();
    EXPECT_EQ(window->GetAlpha(), 0);
    EXPECT_TRUE(window->IsWindowVisible());
    EXPECT_EQ(Registered(), 0u);
    EXPECT_EQ(Run(3).visible, std::vector<bool>(3, true));

    // Switched off during a fade: the fade no longer moves the alpha set at once.
    effect->Animated.Set(true);
    effect->Show();
    Run(3);
    effect->Animated.Set(false);
    effect->Hide();
    EXPECT_EQ(Run(8).alpha, std::vector<int>(8, 0));
    EXPECT_TRUE(window->IsWindowVisible());
}

TEST_F(Blend, AnEffectWithoutAWindowIgnoresShowAndHide) {
    CQZDecorationWindowBlendEffect none(nullptr, true);
    none.Show();
    EXPECT_FALSE(none.IsShown());
    none.Hide();
    EXPECT_FALSE(AnimationHelper::ExistingInstance());  // no fade was even built
}

TEST_F(Blend, ASecondWindowsFadeReplacesTheFirstWhichStopsWhereItIs) {
    auto second = std::make_shared<CQZ_DecorationWindow>(&host);
    CQZDecorationWindowBlendEffect other(second, false);
    effect->Show();
    Run(2);
    other.Show();  // the same animation name: the first fade is removed
    Run(9);
    EXPECT_EQ(window->GetAlpha(), 20);
    EXPECT_EQ(second->GetAlpha(), 100);
}

// A dialog closed during its blend: the effect goes, the fade ticks on and
// must never call into it (ASan).
TEST_F(Blend, AnEffectDestroyedMidFadeIsNeverCalledBack) {
    effect->Show();
    Run(2);
    effect.reset();
    const Trace on = Run(8);
    EXPECT_EQ(on.alpha.back(), 100);  // the fade runs to its end on its own
    EXPECT_EQ(Registered(), 0u);

    // Destroyed mid fade-out: nobody is left to hide the window.
    window->SetAlpha(0);
    effect = std::make_unique<CQZDecorationWindowBlendEffect>(window, false);
    effect->Show();
    Run(8);
    effect->Hide();
    Run(2);
    effect.reset();
    const Trace out = Run(8);
    EXPECT_EQ(out.alpha.back(), 0);
    EXPECT_EQ(out.visible, std::vector<bool>(8, true));
}

TEST_F(Blend, DestructionFadesOutOnlyWhenAskedTo) {
    window->SetAlpha(0);
    {
        CQZDecorationWindowBlendEffect keep(window, false);
        keep.Show();
        Run(8);
    }
    const Trace kept = Run(4);
    EXPECT_EQ(kept.alpha, std::vector<int>(4, 100));
    EXPECT_EQ(kept.visible, std::vector<bool>(4, true));

    window->SetAlpha(0);
    {
        CQZDecorationWindowBlendEffect fading(window, true);
        fading.Show();
        Run(8);
    }  // shown: its destructor starts the fade-out
    const Trace faded = Run(9);
    EXPECT_EQ(faded.alpha, (std::vector<int>{95, 80, 58, 35, 15, 3, 1, 0, 0}));
    EXPECT_TRUE(faded.visible.back());
}

}  // namespace decoration_blend_test
