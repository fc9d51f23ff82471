#pragma once
// The fixture of the arrangement mixer's tests: arrangements of stereo
// tracks at 48 kHz and play units that mix them without a device.

#include <cstdint>
#include <string>

#include "core/audio/sample_conversion_settings.h"
#include "engine/audio/mixing/tests/object_mixing_test_support.h"
#include "engine/audio/mixing/tests/playing_mix_fixture.h"
#include "engine/audio/play/play_range.h"
#include "engine/audio/play/play_unit.h"
#include "engine/audio/play/tests/play_test_support.h"
#include "model/records/program_settings.h"
#include "platform/audio/pcm_sink.h"

namespace arrmix_test {

class ArrangementMixerTest : public mixing_test::PlayingMixFixture {
protected:
    // An arrangement of `tracks` stereo tracks at 48 kHz, `frames` long.
    ProjektInfo* MakeArrangement(int32_t tracks, int32_t frames) {
        ProjektParams v = VirtualParams("arrangement");
        v.pp_TrackCount = tracks;
        v.pp_Rate = 48000;
        ProjektInfo* pi = CreateProjekt(&v, 0);
        if (pi != nullptr) pi->pi_Size = frames;
        return pi;
    }
    static SampleInfo* Track(ProjektInfo* pi, int32_t index) {
        auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
        for (int32_t i = 0; t != nullptr && i < index; ++i) t = ListNextAs(t);
        return t;
    }
    // A unit that mixes `frames` frames of the arrangement without a device.
    static void ReadyUnit(PlayUnit& pu, ProjektInfo* pi, int32_t frames, int64_t position,
                          int64_t start, int64_t end) {
        pu.pu_Project = pi;
        pu.pu_Kind = PU_KIND_PROJECT;
        pu.pu_Channels = 2;
        pu.pu_BufferSamples = frames;
        pu.pu_TrackMix.assign(static_cast<size_t>(frames) * 2, int16_t{-7});
        pu.pu_Position = position;
        pu.pu_LoopStart = start;
        pu.pu_LoopEnd = end;
    }

    // Plays the arrangement once through a play unit into a WAV file named
    // `name`; the file's sample data (empty, with a failure, when it did not end).
    std::string PlayIntoWavFile(ProjektInfo* pi, const std::string& name) {
        const std::string file = PlayOnceIntoWavFile(pi, name);
        if (file.empty()) {
            ADD_FAILURE() << "playback did not start or end";
            return {};
        }
        return play_test::WavData(file);
    }
};

}  // namespace arrmix_test
