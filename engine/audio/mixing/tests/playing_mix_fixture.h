#pragma once
// The fixture of the tests that play arrangements through the play units:
// the play engine readied for tests (4096-frame arrangement buffers), and
// the engine's mixing format and the play engine put back afterwards.

#include "core/audio/sample_conversion_settings.h"
#include "engine/audio/mixing/tests/object_mixing_test_support.h"
#include "engine/audio/play/tests/play_test_support.h"
#include "model/records/program_settings.h"

namespace mixing_test {

class PlayingMixFixture : public MixingFixture {
protected:
    void SetUp() override {
        MixingFixture::SetUp();
        format_ = GetInternalSampleFormat();
        play_test::PreparePlayEngineForTest();
        ProgramSettingsAccess access;
        access->StudioBuffer = 4096;
    }
    void TearDown() override {
        play_test::ResetPlayEngineAfterTest();
        SetInternalSampleFormat(format_);
        MixingFixture::TearDown();
    }

    int format_ = 1;
};

}  // namespace mixing_test
