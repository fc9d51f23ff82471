// The play buffer queries of the plug-in host: the "StudioBuffer" length
// before any play unit opens, then the length of the unit opened last at
// once, in frames and in two-channel bytes of the mixer's sample format.
#include <gtest/gtest.h>

#include "engine/audio/effect/audio_engine_services.h"
#include "engine/audio/play/play_buffer_queries.h"
#include "engine/audio/play/tests/play_test_support.h"
#include "model/records/program_settings.h"

namespace play_buffer_queries_test {

class PlayBufferQueries : public play_test::PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        ForgetOpenedPlayBufferFrames();
        savedMode_ = FloatEngineMode();
        ProgramSettingsAccess access;
        saved_ = *access;
    }
    void TearDown() override {
        ForgetOpenedPlayBufferFrames();
        SetFloatEngineMode(savedMode_);
        {
            ProgramSettingsAccess access;
            *access = saved_;
        }
        PlayFixture::TearDown();
    }
    int32_t savedMode_ = 0;
    ProgramSettings saved_{};
};

TEST_F(PlayBufferQueries, TheSettingUntilAUnitOpensThenTheUnitsOwnLength) {
    {
        ProgramSettingsAccess access;
        access->StudioBuffer = 16384;
    }
    struct Row {
        int32_t format;  // the mixer's sample format: 2 float, anything else 16-bit
        int32_t bytes;
    };
    for (const Row& r : {Row{2, 131072}, Row{1, 65536}, Row{0, 65536}, Row{7, 65536}}) {
        SetFloatEngineMode(r.format);
        EXPECT_EQ(GetCurrentPlayBufferFrames(), 16384) << r.format;
        EXPECT_EQ(GetCurrentPlayBufferBytes(), r.bytes) << r.format;
    }

    // Units at 44.1 and 48 kHz with other buffer lengths: each answers at
    // once; the setting no longer counts.
    struct Open {
        int32_t rate;
        int32_t frames;
        int32_t format;
        int32_t bytesPerFrame;
    };
    for (const Open& o : {Open{44100, 4096, 1, 4}, Open{48000, 2000, 2, 8}, Open{48000, 1024, 1, 4},
                          Open{44100, 8192, 2, 8}}) {
        SCOPED_TRACE(::testing::Message() << o.rate << " Hz, " << o.frames << " frames, format " << o.format);
        {
            ProgramSettingsAccess access;
            access->TestBuffer1 = o.frames;  // the buffer of a wave project's unit
        }
        SetFloatEngineMode(o.format);
        ProjektInfo* pi = RamProject(50000, 2, o.rate);
        ASSERT_NE(pi, nullptr);
        PlayUnit* pu = &PlayUnits()[0];
        ASSERT_TRUE(PreparePlayUnit(pu, pi, -1, nullptr));
        EXPECT_EQ(pu->pu_BufferSamples, o.frames);
        EXPECT_EQ(GetCurrentPlayBufferFrames(), o.frames);
        EXPECT_EQ(GetCurrentPlayBufferBytes(), o.frames * o.bytesPerFrame);
        {
            ProgramSettingsAccess access;
            access->StudioBuffer = 999;
        }
        EXPECT_EQ(GetCurrentPlayBufferFrames(), o.frames);
    }
}

}  // namespace play_buffer_queries_test
