#pragma once
// The fixture of the tests that play arrangements through the play units:
// the play engine readied for tests (4096-frame arrangement buffers), and
// the engine's mixing format and the play engine put back afterwards;
// arrangements played once into the WAV-file device.

#include <string>

#include "core/audio/sample_conversion_settings.h"
#include "engine/audio/mixing/tests/object_mixing_test_support.h"
#include "engine/audio/play/play_unit.h"
#include "engine/audio/play/ring_output.h"  // PlayUnit holds its ring
#include "engine/audio/play/tests/play_test_support.h"
#include "model/records/program_settings.h"
#include "platform/audio/pcm_sink.h"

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

    // Plays the arrangement once from its start through the play unit into
    // the WAV-file device and gives the whole file: empty when the playback
    // did not start or end. The unit's bytes per sample go to *bytesPerSample.
    std::string PlayOnceIntoWavFile(ProjektInfo* pi, const std::string& name, int32_t* bytesPerSample = nullptr) {
        SetProjectPlayMode(pi, PLAY_MODE_ONCE);
        const std::string path = TempPath(name);
        SetPlaySinkFactory([path] { return plat::audio::MakeWavFileSink(path); });
        std::string file;
        if (StartPlayback(pi, 0, 0) == 1) {
            if (bytesPerSample != nullptr) *bytesPerSample = PlayUnits()[0].pu_BytesPerSample;
            play_test::EndWatcher w;
            const bool ended = w.WaitForEnd(15000);
            CloseAllWaveOut();
            if (ended) file = play_test::ReadWholeFile(path);
        }
        SetProjectPlayMode(pi, 0);
        return file;
    }

    int format_ = 1;
};

}  // namespace mixing_test
