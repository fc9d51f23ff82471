// A real fader's position glided by the animation helper's 30 ms timer on the
// virtual clock, as an effect dialog moves its faders.
#include "gui/valuecontrols/fader_animation.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/base/clock.h"
#include "platform/desktop/controls.h"

namespace fader_animation_test {

using qzlibs::animation::AnimationHelper;

// Counts the fader's position events (18).
struct PositionEvents : CQZPropertyChangedListener {
    int count = 0;
    void OnPropertyChanged(CQZ_Sender*, int32_t event) override { count += event == 18 ? 1 : 0; }
};

struct FaderGlide : testing::Test {
    CWnd parent;
    std::unique_ptr<CQZ_Fader> fader;
    void SetUp() override {
        AnimationHelper::ReleaseInstance();
        plat::clock::UseVirtual(true);
        plat::desktop::RegisterStandardControls();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 600, 100, nullptr, nullptr));
        fader = std::make_unique<CQZ_Fader>();
        ASSERT_TRUE(fader->CreateFader(&parent, RECT{0, 0, 510, 20}, 7));
        fader->Init(7, 1000, 0, 10, &parent, QZF_HORIZONTAL, 0, true);
    }
    void TearDown() override {
        fader.reset();
        parent.DestroyWindow();
        AnimationHelper::ReleaseInstance();
        plat::clock::UseVirtual(false);
    }
    static void Tick() {
        plat::clock::Advance(30);
        MSG msg{};
        for (int n = 0; n < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) ::DispatchMessage(&msg);
    }
    void Glide(long to) const {
        CQZ_FaderAnimation glide(&fader->propPos);
        glide.Name.Set("anim_01_7");
        glide.Duration.Set(450);
        glide.To.Set(static_cast<int32_t>(to));
        glide.RegisterDefault(true);
    }
};

TEST_F(FaderGlide, APositionGlidesIn450MillisecondsToItsExactEnd) {
    PositionEvents events;
    fader->Control().AddListenerForEvents(static_cast<CQZPropertyChangedListener*>(&events), 0);
    Glide(460);
    std::vector<long> positions;
    for (int tick = 0; tick < 17; ++tick) {
        Tick();
        positions.push_back(fader->GetPos());
    }
    EXPECT_EQ(positions, (std::vector<long>{14, 29, 52, 84, 122, 165, 211, 258, 304, 347, 385, 417, 440, 455, 459,
                                            460, 460}));
    EXPECT_EQ(events.count, 16);  // one set per step, one at the end
    fader->Control().RemoveListenerIfSet(static_cast<CQZPropertyChangedListener*>(&events));
}

TEST_F(FaderGlide, ANewGlideOfTheSameFaderReplacesTheRunningOne) {
    Glide(460);
    Tick();
    Tick();
    EXPECT_EQ(fader->GetPos(), 29);
    Glide(29 + 450);  // from where the first glide was: the same path again
    Tick();
    EXPECT_EQ(fader->GetPos(), 33);
    for (int tick = 0; tick < 16; ++tick) Tick();
    EXPECT_EQ(fader->GetPos(), 479);
    EXPECT_EQ(AnimationHelper::ExistingInstance()->GetManager()->RunningCount(), 0u);
}

// The dialog closes mid-glide: the fader goes, the animation stops without
// touching it again (ASan) and is dropped.
TEST_F(FaderGlide, AFaderDestroyedMidGlideEndsItSilently) {
    Glide(460);
    Tick();
    fader.reset();
    for (int tick = 0; tick < 3; ++tick) Tick();
    EXPECT_EQ(AnimationHelper::ExistingInstance()->GetManager()->RunningCount(), 0u);
}

}  // namespace fader_animation_test
