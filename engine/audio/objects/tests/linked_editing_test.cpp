// Linked editing of the same effect in several selected objects, and the
// slider mapping of effect parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/audio/effect/audio_effect_interface.h"
#include "engine/audio/effect/audio_effect_services.h"
#include "engine/audio/chains/arranger_audio_fx.h"
#include "engine/audio/chains/linked_editing.h"
#include "engine/audio/chains/tests/chains_test_support.h"
#include "engine/audio/objects/audio_object.h"
#include "engine/audio/objects/effect_slider.h"

namespace linked_editing_test {

constexpr int32_t kDynamics = 238;  // index 15 of an audio object
constexpr int32_t kDynamicsIndex = 15;

class LinkedFixture : public chains_test::ChainsObjectFixture {
protected:
    void SetUp() override {
        ChainsObjectFixture::SetUp();
        for (int i = 0; i < 4; ++i) {
            PlayListEntry* o = AddObject(i * 5000, i * 5000 + 4000, 0);
            ASSERT_NE(o, nullptr);
            InitObjectAudioFX(movie_, o, nullptr, -1);
            ASSERT_GE(GetObjectAFXChain(o, 0)->AddEffectByType(kDynamics, nullptr, true), 0);
            if (i < 3) o->ple_Flags |= PLE_SELECTED;  // the fourth stays out
            objects_[i] = o;
        }
    }
    float Crossover(PlayListEntry* o) {
        IAudioEffect* e = GetObjectAFXChain(o, 0)->FindFirstEff(kDynamics, 0x40);
        return e != nullptr ? e->GetParameterValue(110) : -1.0f;
    }

    PlayListEntry* objects_[4] = {};
};

struct Deleter {
    void operator()(CAudioObject* o) const { delete o; }
};

// While an edit of the first object is open, a change of its multiband
// dynamics reaches the same effect of the two other selected objects (the
// first change as a full copy of the settings); committing keeps their
// changes and ends the link, cancelling puts their chains back.
TEST_F(LinkedFixture, AChangeReachesTheOtherSelectedObjectsUntilTheEditEnds) {
    std::unique_ptr<CAudioObject, Deleter> ao(CAudioObject_Instantiate(kAudioObjectEntry, objects_[0]));
    ao->BindEffects(kAudioIndexAll, true);
    ASSERT_EQ(ao->GetEffectType(kDynamicsIndex), kDynamics);

    ao->BeginEdit();
    EXPECT_EQ(LinkedObjectCount(), 2);
    EXPECT_TRUE(IsLinkedEditActive(ao->GetEffect(kDynamicsIndex)));
    ao->SetEffectParameter(kDynamicsIndex, 110, 300.0f, 1);
    ao->SetEffectParameter(kDynamicsIndex, 110, 400.0f, 1);
    EXPECT_FLOAT_EQ(Crossover(objects_[1]), 400.0f);
    EXPECT_FLOAT_EQ(Crossover(objects_[2]), 400.0f);
    EXPECT_FLOAT_EQ(Crossover(objects_[3]), 0.0f);  // not selected
    EXPECT_TRUE(GetObjectAFXChain(objects_[1], 0)->HasBackup());
    ao->CommitEdit();
    EXPECT_EQ(LinkedObjectCount(), 0);
    EXPECT_FALSE(GetObjectAFXChain(objects_[1], 0)->HasBackup());
    EXPECT_FALSE(IsLinkedEditActive(ao->GetEffect(kDynamicsIndex)));

    // Linking has ended: the others keep 400.
    ao->SetEffectParameter(kDynamicsIndex, 110, 500.0f, 1);
    EXPECT_FLOAT_EQ(Crossover(objects_[1]), 400.0f);
    EXPECT_FLOAT_EQ(Crossover(objects_[2]), 400.0f);

    // A cancelled edit puts the others back as well.
    ao->BeginEdit();
    ao->SetEffectParameter(kDynamicsIndex, 110, 900.0f, 1);
    EXPECT_FLOAT_EQ(Crossover(objects_[2]), 900.0f);
    ao->CancelEdit();
    EXPECT_FLOAT_EQ(Crossover(objects_[0]), 500.0f);
    EXPECT_FLOAT_EQ(Crossover(objects_[1]), 400.0f);
    EXPECT_FLOAT_EQ(Crossover(objects_[2]), 400.0f);
    EXPECT_EQ(LinkedObjectCount(), 0);

    // Switched off in the rack: nothing passes on.
    SetLinkedEditingEnabled(false);
    ao->BeginEdit();
    ao->SetEffectParameter(kDynamicsIndex, 110, 700.0f, 1);
    ao->CommitEdit();
    SetLinkedEditingEnabled(true);
    EXPECT_FLOAT_EQ(Crossover(objects_[1]), 400.0f);

    // An audio object closed with its edit open keeps the changes and ends the link.
    ao->BeginEdit();
    ao->SetEffectParameter(kDynamicsIndex, 110, 600.0f, 1);
    ao.reset();
    EXPECT_EQ(LinkedObjectCount(), 0);
    EXPECT_FLOAT_EQ(Crossover(objects_[1]), 600.0f);
    EXPECT_FALSE(GetObjectAFXChain(objects_[0], 0)->HasBackup());
    EXPECT_FALSE(GetObjectAFXChain(objects_[1], 0)->HasBackup());
}

// Switching the edited effect off switches the linked ones off too, volume
// and pan follow; with no other object selected no link starts.
TEST_F(LinkedFixture, SwitchesVolumeAndPanFollowAndALoneObjectLinksNothing) {
    std::unique_ptr<CAudioObject, Deleter> ao(CAudioObject_Instantiate(kAudioObjectEntry, objects_[0]));
    ao->BindEffects(kAudioIndexAll, true);
    ao->BeginEdit();
    ao->SwitchEffect(kDynamicsIndex, false);
    EXPECT_FALSE(GetObjectAFXChain(objects_[1], 0)->FindFirstEff(kDynamics, 0x40)->IsOn());
    ao->CommitEdit();

    // Volume and pan go to the other selected objects only.
    objects_[0]->ple_Volume = 30000;
    objects_[0]->ple_Pan = -0.25f;
    EXPECT_TRUE(PropagateVolumeAndPan(objects_[0], movie_));
    EXPECT_EQ(objects_[2]->ple_Volume, 30000);
    EXPECT_FLOAT_EQ(objects_[2]->ple_Pan, -0.25f);
    EXPECT_NE(objects_[2]->ple_Flags & PLE_NEEDS_REDRAW, 0u);
    EXPECT_EQ(objects_[3]->ple_Volume, 0xFFFF);

    for (PlayListEntry* o : objects_) o->ple_Flags &= ~PLE_SELECTED;
    EXPECT_FALSE(PropagateVolumeAndPan(objects_[0], movie_));
    EXPECT_FALSE(BeginLinkedEditing(objects_[0], movie_));
    EXPECT_EQ(LinkedObjectCount(), 0);
    EXPECT_FALSE(GetObjectAFXChain(objects_[1], 0)->HasBackup());
}

TEST(SliderMapping, PositionsMapOntoTheParameterRange) {
    struct Case {
        int32_t type, parameter, position;
        float min, max, value;
    };
    const Case cases[] = {
        {84, 2, 120, 0.0f, 10.0f, 5.0f},            // linear
        {84, 2, 0, -5.0f, 5.0f, -5.0f},
        {148, 0, 0, 0.0f, 1000.0f, 0.25f},          // tempo over 0.25..4
        {148, 0, 240, 0.0f, 1000.0f, 4.0f},
        {148, 1, 120, 0.0f, 1000.0f, 0.0f},         // pitch over -12..12
        {149, 0, 240, 0.0f, 1000.0f, 1000.0f},      // the resampler only when reading
        {193, 2, 0, 0.0f, 10.0f, 10.0f},            // declipper reversed
        {193, 2, 240, 0.0f, 10.0f, 0.0f},
        {102, 11, 0, 20.0f, 20000.0f, 0.0f},        // EQ frequencies logarithmic
        {102, 11, 120, 20.0f, 20000.0f, std::sqrt(20.0f * 20000.0f)},
        {102, 11, 240, 20.0f, 20000.0f, 20000.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.parameter << " at " << c.position);
        const float v = SliderToParamValue(c.type, c.parameter, c.position, c.min, c.max);
        EXPECT_NEAR(v, c.value, std::fabs(c.value) * 1e-5 + 1e-5);
        if (c.type != 149 && (c.value != 0.0f || c.type != 102)) {
            EXPECT_EQ(ParamValueToSliderPos(c.type, c.parameter, v, c.min, c.max), c.position);
        }
    }
    EXPECT_EQ(ParamValueToSliderPos(149, 0, 4.0f, 0.0f, 1000.0f), 240);
    EXPECT_EQ(LogValueToSliderPos(0.5f, 20.0f, 10.0f), 120);  // a bad range takes the value as the fraction
    EXPECT_EQ(SetEffectParamFromSlider(nullptr, 0, 120, true, true), 0);
    EXPECT_EQ(GetEffectParamSliderPos(nullptr, 0), -1);
}

// The crossovers of the multiband dynamics move together when forced or
// while its band switch (parameter 13) is above 0.9.
TEST_F(LinkedFixture, CrossoversMoveTogetherWhenLinked) {
    IAudioEffect* e = GetObjectAFXChain(objects_[3], 0)->FindFirstEff(kDynamics, 0x40);
    ASSERT_NE(e, nullptr);
    auto position = [&](int32_t p) { return GetEffectParamSliderPos(e, p); };
    EXPECT_TRUE(SetCrossoverSliderLinked(e, 111, 48, false));
    EXPECT_EQ(position(111), 48);
    EXPECT_EQ(position(110), 0);
    EXPECT_EQ(position(112), 0);
    EXPECT_TRUE(SetCrossoverSliderLinked(e, 110, 24, true));
    EXPECT_EQ(position(110), 24);
    EXPECT_EQ(position(111), 72);
    EXPECT_EQ(position(112), 24);
    e->SetParameterValue(13, 1.0f, false, true);
    EXPECT_TRUE(SetCrossoverSliderLinked(e, 112, 0, false));  // 24 down, the others clamp at 0
    EXPECT_EQ(position(110), 0);
    EXPECT_EQ(position(111), 48);
    EXPECT_EQ(position(112), 0);
    EXPECT_FALSE(SetCrossoverSliderLinked(e, 13, 10, true));
    EXPECT_FALSE(SetCrossoverSliderLinked(GetObjectAFXChain(objects_[3], 0), 110, 10, true));
}

}  // namespace linked_editing_test
