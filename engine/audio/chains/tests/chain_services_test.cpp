// Key names, key distances, buffer sizes under a tempo factor, and restarts
// of chains in the playing engine.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/effect/audio_eff_chain.h"
#include "engine/audio/chains/chain_services.h"
#include "engine/audio/tests/fake_audio_effect.h"

namespace chain_services_test {
namespace {

TEST(KeyNames, TransposeMovesAlongTheTwelveNames) {
    // Names run C, #C, D, #D, E, F, #F, G, #G, A, B, H, so B lies one semitone below H. Moves wrap
    // at the ends: A is 9, plus 3 gives 12, which is C again, and C minus 1 gives H. A fractional
    // move empties the name, while an unknown name, or C moved by 13, stays as it is.
    const struct {
        const char* name;
        double semitones;
        const char* result;
    } cases[] = {
        {"A", 3, "C"},   {"C", -1, "H"},  {"C", 2.5, ""},   {"#F", 12, "#F"}, {"B", 1, "H"},
        {"C", 0, "C"},   {"C", 13, "C"},  {"X", 3, "X"},    {"#C", -2, "H"},  {"E", -12, "E"},
    };
    for (const auto& c : cases) {
        std::string name = c.name;
        TransposeKeyName(&name, c.semitones);
        EXPECT_EQ(name, c.result) << c.name << " " << c.semitones;
    }
    TransposeKeyName(nullptr, 3);  // nothing to change
}

TEST(KeyNames, DistanceTakesTheShorterWay) {
    // The sign gives the direction from a to b: C to A is 9 up or 3 down, so -3, and G to C is 7
    // down or 5 up, so 5. Case does not matter, and an empty or unknown name on either side fails.
    const struct {
        const char* a;
        const char* b;
        bool ok;
        float semitones;
    } cases[] = {
        {"C", "#C", true, 1},  {"C", "A", true, -3}, {"c", "e", true, 4},  {"A", "a", true, 0},
        {"", "C", false, 0},   {"C", "", false, 0},  {"X", "C", false, 0}, {"C", "X", false, 0},
        {"G", "C", true, 5},   {"H", "C", true, 1},
    };
    for (const auto& c : cases) {
        // No distance can be 99, so a success that leaves the output unwritten shows up below.
        float semitones = 99.0f;
        EXPECT_EQ(KeyDistance(c.a, c.b, &semitones), c.ok) << c.a << " " << c.b;
        if (c.ok) {
            EXPECT_EQ(semitones, c.semitones) << c.a << " " << c.b;
        }
    }
}

TEST(BufferSizes, ScaledByTheTempoFactorWithinTheLimits) {
    // The size is divided by the factor, then limited: 40000 / 0.5 = 80000 is cut to 32768 unless
    // unlimited is set, and 600 / 4 = 150 is raised to the minimum 512. A factor of zero or close
    // to it leaves the size unchanged.
    const struct {
        int32_t size, minimum;
        double factor;
        bool unlimited;
        int32_t result;
    } cases[] = {
        {40000, 512, 0.5, false, 32768}, {40000, 512, 0.5, true, 80000}, {4096, 512, 2.0, false, 2048},
        {600, 512, 4.0, false, 512},     {4096, 512, 0.0, false, 4096},  {4096, 512, 1e-7, false, 4096},
        {1000, 1, 3.0, false, 333},
    };
    for (const auto& c : cases) {
        int32_t size = c.size;
        EXPECT_EQ(ScaleBufferSize(&size, c.minimum, c.factor, c.unlimited), c.result) << c.size << " " << c.factor;
        // The result is also written back through the pointer.
        EXPECT_EQ(size, c.result);
    }
}

// A flagged chain that plays is stopped locally once, for the engine to start again.
TEST(EngineRestart, AFlaggedPlayingChainIsStoppedOnce) {
    CAudioEffChain chain(0, AFX_PROPERTY_SUPPORT_SYNCHRON, nullptr);
    chain.AddEffect(new audio_test::FakeAudioEffect());
    EXPECT_FALSE(StopChainIfRestartFlagged(nullptr));
    EXPECT_FALSE(StopChainIfRestartFlagged(&chain));  // not flagged
    AudioEffectInitData record;
    record.playModes = kPlayModeSynchron;
    record.maxBlockBytes = 4096;
    ASSERT_EQ(chain.GlobalPlayStart(&record), 0);
    chain.SetProperty(4, kFormatStereoFloat);
    chain.SetProperty(5, kFormatStereoFloat);
    chain.LocalPlayStart(0);
    // Without a chain that really plays locally, the stop checked below would prove nothing.
    ASSERT_NE(chain.GetStateFlags() & EFFECT_LOCAL_PLAYING, 0u);
    chain.SetStateFlags(0x10000);
    EXPECT_TRUE(StopChainIfRestartFlagged(&chain));
    // One call clears both the restart flag and the local playing state; global play lasts until
    // GlobalPlayStop.
    EXPECT_EQ(chain.GetStateFlags() & (0x10000 | EFFECT_LOCAL_PLAYING), 0u);
    EXPECT_FALSE(StopChainIfRestartFlagged(&chain));  // the flag is spent
    chain.GlobalPlayStop();

    // The running mark is shared state outside the chain, so the test ends with it cleared.
    EXPECT_FALSE(IsApplyEffectsRunning());
    SetApplyEffectsRunning();
    EXPECT_TRUE(IsApplyEffectsRunning());
    ClearApplyEffectsRunning();
    EXPECT_FALSE(IsApplyEffectsRunning());
}

}  // namespace
}  // namespace chain_services_test
