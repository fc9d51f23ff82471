#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/objects/effect_slider.h"
#include "engine/audio/effect/tests/fake_audio_effect.h"

namespace effect_slider_test {

TEST(GainSlider, CurvePointsSplineAndInverse) {
    struct Point {
        int32_t position;
        double decibels;
    };
    const Point points[] = {{0, -70}, {20, -60}, {100, -20}, {140, -6}, {160, -3}, {180, -1}, {200, 0}, {220, 6}, {240, 10}};
    for (const Point& p : points) {
        EXPECT_DOUBLE_EQ(GainSliderToDecibels(p.position), p.decibels) << p.position;
        EXPECT_EQ(GainFactorToSliderPos(std::pow(10.0, p.decibels * 0.05)), p.position) << p.position;
    }
    // Between the points the curve rises smoothly and stays between its neighbours.
    for (int32_t x = 1; x < 240; ++x) {
        EXPECT_GT(GainSliderToDecibels(x), GainSliderToDecibels(x - 1)) << x;
        EXPECT_EQ(GainFactorToSliderPos(std::pow(10.0, GainSliderToDecibels(x) * 0.05)), x) << x;
    }
    EXPECT_GT(GainSliderToDecibels(190), -1.0);
    EXPECT_LT(GainSliderToDecibels(190), 0.0);
    // 0 dB is position 200, +10 dB the top; silence and huge gains stay at the ends.
    EXPECT_EQ(GainFactorToSliderPos(1.0), 200);
    EXPECT_EQ(GainFactorToSliderPos(0.0), 0);
    EXPECT_EQ(GainFactorToSliderPos(1000.0), 240);
    EXPECT_DOUBLE_EQ(std::pow(10.0, GainSliderToDecibels(240) * 0.05), std::pow(10.0, 0.5));
}

TEST(SliderMapping, DefaultPositionsAndAuxValues) {
    audio_test::FakeAudioEffect e;  // Gain 0..2 (default 1), Pan -1..1 (0), Mix 0..100 (50)
    EXPECT_EQ(GetEffectParamSliderPosRaw(&e, 1), 120);
    EXPECT_EQ(GetEffectParamSliderPosRaw(&e, 3), 120);
    e.SetParameterValue(1, 2.0f, false, false);
    EXPECT_EQ(GetEffectParamSliderPosRaw(&e, 1), 120);  // the default, not the value
    EXPECT_EQ(GetEffectParamSliderPosRaw(&e, 99), -1);
    EXPECT_EQ(GetEffectParamSliderPosRaw(nullptr, 1), -1);
    EXPECT_EQ(SetEffectAuxValueFromSlider(nullptr, 0, 10), 0);
    EXPECT_EQ(GetEffectAuxValueSliderPos(nullptr, 0), 0);
    EXPECT_DOUBLE_EQ(PassThroughValue(1.25), 1.25);
}

}  // namespace effect_slider_test
